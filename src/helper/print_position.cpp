// The page-mode precondition, the page-mode print area and tab stops: the position operations with
// rules of their own (the others are rows of ZOLT_FIXED_COMMANDS).
#include "helper/print_commands.h"

namespace zolt {

int32_t check_page_mode_support(const zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // A helper set to an id without a catalogue row has no record, so it is refused here as well.
  if (helper->capabilities == nullptr || helper->capabilities->page_mode_supported == 0) {
    return ZOLT_FAIL(PRT_ERR_UNSUPPORTED_PRINTER);
  }
  return PRT_OK;
}

int32_t generate_print_area_in_page_mode(const command_sink &sink, int32_t x, int32_t y, int32_t width,
                                         int32_t height) noexcept {
  // Two command bytes, the optional 00 and four 16-bit values: 2 + 1 + 8 = 11. The short form
  // writes 10.
  constexpr uint32_t longest_form = 11;
  // Each value goes out as two bytes, so anything outside 0 to 65535 could not be sent whole and
  // is refused.
  const auto word = [](int32_t value) { return value >= 0 && value <= 65535; };
  // Reads the id that zolt_helper_set_model_id placed in the upper half of the class word; the
  // sink carries no other model field.
  const bool long_form = (sink.command_class >> 16) == long_print_area_model;
  return generate(
      sink, CMD_CLASS_RECEIPT, longest_form, [&] { return word(x) && word(y) && word(width) && word(height); },
      [&](command_bytes &out) {
        out.bytes({0x1B, 0x57});
        if (long_form) out.byte(0x00);
        // Low byte first: an x of 300 (0x012C) goes out as 2C 01.
        out.le16(static_cast<uint32_t>(x)).le16(static_cast<uint32_t>(y));
        out.le16(static_cast<uint32_t>(width)).le16(static_cast<uint32_t>(height));
      });
}

int32_t generate_horizontal_tab_positions(const command_sink &sink, const uint8_t *positions,
                                          uint32_t count) noexcept {
  constexpr uint32_t most_positions = 32;
  // Only the low byte counts: 256 gives k = 0 and sends 1B 44 00, while 33 is refused. NULL
  // positions are accepted only when k is 0.
  const uint32_t k = count & 0xFFu;
  return generate(
      sink, CMD_CLASS_RECEIPT, uint64_t{k} + 3,
      [&] { return k <= most_positions && (k == 0 || positions != nullptr); },
      [&](command_bytes &out) { out.bytes({0x1B, 0x44}).data(positions, k).byte(0x00); });
}

}  // namespace zolt

namespace rows = zolt::rows;

extern "C" {

int32_t zolt_helper_set_print_area_in_page_mode(zolt_helper *helper, int32_t x, int32_t y, int32_t width,
                                                int32_t height) noexcept {
  // The generator does not test page-mode support itself, so this check must stay ahead of it.
  ZOLT_TRY(zolt::check_page_mode_support(helper));
  return zolt::wrap(helper, zolt::generate_print_area_in_page_mode, x, y, width, height);
}

// Another name of the absolute horizontal position (1B 24), whose row is in the fixed command table.
int32_t zolt_helper_set_text_position(zolt_helper *helper, int32_t position) noexcept {
  // Needs no page-mode check, unlike the vertical position row.
  return zolt::add_fixed(helper, rows::absolute_horizontal_position, position);
}

int32_t zolt_helper_set_horizontal_tab_positions(zolt_helper *helper, const uint8_t *positions,
                                                 uint32_t count) noexcept {
  return zolt::wrap(helper, zolt::generate_horizontal_tab_positions, positions, count);
}

}  // extern "C"
