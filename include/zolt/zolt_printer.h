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

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* ---- Two QR codes side by side ----------------------------------------------------------------- */

/* ---- Images ------------------------------------------------------------------------------------ */

/* ---- Status, version and drawer queries -------------------------------------------------------- */

ZOLT_EXTERN_C_END

#endif
