// The printer-level forms of the print, feed, cut, page-mode, position and text-style commands: each is
// one helper operation and a send (printer_call). One row here defines the function
// (print_commands_operations.cpp), and the tests walk the same rows: a new form needs no list elsewhere.
#pragma once

// Parameters after the printer (or the handle), or arguments after the helper: "(a, b)" gives ", a, b".
#define ZOLT_AFTER_FIRST(...) __VA_OPT__(, ) __VA_ARGS__

// FORM(printer function, helper operation, (parameters after the printer), (their names))
#define ZOLT_PRINT_COMMAND_FORMS(FORM)                                                                              \
  FORM(zolt_printer_initialize, zolt_helper_initialize_printer, (), ())                                               \
  FORM(zolt_printer_feed_line, zolt_helper_add_feed_n_line, (uint32_t lines), (lines))                                \
  FORM(zolt_printer_cut_paper, zolt_helper_add_cut_and_feed_paper, (uint32_t mode, uint32_t feed), (mode, feed))      \
  FORM(zolt_printer_position_next_label, zolt_helper_position_next_label, (), ())                                     \
  FORM(zolt_printer_select_page_mode, zolt_helper_select_page_mode, (), ())                                           \
  FORM(zolt_printer_select_standard_mode, zolt_helper_select_standard_mode, (), ())                                   \
  FORM(zolt_printer_set_print_and_return_standard_mode, zolt_helper_add_data_and_return_standard_mode, (), ())        \
  FORM(zolt_printer_print_data_in_page_mode, zolt_helper_add_data_in_page_mode, (), ())                               \
  FORM(zolt_printer_cancel_print_data_in_page_mode, zolt_helper_cancel_print_data_in_page_mode, (), ())               \
  FORM(zolt_printer_select_print_direction_in_page_mode, zolt_helper_set_print_direction_in_page_mode,                \
       (uint32_t direction), (direction))                                                                             \
  FORM(zolt_printer_set_print_area_in_page_mode, zolt_helper_set_print_area_in_page_mode,                             \
       (int32_t x, int32_t y, int32_t width, int32_t height), (x, y, width, height))                                  \
  FORM(zolt_printer_set_absolute_vertical_print_position_in_page_mode,                                                \
       zolt_helper_set_absolute_vertical_print_position_in_page_mode, (int32_t position), (position))                 \
  FORM(zolt_printer_set_absolute_print_position, zolt_helper_set_absolute_horizontal_print_position,                  \
       (int32_t position), (position))                                                                                \
  FORM(zolt_printer_set_text_position, zolt_helper_set_text_position, (int32_t position), (position))                 \
  FORM(zolt_printer_set_text_align, zolt_helper_set_text_align, (uint32_t alignment), (alignment))                    \
  FORM(zolt_printer_set_text_linespace, zolt_helper_set_text_linespace, (uint32_t spacing), (spacing))                \
  FORM(zolt_printer_set_print_modes, zolt_helper_set_text_print_modes, (uint32_t modes), (modes))                     \
  FORM(zolt_printer_set_text_bold, zolt_helper_set_text_bold, (uint32_t value), (value))                              \
  FORM(zolt_printer_set_double_strike, zolt_helper_set_text_double_strike, (uint32_t value), (value))                 \
  FORM(zolt_printer_set_text_font, zolt_helper_set_text_font, (uint32_t font), (font))                                \
  FORM(zolt_printer_set_text_size, zolt_helper_set_text_size, (uint32_t size), (size))                                \
  FORM(zolt_printer_set_text_rotate, zolt_helper_set_text_rotate, (uint32_t value), (value))                          \
  FORM(zolt_printer_set_text_upside_down, zolt_helper_set_text_upside_down, (uint32_t value), (value))                \
  FORM(zolt_printer_set_text_white_black_reverse, zolt_helper_set_text_white_black_reverse,                           \
       (uint32_t value), (value))
