// The public layout functions, with the default options.
#include "zolt/zolt_layout.h"

extern "C" {

// Fills in the options argument of the printer-level layout calls: the column form passes a zeroed
// structure with just the font set, the others pass null. Results come back unchanged.
int32_t PrtPrintColumns(PRT_HANDLE handle, const zolt_layout_cell *cells, uint32_t count, uint32_t font) noexcept {
  zolt_layout_options options{};
  options.font = font;
  return zolt_printer_print_columns(handle, cells, count, &options);
}

int32_t PrtPrintRule(PRT_HANDLE handle, uint32_t character, uint32_t style, uint32_t size) noexcept {
  // Null options stand for the defaults, so this form offers no font choice, unlike
  // PrtPrintColumns.
  return zolt_printer_print_rule(handle, character, style, size, nullptr);
}

int32_t PrtPrintLeftRight(PRT_HANDLE handle, const char *left, const char *right, uint32_t fill, uint32_t style,
                          uint32_t size) noexcept {
  return zolt_printer_print_left_right(handle, left, right, fill, style, size, nullptr);
}

int32_t PrtPrintKeyValues(PRT_HANDLE handle, const char *const *keys, const char *const *values,
                          uint32_t count) noexcept {
  // One `count` covers both arrays, so keys and values need the same length.
  return zolt_printer_print_key_values(handle, keys, values, count, nullptr);
}

}  // extern "C"
