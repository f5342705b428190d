// The printer-level forms of the print, feed, cut, page-mode, position and text-style commands: each is
// one helper operation and a send (printer_call). The rows of the fixed command table that name a
// printer form (PRINTER rows of ZOLT_FIXED_COMMANDS, helper/print_commands.h) are forms; the forms of
// the helper operations written by hand are the rows below. print_commands_operations.cpp defines
// both, and the tests walk both: a new form needs no list elsewhere.
#pragma once

#include "helper/print_commands.h"

// FORM(printer function, helper operation, (parameters after the printer), (their names))
#define ZOLT_PRINT_COMMAND_FORMS(FORM)                                                                              \
  FORM(zolt_printer_cut_paper, zolt_helper_add_cut_and_feed_paper, (uint32_t mode, uint32_t feed), (mode, feed))      \
  FORM(zolt_printer_select_page_mode, zolt_helper_select_page_mode, (), ())                                           \
  FORM(zolt_printer_select_standard_mode, zolt_helper_select_standard_mode, (), ())                                   \
  FORM(zolt_printer_set_print_and_return_standard_mode, zolt_helper_add_data_and_return_standard_mode, (), ())        \
  FORM(zolt_printer_set_print_area_in_page_mode, zolt_helper_set_print_area_in_page_mode,                             \
       (int32_t x, int32_t y, int32_t width, int32_t height), (x, y, width, height))                                  \
  FORM(zolt_printer_set_text_position, zolt_helper_set_text_position, (int32_t position), (position))

// For expanding only the PRINTER rows of ZOLT_FIXED_COMMANDS.
#define ZOLT_NO_PRINTER_FORM(...)
