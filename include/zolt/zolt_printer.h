/* The printer layer: a zolt_printer binds one command helper to one IO port and sends every command
 * right after building it. Every printer operation checks the handle (PRT_ERR_HANDLE) and the open
 * port (PRT_ERR_IO_NOT_OPEN) first, builds its command with the helper operation of the same name,
 * and sends all buffered bytes; bytes whose write failed stay and go out with the next send. */
#ifndef ZOLT_PRINTER_H
#define ZOLT_PRINTER_H

#include "zolt_export.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

typedef struct zolt_printer zolt_printer;

/* A printer for a model id (one the catalogue does not know gives a printer that accepts no
 * command); none without memory. Released through PrtPrinterDestroy. */
ZOLT_API zolt_printer *zolt_printer_creator(uint32_t model_id) ZOLT_NOEXCEPT;

/* ---- Print, feed and cut ---------------------------------------------------------------------- */

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* ---- Text style -------------------------------------------------------------------------------- */

/* ---- Device control ---------------------------------------------------------------------------- */

/* Drawer pulse 10 14 01 (zolt_helper_add_drawer). */
ZOLT_API int32_t zolt_printer_open_drawer(zolt_printer *printer, uint32_t pin, int32_t time) ZOLT_NOEXCEPT;
/* Pulse 1B 70 (zolt_helper_add_generate_pulse). */
ZOLT_API int32_t zolt_printer_add_generate_pulse(zolt_printer *printer, uint32_t pin, uint32_t on_time,
                                                 uint32_t off_time) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_speed(zolt_printer *printer, uint32_t n) ZOLT_NOEXCEPT;

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* ---- Two QR codes side by side ----------------------------------------------------------------- */

/* ---- Images ------------------------------------------------------------------------------------ */

/* ---- Status, version and drawer queries -------------------------------------------------------- */

/* Bits of the status word of zolt_printer_check_printer_state / PrtCheckPrinterState. One call sets at
 * most one of 0x01, 0x02, 0x04 and 0x80, or PRT_STATUS_QUERY_FAILED alone. */
#define PRT_STATUS_PAPER_END 0x01u
#define PRT_STATUS_COVER_OPEN 0x02u
#define PRT_STATUS_PAPER_NEAR_END 0x04u
#define PRT_STATUS_QUERY_FAILED 0x20u /* obtaining the state failed; the result code says why */
#define PRT_STATUS_OFFLINE 0x80u

ZOLT_EXTERN_C_END

#endif
