// The general command set: print, feed and cut; page mode and print positions; text style.
//
// Commands made of fixed bytes and ranged parameters are the rows below, walked by generate_fixed.
// Commands with rules of their own have a generator each. Other families (text output, bar codes,
// symbols, the two-QR layout) call these generators directly on a sink, without the wrappers'
// headroom step.
#pragma once

#include <cstdint>

#include "helper/command.h"
#include "helper/fixed_command.h"

namespace zolt::rows {

// Print, feed and cut.
inline constexpr fixed_command print_and_line_feed = command({0x0A});
inline constexpr fixed_command feed_lines = command({0x1B, 0x64}, {any_byte()});
inline constexpr fixed_command initialize_printer = command({0x1B, 0x40});
inline constexpr fixed_command partial_cut_one = command({0x1B, 0x69});
inline constexpr fixed_command partial_cut_three = command({0x1B, 0x6D});
inline constexpr fixed_command cut_paper = command({0x1D, 0x56}, {byte_in({{0, 1}, {48, 49}})});
inline constexpr fixed_command position_next_label = command({0x1D, 0x0C});
inline constexpr fixed_command select_page_mode = command({0x1B, 0x4C});
inline constexpr fixed_command select_standard_mode = command({0x1B, 0x53});
inline constexpr fixed_command print_and_return_standard_mode = command({0x0C});

// Page mode (these need page-mode support, see check_page_mode_support).
inline constexpr fixed_command print_data_in_page_mode = command({0x1B, 0x0C});
inline constexpr fixed_command cancel_print_data_in_page_mode = command({0x18});
inline constexpr fixed_command print_direction_in_page_mode = command({0x1B, 0x54}, {byte_in({{0, 3}, {48, 51}})});
inline constexpr fixed_command absolute_vertical_position_in_page_mode = command({0x1D, 0x24}, {word_in(0, 65535)});
inline constexpr fixed_command relative_vertical_position_in_page_mode =
    command({0x1D, 0x5C}, {word_in(-32768, 32767)});

// Print positions, margins, alignment and tabs.
inline constexpr fixed_command absolute_horizontal_position = command({0x1B, 0x24}, {word_in(0, 65535)});
inline constexpr fixed_command relative_print_position = command({0x1B, 0x5C}, {word_in(-32768, 32767)});
inline constexpr fixed_command left_margin = command({0x1D, 0x4C}, {word_in(0, 65535)});
inline constexpr fixed_command print_area_width = command({0x1D, 0x57}, {word_in(0, 65535)});
inline constexpr fixed_command print_position_start_print_line = command({0x1D, 0x54}, {byte_in({{0, 1}, {48, 49}})});
inline constexpr fixed_command text_align = command({0x1B, 0x61}, {byte_in({{0, 2}, {48, 50}})});
inline constexpr fixed_command horizontal_tab = command({0x09});

// Text style.
inline constexpr fixed_command default_line_spacing = command({0x1B, 0x32});
inline constexpr fixed_command line_spacing = command({0x1B, 0x33}, {any_byte()});
inline constexpr fixed_command print_modes = command({0x1B, 0x21}, {any_byte()});
inline constexpr fixed_command text_bold = command({0x1B, 0x45}, {any_byte()});
inline constexpr fixed_command text_double_strike = command({0x1B, 0x47}, {any_byte()});
inline constexpr fixed_command text_font = command({0x1B, 0x4D}, {byte_in({{0, 1}, {3, 10}, {48, 49}})});
// Width and height multipliers minus one in bits 4-6 and 0-2; bits 3 and 7 are reserved.
inline constexpr fixed_command text_size = command({0x1D, 0x21}, {byte_without(0x88)});
inline constexpr fixed_command text_rotate = command({0x1B, 0x56}, {byte_in({{0, 2}, {48, 50}})});
inline constexpr fixed_command text_upside_down = command({0x1B, 0x7B}, {any_byte()});
inline constexpr fixed_command text_white_black_reverse = command({0x1D, 0x42}, {any_byte()});
inline constexpr fixed_command text_underline = command({0x1B, 0x2D}, {byte_in({{0, 2}, {48, 50}})});
inline constexpr fixed_command international_character = command({0x1B, 0x52}, {byte_in({{0, 15}})});
inline constexpr fixed_command defined_character_set = command({0x1B, 0x25}, {any_byte()});
inline constexpr fixed_command cancel_user_defined_character = command({0x1B, 0x3F}, {byte_in({{32, 126}})});

}  // namespace zolt::rows

namespace zolt {

// The model id whose page-mode print area command carries an extra 00 after 1B 57.
inline constexpr uint32_t long_print_area_model = 0x1102;

// 1B 61 n: alignment 0/48 left, 1/49 centred, 2/50 right (the argument's low byte).
inline int32_t generate_text_align(const command_sink &sink, uint32_t alignment) noexcept {
  return generate_fixed(sink, rows::text_align, static_cast<int32_t>(alignment));
}
// 1B 24 nL nH, position 0 to 65535.
inline int32_t generate_absolute_horizontal_position(const command_sink &sink, int32_t position) noexcept {
  return generate_fixed(sink, rows::absolute_horizontal_position, position);
}
// 1D 24 nL nH, position 0 to 65535. Page-mode support is the caller's test (check_page_mode_support).
inline int32_t generate_absolute_vertical_position_in_page_mode(const command_sink &sink, int32_t position) noexcept {
  return generate_fixed(sink, rows::absolute_vertical_position_in_page_mode, position);
}
// 1B 4C, 1B 53 and 0C. The generators append only; the helper's page_mode flag is kept by the
// zolt_helper_... switches, so a caller using a generator directly keeps the flag itself.
inline int32_t generate_select_page_mode(const command_sink &sink) noexcept {
  return generate_fixed(sink, rows::select_page_mode);
}
inline int32_t generate_select_standard_mode(const command_sink &sink) noexcept {
  return generate_fixed(sink, rows::select_standard_mode);
}
inline int32_t generate_print_and_return_standard_mode(const command_sink &sink) noexcept {
  return generate_fixed(sink, rows::print_and_return_standard_mode);
}

// 1B 4A n per 255 dots or part of them (1B 4A 00 for 0). A negative count is refused.
int32_t generate_feed_paper(const command_sink &sink, int32_t dots) noexcept;
// 1D 56 m n: mode 0 or 65 cuts with m = 41, mode 1 or 66 with m = 42; n is the feed byte.
int32_t generate_cut_and_feed_paper(const command_sink &sink, uint32_t mode, uint32_t feed) noexcept;
// 1B 57 x y dx dy (each nL nH, 0 to 65535); model 0x1102 takes 1B 57 00 ... Room is tested for the
// longer form on every model.
int32_t generate_print_area_in_page_mode(const command_sink &sink, int32_t x, int32_t y, int32_t width,
                                         int32_t height) noexcept;
// 1B 44 d1 ... dk 00, k (the count's low byte) up to 32; the positions go out unchecked.
int32_t generate_horizontal_tab_positions(const command_sink &sink, const uint8_t *positions,
                                          uint32_t count) noexcept;
// 1B 26 03 c1 c2 x d1 ... dL, L the length's low byte, which must equal 3 x; 32 <= c1 <= c2 <= 126.
int32_t generate_user_defined_characters(const command_sink &sink, uint32_t first, uint32_t last, uint32_t width,
                                         const uint8_t *data, uint32_t length) noexcept;

// The page-mode precondition: PRT_ERR_UNSUPPORTED_PRINTER unless the helper's capability record says
// the model has page mode (a helper without a record has none). Tested before any headroom growth.
int32_t check_page_mode_support(const zolt_helper *helper) noexcept;

}  // namespace zolt
