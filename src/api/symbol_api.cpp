// The public bar-code and symbol functions.
#include "zolt/zolt_printer.h"
#include "zolt/zolt_prt.h"

extern "C" {

// Prints bar codes and two-dimensional symbols by passing every argument to the printer-level
// function for the text type, narrow or wide. No value is checked or adjusted here, so limits on
// type, sizes and data are the printer level's, and its result is returned as it is.
int32_t PrtPrintBarCodeA(PRT_HANDLE handle, int32_t type, const char *data, uint32_t width, uint32_t height,
                         uint32_t alignment, uint32_t hri_position) noexcept {
  return zolt_printer_print_bar_code(handle, type, data, width, height, alignment, hri_position);
}

int32_t PrtPrintBarCodeW(PRT_HANDLE handle, int32_t type, const zolt_wchar *data, uint32_t width, uint32_t height,
                         uint32_t alignment, uint32_t hri_position) noexcept {
  return zolt_printer_print_bar_code_wchar(handle, type, data, width, height, alignment, hri_position);
}

// The data carries no length, so it ends at its first zero character and cannot hold one inside.
int32_t PrtPrintSymbolA(PRT_HANDLE handle, int32_t type, const char *data, uint32_t error_correction,
                        uint32_t module_size, uint32_t row_height, uint32_t alignment) noexcept {
  return zolt_printer_print_symbol(handle, type, data, error_correction, module_size, row_height, alignment);
}

int32_t PrtPrintSymbolW(PRT_HANDLE handle, int32_t type, const zolt_wchar *data, uint32_t error_correction,
                        uint32_t module_size, uint32_t row_height, uint32_t alignment) noexcept {
  return zolt_printer_print_symbol_wchar(handle, type, data, error_correction, module_size, row_height, alignment);
}

}  // extern "C"
