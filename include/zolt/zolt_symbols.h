/* QR code and PDF417 with every setting, at the printer and public levels: the bytes of
 * zolt_helper_add_qr_code and zolt_helper_add_pdf417_symbol (zolt_helper.h), sent at once. The data is
 * a byte count, so it may hold 00 bytes; zolt_printer_print_symbol and PrtPrintSymbolA, which take a
 * NUL-terminated text and print QR model 1 with fixed settings, are unchanged. */
#ifndef ZOLT_SYMBOLS_H
#define ZOLT_SYMBOLS_H

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* QR code: model (ZOLT_QR_MODEL_1 or _2), module size (1-16 dots), error correction (ZOLT_QR_EC_...),
 * alignment (not sent in page mode), then `length` data bytes. */
ZOLT_API int32_t zolt_printer_print_qr_code(zolt_printer *printer, uint32_t model, uint32_t module_size,
                                            uint32_t error_correction, uint32_t alignment, const uint8_t *data,
                                            uint32_t length) ZOLT_NOEXCEPT;
/* PDF417: columns (0-30, 0 automatic), rows (0 automatic, 3-90), module width (2-8), row height (2-8),
 * error correction (ZOLT_PDF417_EC_BY_LEVEL with ZOLT_PDF417_EC_LEVEL(0-8), or ZOLT_PDF417_EC_BY_RATIO
 * with 1-40), options (0 standard, 1 truncated), then 1 to 65532 data bytes. No alignment is sent. */
ZOLT_API int32_t zolt_printer_print_pdf417_symbol(zolt_printer *printer, uint32_t columns, uint32_t rows,
                                                  uint32_t module_width, uint32_t row_height,
                                                  uint32_t error_correction_mode, uint32_t error_correction_value,
                                                  uint32_t options, const uint8_t *data,
                                                  uint32_t length) ZOLT_NOEXCEPT;

/* Public forms, the same arguments after the handle. */
ZOLT_API int32_t PrtPrintQRCode(PRT_HANDLE handle, uint32_t model, uint32_t module_size, uint32_t error_correction,
                                uint32_t alignment, const uint8_t *data, uint32_t length) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintPDF417(PRT_HANDLE handle, uint32_t columns, uint32_t rows, uint32_t module_width,
                                uint32_t row_height, uint32_t error_correction_mode, uint32_t error_correction_value,
                                uint32_t options, const uint8_t *data, uint32_t length) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
