// The general command set: print, feed and cut; page mode and print positions; text style.
//
// Commands made of fixed bytes and ranged parameters are table rows, walked by generate_fixed. A row
// of ZOLT_FIXED_COMMANDS is a whole command: from it come its data (rows::NAME), its helper function
// (print_command_table.cpp), its printer form when it has one (print_commands_operations.cpp), and
// the names the shared library exports (src/CMakeLists.txt reads them from this file). The rows after
// the table are data for the operations written by hand. Commands with rules of their own have a
// generator each. Other families (text output, bar codes, symbols, the two-QR layout) call these
// generators directly on a sink, without the wrappers' headroom step.
#pragma once

#include <cstdint>

#include "helper/command.h"
#include "helper/fixed_command.h"

// Parameters after the helper or printer (or the handle), or arguments after it: "(a, b)" gives ", a, b".
#define ZOLT_AFTER_FIRST(...) __VA_OPT__(, ) __VA_ARGS__

// HELPER(row, helper function, (parameters after the helper), (their names), needs, the row's data)
// PRINTER(row, helper function, printer form, (parameters after the helper), (their names), needs, the row's data)
// `needs` is any_model, or page_mode for the commands a model without page mode refuses
// (PRT_ERR_UNSUPPORTED_PRINTER, before any headroom growth). The row's name and its functions
// stand on its first line: the build reads the exported names from there. The functions are
// declared in zolt/zolt_helper.h and zolt/zolt_printer.h; the tests walk the printer forms, and a
// row of command bytes in tests/commands/ checks each helper function.
#define ZOLT_FIXED_COMMANDS(HELPER, PRINTER)                                                                             \
  /* Print, feed and cut */                                                                                             \
  HELPER(print_and_line_feed, zolt_helper_print_and_line_feed, (), (), any_model, command({0x0A}))                       \
  PRINTER(feed_lines, zolt_helper_add_feed_n_line, zolt_printer_feed_line, (uint32_t lines), (lines), any_model,         \
          command({0x1B, 0x64}, {any_byte()}))                                                                          \
  PRINTER(initialize_printer, zolt_helper_initialize_printer, zolt_printer_initialize, (), (), any_model,               \
          command({0x1B, 0x40}))                                                                                        \
  HELPER(partial_cut_one, zolt_helper_add_partial_cut_one, (), (), any_model, command({0x1B, 0x69}))                     \
  HELPER(partial_cut_three, zolt_helper_add_partial_cut_three, (), (), any_model, command({0x1B, 0x6D}))                 \
  HELPER(cut_paper, zolt_helper_add_cut_paper, (uint32_t mode), (mode), any_model,                                      \
         command({0x1D, 0x56}, {byte_in({{0, 1}, {48, 49}})}))                                                          \
  PRINTER(position_next_label, zolt_helper_position_next_label, zolt_printer_position_next_label, (), (), any_model,    \
          command({0x1D, 0x0C}))                                                                                        \
  /* Page mode */                                                                                                       \
  PRINTER(print_data_in_page_mode, zolt_helper_add_data_in_page_mode, zolt_printer_print_data_in_page_mode, (), (),    \
          page_mode, command({0x1B, 0x0C}))                                                                             \
  PRINTER(cancel_print_data_in_page_mode, zolt_helper_cancel_print_data_in_page_mode,                                    \
          zolt_printer_cancel_print_data_in_page_mode, (), (), page_mode, command({0x18}))                               \
  PRINTER(print_direction_in_page_mode, zolt_helper_set_print_direction_in_page_mode,                                    \
          zolt_printer_select_print_direction_in_page_mode, (uint32_t direction), (direction), page_mode,               \
          command({0x1B, 0x54}, {byte_in({{0, 3}, {48, 51}})}))                                                          \
  PRINTER(absolute_vertical_position_in_page_mode, zolt_helper_set_absolute_vertical_print_position_in_page_mode,        \
          zolt_printer_set_absolute_vertical_print_position_in_page_mode, (int32_t position), (position), page_mode,    \
          command({0x1D, 0x24}, {word_in(0, 65535)}))                                                                    \
  HELPER(relative_vertical_position_in_page_mode, zolt_helper_set_relative_vertical_print_position_in_page_mode,         \
         (int32_t movement), (movement), page_mode, command({0x1D, 0x5C}, {word_in(-32768, 32767)}))                     \
  /* Print positions, margins, alignment and tabs */                                                                    \
  PRINTER(absolute_horizontal_position, zolt_helper_set_absolute_horizontal_print_position,                              \
          zolt_printer_set_absolute_print_position, (int32_t position), (position), any_model,                          \
          command({0x1B, 0x24}, {word_in(0, 65535)}))                                                                    \
  HELPER(relative_print_position, zolt_helper_set_relative_print_position, (int32_t movement), (movement), any_model,    \
         command({0x1B, 0x5C}, {word_in(-32768, 32767)}))                                                                \
  HELPER(left_margin, zolt_helper_set_left_margin, (int32_t margin), (margin), any_model,                                \
         command({0x1D, 0x4C}, {word_in(0, 65535)}))                                                                     \
  HELPER(print_area_width, zolt_helper_set_print_area_width, (int32_t width), (width), any_model,                        \
         command({0x1D, 0x57}, {word_in(0, 65535)}))                                                                     \
  HELPER(print_position_start_print_line, zolt_helper_set_print_position_start_print_line, (uint32_t mode), (mode),      \
         any_model, command({0x1D, 0x54}, {byte_in({{0, 1}, {48, 49}})}))                                                \
  PRINTER(text_align, zolt_helper_set_text_align, zolt_printer_set_text_align, (uint32_t alignment), (alignment),       \
          any_model, command({0x1B, 0x61}, {byte_in({{0, 2}, {48, 50}})}))                                                \
  HELPER(horizontal_tab, zolt_helper_set_horizontal_tab, (), (), any_model, command({0x09}))                             \
  /* Text style */                                                                                                      \
  HELPER(default_line_spacing, zolt_helper_set_default_line_spacing, (), (), any_model, command({0x1B, 0x32}))           \
  PRINTER(line_spacing, zolt_helper_set_text_linespace, zolt_printer_set_text_linespace, (uint32_t spacing), (spacing), \
          any_model, command({0x1B, 0x33}, {any_byte()}))                                                               \
  PRINTER(right_side_character_spacing, zolt_helper_set_right_side_character_spacing,                                   \
          zolt_printer_set_right_side_character_spacing, (uint32_t spacing), (spacing), any_model,                      \
          command({0x1B, 0x20}, {any_byte()}))                                                                          \
  PRINTER(print_modes, zolt_helper_set_text_print_modes, zolt_printer_set_print_modes, (uint32_t modes), (modes),       \
          any_model, command({0x1B, 0x21}, {any_byte()}))                                                               \
  PRINTER(text_bold, zolt_helper_set_text_bold, zolt_printer_set_text_bold, (uint32_t value), (value), any_model,       \
          command({0x1B, 0x45}, {any_byte()}))                                                                          \
  PRINTER(text_double_strike, zolt_helper_set_text_double_strike, zolt_printer_set_double_strike, (uint32_t value),     \
          (value), any_model, command({0x1B, 0x47}, {any_byte()}))                                                      \
  PRINTER(text_font, zolt_helper_set_text_font, zolt_printer_set_text_font, (uint32_t font), (font), any_model,         \
          command({0x1B, 0x4D}, {byte_in({{0, 1}, {3, 10}, {48, 49}})}))                                                \
  /* Width and height multipliers minus one in bits 4-6 and 0-2; bits 3 and 7 are reserved. */                          \
  PRINTER(text_size, zolt_helper_set_text_size, zolt_printer_set_text_size, (uint32_t size), (size), any_model,         \
          command({0x1D, 0x21}, {byte_without(0x88)}))                                                                  \
  PRINTER(text_rotate, zolt_helper_set_text_rotate, zolt_printer_set_text_rotate, (uint32_t value), (value), any_model, \
          command({0x1B, 0x56}, {byte_in({{0, 2}, {48, 50}})}))                                                          \
  PRINTER(text_upside_down, zolt_helper_set_text_upside_down, zolt_printer_set_text_upside_down, (uint32_t value),      \
          (value), any_model, command({0x1B, 0x7B}, {any_byte()}))                                                      \
  PRINTER(text_white_black_reverse, zolt_helper_set_text_white_black_reverse, zolt_printer_set_text_white_black_reverse, \
          (uint32_t value), (value), any_model, command({0x1D, 0x42}, {any_byte()}))                                    \
  HELPER(international_character, zolt_helper_set_international_character, (uint32_t set), (set), any_model,            \
         command({0x1B, 0x52}, {byte_in({{0, 15}})}))                                                                    \
  HELPER(defined_character_set, zolt_helper_set_defined_charater_set, (uint32_t value), (value), any_model,              \
         command({0x1B, 0x25}, {any_byte()}))                                                                           \
  HELPER(cancel_user_defined_character, zolt_helper_set_cancel_user_defined_characters, (uint32_t code), (code),         \
         any_model, command({0x1B, 0x3F}, {byte_in({{32, 126}})}))

namespace zolt {

// What a table row's model must have.
enum class model_needs { any_model, page_mode };

}  // namespace zolt

namespace zolt::rows {

#define ZOLT_FIXED_ROW(row, helper_function, parameters, arguments, needs, data) inline constexpr fixed_command row = data;
#define ZOLT_FIXED_ROW_WITH_FORM(row, helper_function, printer_form, parameters, arguments, needs, data) \
  ZOLT_FIXED_ROW(row, helper_function, parameters, arguments, needs, data)
ZOLT_FIXED_COMMANDS(ZOLT_FIXED_ROW, ZOLT_FIXED_ROW_WITH_FORM)
#undef ZOLT_FIXED_ROW_WITH_FORM
#undef ZOLT_FIXED_ROW

// Data for the operations written by hand.
inline constexpr fixed_command select_page_mode = command({0x1B, 0x4C});
inline constexpr fixed_command select_standard_mode = command({0x1B, 0x53});
inline constexpr fixed_command print_and_return_standard_mode = command({0x0C});
inline constexpr fixed_command text_underline = command({0x1B, 0x2D}, {byte_in({{0, 2}, {48, 50}})});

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

// What a table row's helper function does: the model's precondition, then the row (add_fixed).
int32_t add_table_row(zolt_helper *helper, model_needs needs, const fixed_command &row, int32_t a = 0, int32_t b = 0,
                      int32_t c = 0, int32_t d = 0) noexcept;

}  // namespace zolt
