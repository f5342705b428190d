/* The public printer API: Prt... functions on an opaque printer handle. Functions that take text come
 * in a narrow form (A: the ANSI code set of the calling thread's locale, CP936 in the plain C locale)
 * and a wide form (W: UTF-16). Every function returns PRT_OK (0) or a negative result code.
 *
 *   PRT_HANDLE printer;
 *   PrtPrinterCreatorA(&printer, "K1001-A");
 *   PrtPortOpenA(printer, "socket://192.168.1.20:9100");
 *   PrtPrintTextA(printer, "Hello\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_BOLD, ZOLT_TEXT_SIZE(2, 2));
 *   PrtCutPaper(printer, ZOLT_CUT_FULL, 0);
 *   PrtPortClose(printer);
 *   PrtPrinterDestroy(printer);
 */
#ifndef ZOLT_PRT_H
#define ZOLT_PRT_H

#include "zolt_export.h"
#include "zolt_printer.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* The address of a zolt_printer; valid from a successful creator call until PrtPrinterDestroy. */
typedef struct zolt_printer *PRT_HANDLE;

/* ---- Handles and ports ------------------------------------------------------------------------- */

/* Creates a handle for a catalogue model name (exact, case-sensitive): PRT_ERR_PARAM without an out
 * argument, PRT_ERR_UNKNOWN_MODEL for a name the catalogue lacks, PRT_ERR_NO_MEMORY. */
ZOLT_API int32_t PrtPrinterCreatorA(PRT_HANDLE *out, const char *model_name) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrinterCreatorW(PRT_HANDLE *out, const zolt_wchar *model_name) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrinterDestroy(PRT_HANDLE handle) ZOLT_NOEXCEPT;
/* Opens a port from an IO port description (see zolt_io.h); an open port is replaced. */
ZOLT_API int32_t PrtPortOpenA(PRT_HANDLE handle, const char *description) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPortOpenW(PRT_HANDLE handle, const zolt_wchar *description) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPortClose(PRT_HANDLE handle) ZOLT_NOEXCEPT;

/* ---- Print, feed and cut ---------------------------------------------------------------------- */

/* 1B 40: reset the printer. */
ZOLT_API int32_t PrtPrinterInitialize(PRT_HANDLE handle) ZOLT_NOEXCEPT;
/* 1B 64 n: print and feed n lines (the low byte). */
ZOLT_API int32_t PrtFeedLine(PRT_HANDLE handle, uint32_t lines) ZOLT_NOEXCEPT;
/* 1D 56 m n: feed n and cut; mode 0 or 65 full cut, 1 or 66 partial cut. */
ZOLT_API int32_t PrtCutPaper(PRT_HANDLE handle, uint32_t mode, uint32_t feed) ZOLT_NOEXCEPT;
/* Page mode on (1B 4C), back to standard mode (1B 53, only when page mode was selected), and print
 * the page and return to standard mode (0C). */
ZOLT_API int32_t PrtSelectPageMode(PRT_HANDLE handle) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtSelectStandardMode(PRT_HANDLE handle) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtSetPrintAndReturnStandardMode(PRT_HANDLE handle) ZOLT_NOEXCEPT;

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* Page-mode commands give PRT_ERR_UNSUPPORTED_PRINTER on a model without page mode. */
/* Print area origin and size, each 0 to 65535. */
ZOLT_API int32_t PrtSetPrintAreaInPageMode(PRT_HANDLE handle, int32_t x, int32_t y, int32_t width,
                                           int32_t height) ZOLT_NOEXCEPT;
/* 18: discard the page. */
ZOLT_API int32_t PrtCancelPrintDataInPageMode(PRT_HANDLE handle) ZOLT_NOEXCEPT;
/* 1B 54 n, n = 0 to 3 or 48 to 51. */
ZOLT_API int32_t PrtSelectPrintDirectionInPageMode(PRT_HANDLE handle, uint32_t direction) ZOLT_NOEXCEPT;
/* 1B 24 nL nH, 0 to 65535. */
ZOLT_API int32_t PrtSetAbsolutePrintPosition(PRT_HANDLE handle, int32_t position) ZOLT_NOEXCEPT;
/* 1D 24 nL nH, 0 to 65535. */
ZOLT_API int32_t PrtSetAbsoluteVerticalPrintPositionInPageMode(PRT_HANDLE handle, int32_t position) ZOLT_NOEXCEPT;
/* 1B 0C: print the page and stay in page mode. */
ZOLT_API int32_t PrtPrintDataInPageMode(PRT_HANDLE handle) ZOLT_NOEXCEPT;
/* 1B 24 nL nH, the same command as PrtSetAbsolutePrintPosition. */
ZOLT_API int32_t PrtSetTextPosition(PRT_HANDLE handle, int32_t position) ZOLT_NOEXCEPT;

/* ---- Text style -------------------------------------------------------------------------------- */

/* 1B 33 n: line spacing (the low byte). */
ZOLT_API int32_t PrtSetTextLineSpace(PRT_HANDLE handle, uint32_t spacing) ZOLT_NOEXCEPT;

/* ---- Device control ---------------------------------------------------------------------------- */

/* Fires the drawer pulse 1B 70 pin on_time off_time (zolt_printer_add_generate_pulse). */
ZOLT_API int32_t PrtOpenDrawer(PRT_HANDLE handle, uint32_t pin, uint32_t on_time, uint32_t off_time) ZOLT_NOEXCEPT;

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* Named values for alignment, style, size, bar-code and symbol types, cut modes and drawer pins are
 * in zolt_constants.h (ZOLT_ALIGN_..., TEXT_STYLE_..., ZOLT_TEXT_SIZE(w, h), ZOLT_BARCODE_..., ...). */

/* Prints a text up to its terminating NUL with alignment (0 left, 1 centred, 2 right; not sent in
 * page mode), style flags (0: all print modes off) and character size (width - 1 in bits 4-6,
 * height - 1 in bits 0-2). The W form converts the UTF-16 text to the ANSI code set first. */
ZOLT_API int32_t PrtPrintTextA(PRT_HANDLE handle, const char *text, uint32_t alignment, uint32_t style,
                               uint32_t size) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintTextW(PRT_HANDLE handle, const zolt_wchar *text, uint32_t alignment, uint32_t style,
                               uint32_t size) ZOLT_NOEXCEPT;
/* Selects how the printer reads text bytes from a Windows code page number: 437, 850, 852, 858, 860,
 * 863, 865, 866, 874, 1252, or any other for double-byte (CP936) mode. */
ZOLT_API int32_t PrtSetCharacterSet(PRT_HANDLE handle, int32_t code_page) ZOLT_NOEXCEPT;

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* A bar code or, for types 101 to 104, a PDF417 or QR symbol (see zolt_helper_add_bar_code). */
ZOLT_API int32_t PrtPrintBarCodeA(PRT_HANDLE handle, int32_t type, const char *data, uint32_t width, uint32_t height,
                                  uint32_t alignment, uint32_t hri_position) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintBarCodeW(PRT_HANDLE handle, int32_t type, const zolt_wchar *data, uint32_t width,
                                  uint32_t height, uint32_t alignment, uint32_t hri_position) ZOLT_NOEXCEPT;
/* A PDF417 (101, 102) or QR (103, 104) symbol (see zolt_helper_add_symbol). */
ZOLT_API int32_t PrtPrintSymbolA(PRT_HANDLE handle, int32_t type, const char *data, uint32_t error_correction,
                                 uint32_t module_size, uint32_t row_height, uint32_t alignment) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintSymbolW(PRT_HANDLE handle, int32_t type, const zolt_wchar *data, uint32_t error_correction,
                                 uint32_t module_size, uint32_t row_height, uint32_t alignment) ZOLT_NOEXCEPT;

/* ---- Images ------------------------------------------------------------------------------------ */

/* Images from Windows bitmap files (see zolt_helper.h for the formats and limits). Key codes kc1 and
 * kc2 (32 to 126) are taken modulo 256. */
ZOLT_API int32_t PrtPrintImageA(PRT_HANDLE handle, const char *path, int32_t mode) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintImageW(PRT_HANDLE handle, const zolt_wchar *path, int32_t mode) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineNVImageA(PRT_HANDLE handle, const char *path, uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineNVImageW(PRT_HANDLE handle, const zolt_wchar *path, uint32_t kc1,
                                   uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintNVImage(PRT_HANDLE handle, uint32_t kc1, uint32_t kc2, uint32_t x, uint32_t y) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineNVImageCompatibleA(PRT_HANDLE handle, const char *const *paths,
                                             int32_t count) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineNVImageCompatibleW(PRT_HANDLE handle, const zolt_wchar *const *paths,
                                             int32_t count) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintNVImageCompatible(PRT_HANDLE handle, uint32_t n, uint32_t m) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedImageA(PRT_HANDLE handle, const char *path, uint32_t kc1,
                                           uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedImageW(PRT_HANDLE handle, const zolt_wchar *path, uint32_t kc1,
                                           uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintDownloadedImage(PRT_HANDLE handle, uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedImageCompatibleA(PRT_HANDLE handle, const char *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedImageCompatibleW(PRT_HANDLE handle, const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintDownloadedImageCompatible(PRT_HANDLE handle, uint32_t m) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineBufferedImageA(PRT_HANDLE handle, const char *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineBufferedImageW(PRT_HANDLE handle, const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintBufferedImage(PRT_HANDLE handle) ZOLT_NOEXCEPT;

/* ---- Status, version and drawer queries -------------------------------------------------------- */

/* The status bits PRT_STATUS_... come with the printer layer (zolt_printer.h). */

/* Probes paper, cover and on-line state into *status (one PRT_STATUS_... bit, or
 * PRT_STATUS_QUERY_FAILED with the reason as result). */
ZOLT_API int32_t PrtCheckPrinterState(PRT_HANDLE handle, uint32_t *status) ZOLT_NOEXCEPT;
/* Firmware version numbers: values[0] up to values[count] (at most 3). */
ZOLT_API int32_t PrtGetPrinterVersion(PRT_HANDLE handle, int32_t *values, int32_t count) ZOLT_NOEXCEPT;
/* Raw pass-through: sends `length` bytes, then reads up to `size` bytes of reply. */
ZOLT_API int32_t PrtDirectIO(PRT_HANDLE handle, const uint8_t *data, uint32_t length, uint8_t *reply,
                             uint32_t size, uint32_t *reply_length) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
