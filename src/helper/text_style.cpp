// Text style commands: line spacing, print modes, emphasis, fonts, size, rotation, reverse,
// international sets and user-defined characters.
#include "helper/print_commands.h"

namespace zolt {

// The numbers are cut to their low bytes first, and both the check and the emitted bytes use the
// cut values. Width 12 needs length 36 and makes a 42-byte command: six leading bytes, then the
// data.
int32_t generate_user_defined_characters(const command_sink &sink, uint32_t first, uint32_t last, uint32_t width,
                                         const uint8_t *data, uint32_t length) noexcept {
  const uint32_t c1 = first & 0xFFu;
  const uint32_t c2 = last & 0xFFu;
  const uint32_t x = width & 0xFFu;
  // Cut before the size is computed, so a length of 292 counts as 36 and only 36 bytes of data are
  // used.
  const uint32_t data_length = length & 0xFFu;
  // Both ends are included: space (32) and tilde (126) pass, 127 does not.
  const auto printable = [](uint32_t code) { return code >= 32 && code <= 126; };
  // The characters are always 3 bytes high, so the data is 3 bytes per dot of width.
  return generate(
      sink, CMD_CLASS_RECEIPT, 6 + uint64_t{data_length},
      [&] {
        // The product is not cut to a byte, so width 86 asks for 258 bytes, which no data_length
        // can equal; 85 is the widest that passes. Width 0 with length 0 is accepted, and only
        // then may data be null.
        return data_length == 3 * x && printable(c1) && printable(c2) && c1 <= c2 &&
               (data_length == 0 || data != nullptr);
      },
      [&](command_bytes &out) { out.bytes({0x1B, 0x26, 0x03}).byte(c1).byte(c2).byte(x).data(data, data_length); });
}

}  // namespace zolt

namespace rows = zolt::rows;

extern "C" {

int32_t zolt_helper_set_default_line_spacing(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, rows::default_line_spacing);
}

int32_t zolt_helper_set_text_linespace(zolt_helper *helper, uint32_t spacing) noexcept {
  // The cast turns values above the signed range negative: 0xFFFFFFFF reaches add_fixed as -1.
  return zolt::add_fixed(helper, rows::line_spacing, static_cast<int32_t>(spacing));
}

int32_t zolt_helper_set_text_print_modes(zolt_helper *helper, uint32_t modes) noexcept {
  return zolt::add_fixed(helper, rows::print_modes, static_cast<int32_t>(modes));
}

int32_t zolt_helper_set_text_bold(zolt_helper *helper, uint32_t value) noexcept {
  // The value is not reduced to 0 or 1 here, so 1 and 2 reach add_fixed as different numbers.
  return zolt::add_fixed(helper, rows::text_bold, static_cast<int32_t>(value));
}

int32_t zolt_helper_set_text_double_strike(zolt_helper *helper, uint32_t value) noexcept {
  return zolt::add_fixed(helper, rows::text_double_strike, static_cast<int32_t>(value));
}

int32_t zolt_helper_set_text_font(zolt_helper *helper, uint32_t font) noexcept {
  return zolt::add_fixed(helper, rows::text_font, static_cast<int32_t>(font));
}

int32_t zolt_helper_set_text_size(zolt_helper *helper, uint32_t size) noexcept {
  return zolt::add_fixed(helper, rows::text_size, static_cast<int32_t>(size));
}

int32_t zolt_helper_set_text_rotate(zolt_helper *helper, uint32_t value) noexcept {
  return zolt::add_fixed(helper, rows::text_rotate, static_cast<int32_t>(value));
}

int32_t zolt_helper_set_text_upside_down(zolt_helper *helper, uint32_t value) noexcept {
  return zolt::add_fixed(helper, rows::text_upside_down, static_cast<int32_t>(value));
}

int32_t zolt_helper_set_text_white_black_reverse(zolt_helper *helper, uint32_t value) noexcept {
  return zolt::add_fixed(helper, rows::text_white_black_reverse, static_cast<int32_t>(value));
}

int32_t zolt_helper_set_international_character(zolt_helper *helper, uint32_t set) noexcept {
  return zolt::add_fixed(helper, rows::international_character, static_cast<int32_t>(set));
}

int32_t zolt_helper_set_defined_charater_set(zolt_helper *helper, uint32_t value) noexcept {
  return zolt::add_fixed(helper, rows::defined_character_set, static_cast<int32_t>(value));
}

// Takes a single code, whereas zolt_helper_set_user_defined_characters takes a first and a last
// one.
int32_t zolt_helper_set_cancel_user_defined_characters(zolt_helper *helper, uint32_t code) noexcept {
  return zolt::add_fixed(helper, rows::cancel_user_defined_character, static_cast<int32_t>(code));
}

// Up to 261 bytes, more than the 32 bytes of headroom: a long definition may need a roomier buffer.
int32_t zolt_helper_set_user_defined_characters(zolt_helper *helper, uint32_t first, uint32_t last, uint32_t width,
                                                const uint8_t *data, uint32_t length) noexcept {
  // The arguments go on at full width, because the generator does the cutting and checking itself.
  // Its first parameter, the sink, comes from wrap and is not listed here.
  return zolt::wrap(helper, zolt::generate_user_defined_characters, first, last, width, data, length);
}

}  // extern "C"
