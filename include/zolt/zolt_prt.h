/* The public printer API: Prt... functions on an opaque printer handle. Functions that take text come
 * in a narrow form (A: the ANSI code set of the calling thread's locale, CP936 in the plain C locale)
 * and a wide form (W: UTF-16). Every function returns PRT_OK (0) or a negative result code.
 *
 *   PRT_HANDLE printer;
 *   PrtPrinterCreatorA(&printer, "K1001-A");
 *   PrtPortOpenA(printer, "socket://192.168.1.20:9100");
 *   PrtPrintTextA(printer, "Hello\n", 1, TEXT_STYLE_BOLD, 0);
 *   PrtCutPaper(printer, 0, 0);
 *   PrtPortClose(printer);
 *   PrtPrinterDestroy(printer);
 */
#ifndef ZOLT_PRT_H
#define ZOLT_PRT_H

#include "zolt_export.h"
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

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* ---- Text style -------------------------------------------------------------------------------- */

/* ---- Device control ---------------------------------------------------------------------------- */

/* Fires the drawer pulse 1B 70 pin on_time off_time (zolt_printer_add_generate_pulse). */
ZOLT_API int32_t PrtOpenDrawer(PRT_HANDLE handle, uint32_t pin, uint32_t on_time, uint32_t off_time) ZOLT_NOEXCEPT;

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* ---- Images ------------------------------------------------------------------------------------ */

/* ---- Status, version and drawer queries -------------------------------------------------------- */

ZOLT_EXTERN_C_END

#endif
