// The public print, feed, cut, page-mode, position and line-spacing functions.
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

extern "C" {

int32_t PrtPrinterInitialize(PRT_HANDLE handle) noexcept { return zolt_printer_initialize(handle); }

int32_t PrtFeedLine(PRT_HANDLE handle, uint32_t lines) noexcept { return zolt_printer_feed_line(handle, lines); }

int32_t PrtCutPaper(PRT_HANDLE handle, uint32_t mode, uint32_t feed) noexcept {
  return zolt_printer_cut_paper(handle, mode, feed);
}

int32_t PrtSelectPageMode(PRT_HANDLE handle) noexcept { return zolt_printer_select_page_mode(handle); }

int32_t PrtSelectStandardMode(PRT_HANDLE handle) noexcept { return zolt_printer_select_standard_mode(handle); }

int32_t PrtSetPrintAndReturnStandardMode(PRT_HANDLE handle) noexcept {
  return zolt_printer_set_print_and_return_standard_mode(handle);
}

int32_t PrtSetPrintAreaInPageMode(PRT_HANDLE handle, int32_t x, int32_t y, int32_t width, int32_t height) noexcept {
  return zolt_printer_set_print_area_in_page_mode(handle, x, y, width, height);
}

int32_t PrtCancelPrintDataInPageMode(PRT_HANDLE handle) noexcept {
  return zolt_printer_cancel_print_data_in_page_mode(handle);
}

int32_t PrtSelectPrintDirectionInPageMode(PRT_HANDLE handle, uint32_t direction) noexcept {
  return zolt_printer_select_print_direction_in_page_mode(handle, direction);
}

int32_t PrtSetAbsolutePrintPosition(PRT_HANDLE handle, int32_t position) noexcept {
  return zolt_printer_set_absolute_print_position(handle, position);
}

int32_t PrtSetAbsoluteVerticalPrintPositionInPageMode(PRT_HANDLE handle, int32_t position) noexcept {
  return zolt_printer_set_absolute_vertical_print_position_in_page_mode(handle, position);
}

int32_t PrtPrintDataInPageMode(PRT_HANDLE handle) noexcept { return zolt_printer_print_data_in_page_mode(handle); }

int32_t PrtSetTextPosition(PRT_HANDLE handle, int32_t position) noexcept {
  return zolt_printer_set_text_position(handle, position);
}

int32_t PrtSetTextLineSpace(PRT_HANDLE handle, uint32_t spacing) noexcept {
  return zolt_printer_set_text_linespace(handle, spacing);
}

}  // extern "C"
