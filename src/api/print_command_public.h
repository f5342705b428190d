// The public print, feed, cut, page-mode, position and line-spacing functions: each hands its arguments
// to one printer-level form. One row here defines the function (print_commands_api.cpp), and the tests
// walk the same rows.
#pragma once

#include "printer/print_command_forms.h"

// PUBLIC(public function, printer-level form, (parameters after the handle), (their names))
#define ZOLT_PRINT_COMMAND_PUBLIC(PUBLIC)                                                                           \
  PUBLIC(PrtPrinterInitialize, zolt_printer_initialize, (), ())                                                       \
  PUBLIC(PrtFeedLine, zolt_printer_feed_line, (uint32_t lines), (lines))                                              \
  PUBLIC(PrtCutPaper, zolt_printer_cut_paper, (uint32_t mode, uint32_t feed), (mode, feed))                           \
  PUBLIC(PrtSelectPageMode, zolt_printer_select_page_mode, (), ())                                                    \
  PUBLIC(PrtSelectStandardMode, zolt_printer_select_standard_mode, (), ())                                            \
  PUBLIC(PrtSetPrintAndReturnStandardMode, zolt_printer_set_print_and_return_standard_mode, (), ())                   \
  PUBLIC(PrtSetPrintAreaInPageMode, zolt_printer_set_print_area_in_page_mode,                                         \
         (int32_t x, int32_t y, int32_t width, int32_t height), (x, y, width, height))                                \
  PUBLIC(PrtCancelPrintDataInPageMode, zolt_printer_cancel_print_data_in_page_mode, (), ())                           \
  PUBLIC(PrtSelectPrintDirectionInPageMode, zolt_printer_select_print_direction_in_page_mode,                         \
         (uint32_t direction), (direction))                                                                           \
  PUBLIC(PrtSetAbsolutePrintPosition, zolt_printer_set_absolute_print_position, (int32_t position), (position))       \
  PUBLIC(PrtSetAbsoluteVerticalPrintPositionInPageMode,                                                               \
         zolt_printer_set_absolute_vertical_print_position_in_page_mode,                                              \
         (int32_t position), (position))                                                                              \
  PUBLIC(PrtPrintDataInPageMode, zolt_printer_print_data_in_page_mode, (), ())                                        \
  PUBLIC(PrtSetTextPosition, zolt_printer_set_text_position, (int32_t position), (position))                          \
  PUBLIC(PrtSetTextLineSpace, zolt_printer_set_text_linespace, (uint32_t spacing), (spacing))
