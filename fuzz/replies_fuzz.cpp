// The reply parsers (status, version, QR symbol size) with fuzzed replies, request numbers and command sets: a result from each
// parser's set, a failure writes nothing (record, values and the reply beyond its terminator stay
// as they were), and a success writes only what its reply carries, with the values the reply gives.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "helper/version.h"
#include "symbols/two_qr_layout.h"
#include "zolt/zolt_helper.h"

namespace {

constexpr uint8_t marker = 0xA5;

// Models of each command set: receipt, receipt and label, label alone, class 0x38 (only bits the
// library ignores), a USB control board, the catch-all row and one without a catalogue row. The
// further set alone comes from a fuzzed command-class byte.
constexpr uint32_t models[] = {0x1001, 0x9601, 0x3001, 0x2042, 0x1541, 0xFFFFFFFF, 0x1004};

printer_status marked_status() {
  printer_status status;
  std::memset(&status, marker, sizeof status);
  return status;
}

bool same(const printer_status &a, const printer_status &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "76", the width digits, 1F, the height digits, 1F, anything, NUL; at most 18 bytes.
void qr_size_parser(zolt_helper *helper, zolt::fuzz::reader &in) {
  const size_t length = in.rest_size() > 40 ? 40 : in.rest_size();
  std::vector<uint8_t> reply(in.rest(), in.rest() + length);
  reply.push_back(0);
  const size_t text = std::strlen(reinterpret_cast<const char *>(reply.data()));
  const std::vector<uint8_t> before = reply;
  int32_t width = 0x5A5A5A5A;
  int32_t height = 0x5A5A5A5A;
  const int32_t result = zolt_helper_parse_qr_code_size_reply(helper, reply.data(), &width, &height);
  FUZZ_CHECK(reply == before);
  if ((helper->command_class & CMD_CLASS_RECEIPT) == 0) {
    FUZZ_CHECK(result == PRT_ERR_MODEL_TYPE);
  } else {
    const uint8_t *first = text >= 2 ? static_cast<const uint8_t *>(std::memchr(reply.data() + 2, 0x1F, text - 2))
                                     : nullptr;
    const uint8_t *second =
        first != nullptr ? static_cast<const uint8_t *>(std::memchr(first + 1, 0x1F, reply.data() + text - first - 1))
                         : nullptr;
    const bool form = text >= 2 && reply[0] == '7' && reply[1] == '6' && text <= 18 && second != nullptr;
    // A field too long for 32 bits is refused too; nine characters always fit.
    const bool short_fields = form && first - reply.data() - 2 <= 9 && second - first - 1 <= 9;
    if (!form) FUZZ_CHECK(result == PRT_ERR_REPLY_FORMAT);
    if (short_fields) FUZZ_CHECK(result == PRT_OK);
  }
  if (result != PRT_OK) FUZZ_CHECK(width == 0x5A5A5A5A && height == 0x5A5A5A5A);
}

void status_parsers(zolt_helper *helper, zolt::fuzz::reader &in) {
  const bool receipt = (helper->command_class & CMD_CLASS_RECEIPT) != 0;
  const uint8_t which = in.u8() % 6;
  if (which == 5) return qr_size_parser(helper, in);
  const uint32_t n = in.u32();
  uint8_t replies[4] = {in.u8(), in.u8(), in.u8(), in.u8()};
  const bool with_record = in.flag();
  printer_status status = marked_status();
  const printer_status before = status;
  printer_status *record = with_record ? &status : nullptr;
  int32_t result = PRT_OK;
  printer_status expected = before;
  bool form = false;

  auto real_time = [&](uint8_t request, uint8_t reply) {
    if (request < 1 || request > 4 || (reply & 0x93) != 0x12) return false;
    if (request == 1) expected.offline = (reply & 0x08) != 0;
    if (request == 2) expected.cover_open = (reply & 0x04) != 0;
    if (request == 4) {
      expected.paper_near_end = (reply & 0x0C) == 0x0C;
      expected.paper_end = (reply & 0x60) == 0x60;
    }
    return true;
  };

  switch (which) {
    case 0:
      result = zolt_helper_parse_real_time_status(helper, n, replies[0], record);
      form = real_time(static_cast<uint8_t>(n), replies[0]);
      break;
    case 1: {
      result = zolt_helper_parse_real_time_status2(helper, n, replies, record);
      form = true;
      for (uint8_t request = 1; request <= 4 && form; ++request) {
        if ((n & (1u << (request - 1))) != 0) form = real_time(request, replies[request - 1]);
      }
      // The replies before a malformed one keep their flags.
      if (!form && receipt && result != PRT_OK && with_record) {
        FUZZ_CHECK(same(status, expected));
        FUZZ_CHECK(result == PRT_ERR_PARAM);
        return;
      }
      break;
    }
    case 2: {
      result = zolt_helper_parse_transmit_status(helper, n, replies[0], record);
      const uint8_t kind = static_cast<uint8_t>(n);
      form = (kind == 1 || kind == 2) && (replies[0] & 0x90) == 0 && with_record;
      if (form && kind == 1) {
        expected.paper_near_end = (replies[0] & 0x03) == 0x03;
        expected.paper_end = (replies[0] & 0x0C) == 0x0C;
      } else if (form) {
        expected.paper_end = replies[0] & 0x01;
      }
      break;
    }
    case 3:
      result = zolt_helper_parse_ASB_status(helper, replies, record);
      form = (replies[0] & 0x93) == 0x10 && (replies[1] & 0x90) == 0 && (replies[2] & 0x90) == 0 &&
             (replies[3] & 0x90) == 0;
      if (form) {
        expected.offline = (replies[0] & 0x08) != 0;
        expected.cover_open = (replies[0] & 0x20) != 0;
        expected.paper_near_end = (replies[2] & 0x03) == 0x03;
        expected.paper_end = (replies[2] & 0x0C) == 0x0C;
      }
      break;
    default: {
      uint8_t out[8];
      std::memset(out, marker, sizeof out);
      result = zolt_helper_parse_status2(helper, replies[0], with_record ? out : nullptr);
      FUZZ_CHECK(out[6] == marker && out[7] == marker);
      if (!receipt || !with_record) {
        FUZZ_CHECK(result == PRT_ERR_PARAM);
        for (uint8_t byte : out) FUZZ_CHECK(byte == marker);
      } else {
        FUZZ_CHECK(result == PRT_OK);
        for (int i = 0; i < 6; ++i) FUZZ_CHECK(out[i] <= 0x10);
      }
      return;
    }
  }
  if (!receipt || !form) {
    FUZZ_CHECK(result == PRT_ERR_PARAM);
    FUZZ_CHECK(same(status, before));
    return;
  }
  FUZZ_CHECK(result == PRT_OK);
  if (with_record) FUZZ_CHECK(same(status, expected));
}

void version_parser(zolt_helper *helper, zolt::fuzz::reader &in) {
  const int32_t count = static_cast<int8_t>(in.u8()) % 6;
  // The parser handles positions 0 to count and never beyond 2.
  const size_t positions = count <= 0 ? 1 : (count >= 2 ? 3 : static_cast<size_t>(count) + 1);
  std::vector<int32_t> values(positions + 2, static_cast<int32_t>(0xA5A5A5A5));
  const std::vector<int32_t> values_before = values;

  const size_t length = in.rest_size() > 80 ? 80 : in.rest_size();
  std::vector<char> reply(length + 8, static_cast<char>(marker));
  std::memcpy(reply.data(), in.rest(), length);
  reply[length] = '\0';
  const size_t text = std::strlen(reply.data());
  const std::vector<char> reply_before = reply;

  const int32_t result = zolt_helper_parse_version(helper, reply.data(), values.data(), count);
  for (size_t i = positions; i < values.size(); ++i) FUZZ_CHECK(values[i] == values_before[i]);
  for (size_t i = text + 1; i < reply.size(); ++i) FUZZ_CHECK(reply[i] == reply_before[i]);
  const uint32_t word = helper->command_class;
  if ((word & CMD_CLASS_RECEIPT) != 0) {
    const bool form = text >= 1 && reply_before[0] == '_' && text <= 64;
    FUZZ_CHECK(result == (form ? int32_t{PRT_OK} : int32_t{PRT_ERR_REPLY_FORMAT}));
    if (form) {
      for (size_t i = 0; i < positions; ++i) {
        FUZZ_CHECK(values[i] == values_before[i] || (values[i] >= -0x7FFFFFFF && values[i] < 255));
      }
    }
  } else if ((word & (CMD_CLASS_ALT_SET | CMD_CLASS_LABEL)) != 0) {
    FUZZ_CHECK(result == PRT_OK);
  } else {
    FUZZ_CHECK(result == PRT_ERR_MODEL_TYPE);
  }
  if (result != PRT_OK || (word & CMD_CLASS_RECEIPT) == 0) {
    // Only the receipt set writes into the reply, and only when it parses.
    FUZZ_CHECK(reply == reply_before);
  }
  if (result != PRT_OK) FUZZ_CHECK(values == values_before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zolt::fuzz::reader in(data, size);
  const uint8_t head = in.u8();
  uint8_t buffer[64] = {};
  zolt_helper *helper = zolt_helper_creator(models[(head >> 1) % (sizeof models / sizeof models[0])], buffer,
                                            sizeof buffer);
  if (helper == nullptr) return 0;
  if ((head & 0x80) != 0) zolt_helper_set_command_class(helper, in.u8());
  if ((head & 1) == 0) {
    status_parsers(helper, in);
  } else {
    version_parser(helper, in);
  }
  // Parsers append nothing.
  FUZZ_CHECK(helper->data_length == 0);
  zolt_helper_destroy(helper);
  return 0;
}
