// The helper-level steps of the two-QR-code layout: the size request, its reply, the placement.
#include "symbols/two_qr_layout.h"

#include <cstring>

#include "helper/decimal_field.h"
#include "helper/print_commands.h"
#include "symbols/symbol_functions.h"

namespace {

constexpr size_t size_reply_max = 18;
constexpr char size_field_separator = 0x1F;
constexpr float doubled_vertical_unit_mm = 0.0625f;

// Reads the decimal field from `from` up to the next separator; false when there is none or the
// number does not fit. `next` is set just past the separator.
bool size_field(const char *from, int32_t *value, const char **next) noexcept {
  const char *separator = std::strchr(from, size_field_separator);
  if (separator == nullptr) return false;
  *next = separator + 1;
  return zolt::read_decimal_field(from, static_cast<size_t>(separator - from), value);
}

// A position the commands refuse stands for one that does not even fit 32 bits.
int32_t position_value(int64_t position) noexcept {
  return position < INT32_MIN || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

int64_t placed(uint32_t mode, int64_t area, int64_t symbol, int64_t far_edge_gap) noexcept {
  switch (mode) {
    case 0:
      return 1;
    case 1:
      return (area - symbol) / 2;  // truncates toward zero, as C division does
    case 2:
      return area - symbol - far_edge_gap;
    default:
      return mode;
  }
}

}  // namespace

extern "C" {

int32_t zolt_helper_add_qr_code_size_request(zolt_helper *helper, const uint8_t *data, uint32_t length,
                                             uint32_t module_size) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  zolt::rollback_point rollback(helper);
  ZOLT_TRY(zolt::ensure_headroom(helper));
  ZOLT_TRY(zolt::generate_qr_module_size(zolt::sink_of(helper), module_size));
  ZOLT_TRY(zolt::generate_qr_store(zolt::sink_of(helper), data, length));
  ZOLT_TRY(zolt::generate_qr_size_request(zolt::sink_of(helper)));
  return rollback.commit();
}

int32_t zolt_helper_parse_qr_code_size_reply(zolt_helper *helper, const uint8_t *reply, int32_t *width,
                                             int32_t *height) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if ((helper->command_class & CMD_CLASS_RECEIPT) == 0) return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
  if (width == nullptr || height == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  const auto *text = reinterpret_cast<const char *>(reply);
  if (text == nullptr || text[0] != '7' || text[1] != '6' || strnlen(text, size_reply_max + 1) > size_reply_max) {
    return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
  }
  int32_t across = 0;
  int32_t down = 0;
  const char *next = text + 2;
  if (!size_field(next, &across, &next) || !size_field(next, &down, &next)) return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
  // Heights are counted in the printer's vertical units, half the dot pitch on these models.
  const model_capabilities *capabilities = helper->capabilities;
  if (capabilities != nullptr && capabilities->vertical_unit_mm == doubled_vertical_unit_mm) {
    const int64_t doubled = int64_t{down} * 2;
    if (doubled > INT32_MAX || doubled < INT32_MIN) return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
    down = static_cast<int32_t>(doubled);
  }
  *width = across;
  *height = down;
  return PRT_OK;
}

int32_t zolt_helper_set_symbol_position_in_page_mode(zolt_helper *helper, int32_t area_width, int32_t area_height,
                                                     int32_t symbol_width, int32_t symbol_height,
                                                     uint32_t horizontal_mode, uint32_t vertical_mode) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  ZOLT_TRY(zolt::ensure_headroom(helper));
  if (helper->page_mode == 0) return PRT_OK;
  const int64_t x = placed(horizontal_mode, area_width, symbol_width, 1);
  ZOLT_TRY(zolt::generate_absolute_horizontal_position(zolt::sink_of(helper), position_value(x)));
  ZOLT_TRY(zolt::check_page_mode_support(helper));
  const int64_t y = placed(vertical_mode, area_height, symbol_height, 0);
  return zolt::generate_absolute_vertical_position_in_page_mode(zolt::sink_of(helper), position_value(y));
}

}  // extern "C"
