// Printer-level forms of the print, feed, cut, page-mode, position and text-style commands.
#include "printer/printer.h"

using zolt::printer_call;

extern "C" {

int32_t zolt_printer_initialize(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_initialize_printer);
}

int32_t zolt_printer_feed_line(zolt_printer *printer, uint32_t lines) noexcept {
  return printer_call(printer, zolt_helper_add_feed_n_line, lines);
}

int32_t zolt_printer_cut_paper(zolt_printer *printer, uint32_t mode, uint32_t feed) noexcept {
  return printer_call(printer, zolt_helper_add_cut_and_feed_paper, mode, feed);
}

int32_t zolt_printer_position_next_label(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_position_next_label);
}

int32_t zolt_printer_select_page_mode(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_select_page_mode);
}

int32_t zolt_printer_select_standard_mode(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_select_standard_mode);
}

int32_t zolt_printer_set_print_and_return_standard_mode(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_add_data_and_return_standard_mode);
}

int32_t zolt_printer_print_data_in_page_mode(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_add_data_in_page_mode);
}

int32_t zolt_printer_cancel_print_data_in_page_mode(zolt_printer *printer) noexcept {
  return printer_call(printer, zolt_helper_cancel_print_data_in_page_mode);
}

int32_t zolt_printer_select_print_direction_in_page_mode(zolt_printer *printer, uint32_t direction) noexcept {
  return printer_call(printer, zolt_helper_set_print_direction_in_page_mode, direction);
}

int32_t zolt_printer_set_print_area_in_page_mode(zolt_printer *printer, int32_t x, int32_t y, int32_t width,
                                                 int32_t height) noexcept {
  return printer_call(printer, zolt_helper_set_print_area_in_page_mode, x, y, width, height);
}

int32_t zolt_printer_set_absolute_vertical_print_position_in_page_mode(zolt_printer *printer,
                                                                       int32_t position) noexcept {
  return printer_call(printer, zolt_helper_set_absolute_vertical_print_position_in_page_mode, position);
}

int32_t zolt_printer_set_absolute_print_position(zolt_printer *printer, int32_t position) noexcept {
  return printer_call(printer, zolt_helper_set_absolute_horizontal_print_position, position);
}

int32_t zolt_printer_set_text_position(zolt_printer *printer, int32_t position) noexcept {
  return printer_call(printer, zolt_helper_set_text_position, position);
}

int32_t zolt_printer_set_text_align(zolt_printer *printer, uint32_t alignment) noexcept {
  return printer_call(printer, zolt_helper_set_text_align, alignment);
}

int32_t zolt_printer_set_text_linespace(zolt_printer *printer, uint32_t spacing) noexcept {
  return printer_call(printer, zolt_helper_set_text_linespace, spacing);
}

int32_t zolt_printer_set_print_modes(zolt_printer *printer, uint32_t modes) noexcept {
  return printer_call(printer, zolt_helper_set_text_print_modes, modes);
}

int32_t zolt_printer_set_text_bold(zolt_printer *printer, uint32_t value) noexcept {
  return printer_call(printer, zolt_helper_set_text_bold, value);
}

int32_t zolt_printer_set_double_strike(zolt_printer *printer, uint32_t value) noexcept {
  return printer_call(printer, zolt_helper_set_text_double_strike, value);
}

int32_t zolt_printer_set_text_font(zolt_printer *printer, uint32_t font) noexcept {
  return printer_call(printer, zolt_helper_set_text_font, font);
}

int32_t zolt_printer_set_text_size(zolt_printer *printer, uint32_t size) noexcept {
  return printer_call(printer, zolt_helper_set_text_size, size);
}

int32_t zolt_printer_set_text_rotate(zolt_printer *printer, uint32_t value) noexcept {
  return printer_call(printer, zolt_helper_set_text_rotate, value);
}

int32_t zolt_printer_set_text_upside_down(zolt_printer *printer, uint32_t value) noexcept {
  return printer_call(printer, zolt_helper_set_text_upside_down, value);
}

int32_t zolt_printer_set_text_white_black_reverse(zolt_printer *printer, uint32_t value) noexcept {
  return printer_call(printer, zolt_helper_set_text_white_black_reverse, value);
}

}  // extern "C"
