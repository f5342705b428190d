// Printer-level layout: built by the helper operations and sent at once.
#include "printer/printer.h"
#include "zolt/zolt_layout.h"

extern "C" {

// Builds each layout in the helper's buffer and flushes it within the same call. The arguments go
// to the helper unchecked, so its error is the caller's result and nothing is sent. If the flush
// fails instead, the unsent bytes stay queued and go out ahead of the next command, so repeating
// the call can print the layout twice.
int32_t zolt_printer_print_columns(zolt_printer *printer, const zolt_layout_cell *cells, uint32_t count,
                                   zolt_layout_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_columns, cells, count, options);
}

int32_t zolt_printer_print_rule(zolt_printer *printer, uint32_t character, uint32_t style, uint32_t size,
                                zolt_layout_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_rule, character, style, size, options);
}

int32_t zolt_printer_print_left_right(zolt_printer *printer, const char *left, const char *right, uint32_t fill,
                                      uint32_t style, uint32_t size, zolt_layout_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_left_right, left, right, fill, style, size, options);
}

// A single count goes with both arrays, so there is no way to pass keys and values of different
// lengths.
int32_t zolt_printer_print_key_values(zolt_printer *printer, const char *const *keys, const char *const *values,
                                      uint32_t count, zolt_layout_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_key_values, keys, values, count, options);
}

}  // extern "C"
