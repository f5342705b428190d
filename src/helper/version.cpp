// The version request and reply of each command set.
#include "helper/version.h"

#include <cstring>

#include "helper/decimal_field.h"
#include "helper/fixed_command.h"

namespace {

using zolt::command_sink;

constexpr zolt::fixed_command receipt_request = zolt::command({0x1D, 0x49, 0x41});
constexpr zolt::fixed_command alt_set_request = zolt::command({0x1B, 0x23, 0x2A, 0x0A, 0x00}, {}, CMD_CLASS_ALT_SET);
constexpr char label_request[] = "ZZZGETVERSION";

constexpr size_t receipt_reply_max = 64;
constexpr int32_t version_positions = 3;
constexpr int32_t version_number_limit = 255;

int32_t request_version(const command_sink &sink) noexcept {
  if ((sink.command_class & CMD_CLASS_RECEIPT) != 0) return zolt::generate_fixed(sink, receipt_request);
  if ((sink.command_class & CMD_CLASS_ALT_SET) != 0) return zolt::generate_fixed(sink, alt_set_request);
  if ((sink.command_class & CMD_CLASS_LABEL) != 0) {
    return zolt::generate(
        sink, CMD_CLASS_LABEL, sizeof label_request - 1, [] { return true; },
        [](zolt::command_bytes &out) { out.data(label_request, sizeof label_request - 1); });
  }
  return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
}

// "_" then "a.b.c " : points after the first two numbers, a blank after the third. A missing
// separator skips its position and the cursor stays, so "_1 2 3" yields only the third number.
int32_t parse_receipt_version(char *reply, int32_t *values, int32_t count) noexcept {
  if (reply == nullptr || reply[0] != '_' || strnlen(reply, receipt_reply_max + 1) > receipt_reply_max) {
    return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
  }
  if (values == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  char *cursor = reply + 1;
  for (int32_t i = 0; i < version_positions; ++i) {
    char *separator = std::strchr(cursor, i < 2 ? '.' : ' ');
    if (separator != nullptr) {
      *separator = '\0';
      int32_t number = 0;
      // A number that does not fit 32 bits is as out of range as 255.
      if (!zolt::read_decimal_field(cursor, static_cast<size_t>(separator - cursor), &number) ||
          number >= version_number_limit) {
        return PRT_OK;
      }
      values[i] = number;
      cursor = separator + 1;
    }
    if (i >= count) return PRT_OK;
  }
  return PRT_OK;
}

// The label set answers with the version bytes themselves; the reply's terminator ends them.
int32_t parse_label_version(const char *reply, int32_t *values, int32_t count) noexcept {
  if (reply == nullptr) return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
  if (values == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  for (int32_t i = 0; i < version_positions; ++i) {
    values[i] = static_cast<int8_t>(reply[i]);
    if (reply[i] == '\0' || i >= count) break;
  }
  return PRT_OK;
}

int32_t parse_version(const command_sink &sink, char *reply, int32_t *values, int32_t count) noexcept {
  if ((sink.command_class & CMD_CLASS_RECEIPT) != 0) return parse_receipt_version(reply, values, count);
  if ((sink.command_class & CMD_CLASS_ALT_SET) != 0) return PRT_OK;  // that reply is not interpreted
  if ((sink.command_class & CMD_CLASS_LABEL) != 0) return parse_label_version(reply, values, count);
  return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
}

}  // namespace

extern "C" {

int32_t zolt_helper_request_version(zolt_helper *helper) noexcept { return zolt::wrap(helper, request_version); }

int32_t zolt_helper_parse_version(zolt_helper *helper, char *reply, int32_t *values, int32_t count) noexcept {
  return zolt::wrap(helper, parse_version, reply, values, count);
}

}  // extern "C"
