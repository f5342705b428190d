// Printer-level QR code and PDF417 with every setting: the helper operations, sent at once.
#include "printer/printer.h"
#include "zolt/zolt_symbols.h"

extern "C" {

// The arguments after printer go on unchanged in the order of zolt_helper_add_qr_code, which does
// the range checks, so alignment must stay ahead of data.
int32_t zolt_printer_print_qr_code(zolt_printer *printer, uint32_t model, uint32_t module_size,
                                   uint32_t error_correction, uint32_t alignment, const uint8_t *data,
                                   uint32_t length) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_qr_code, model, module_size, error_correction, alignment, data,
                            length);
}

// Takes no alignment, and the helper operation writes no alignment command either. The value is
// judged together with the mode: 48 to 56 for mode 48, 1 to 40 for mode 49.
int32_t zolt_printer_print_pdf417_symbol(zolt_printer *printer, uint32_t columns, uint32_t rows,
                                         uint32_t module_width, uint32_t row_height, uint32_t error_correction_mode,
                                         uint32_t error_correction_value, uint32_t options, const uint8_t *data,
                                         uint32_t length) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_pdf417_symbol, columns, rows, module_width, row_height,
                            error_correction_mode, error_correction_value, options, data, length);
}

}  // extern "C"
