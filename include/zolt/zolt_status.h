/* Knowing that it printed: automatic status back, the printer's state as it changes, and job
 * confirmation.
 *
 * With automatic status back enabled (GS a n), the printer sends a 4-byte status packet whenever its
 * state changes (and once at once). The printer object reads every incoming byte through one stream
 * reader that takes these packets out and keeps the latest as the printer's state; they never reach
 * a reply reader (the state, version, drawer and QR-size queries) nor the caller's own reads
 * (PrtDirectIO). Everything else is kept in order and classified: real-time status replies, other
 * one-byte replies (paper sensor, drawer, transmit status), printer-information replies (5F ... 00),
 * symbol-size replies (37 ... 00), process-ID responses (37 22 d1 d2 d3 d4 00), and other bytes. A
 * reply split across reads, or with status packets between its pieces, is put together.
 *
 * Status packets: the first byte has the form 0xx1xx00 (bits 0, 1 and 7 clear, bit 4 set), the three
 * others have bits 4 and 7 clear. Inside a terminated reply a packet is recognised when its first
 * byte cannot be reply text (0x10, 0x14, 0x18 or 0x1C: cover closed, feed button up); a printer
 * sends its status between replies, not inside them, so that is only a safeguard.
 *
 * Bytes that were waiting before a query of the library: with status back off, each query first
 * reads and drops whatever is already waiting (so that a late answer to an earlier question is never
 * taken for this one's). With status back on, the reader classifies what is waiting instead: replies
 * of every class are dropped (they are late answers), other bytes are kept for the caller's own
 * reads. Replies the caller asked for with PrtDirectIO are the caller's to read before the next query.
 *
 * With status back off and no confirmation running, every read is the port's own, as the queries
 * of zolt_printer.h describe. With it on, a terminated reply reaches its query once it is whole (one
 * whose terminator never comes gives the query none of its bytes). Opening a port starts afresh:
 * status back is off and no state is known until it is enabled on the new port.
 *
 * A blocking read of the library (state check, drawer, PrtDirectIO) with status back on waits until
 * its reply comes or the printer has been silent for the port's read timeout. */
#ifndef ZOLT_STATUS_H
#define ZOLT_STATUS_H

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* The bits of GS a n: which changes make the printer send a status packet. */
#define ZOLT_STATUS_BACK_DRAWER 0x01u /* drawer kick-out connector, pin 3 */
#define ZOLT_STATUS_BACK_ONLINE 0x02u /* on line / off line */
#define ZOLT_STATUS_BACK_ERRORS 0x04u /* recoverable, unrecoverable and auto-cutter errors */
#define ZOLT_STATUS_BACK_PAPER 0x08u  /* paper near end and paper end sensors */
#define ZOLT_STATUS_BACK_PANEL 0x40u  /* the feed button */
#define ZOLT_STATUS_BACK_ALL 0x4Fu

/* The printer's state as its latest status packet tells it. Flags are 0 or 1. */
typedef struct zolt_printer_state {
  uint8_t known;               /* 1 once a status packet has arrived since the port was opened */
  uint8_t changed;             /* 1 when this packet is newer than the one the previous call gave */
  uint8_t online;              /* byte 1 bit 3 clear */
  uint8_t cover_open;          /* byte 1 bit 5 */
  uint8_t paper_end;           /* byte 3 bits 2 and 3 */
  uint8_t paper_near_end;      /* byte 3 bits 0 and 1 */
  uint8_t drawer_open;         /* byte 1 bit 2: pin 3 of the drawer connector high */
  uint8_t feed_button;         /* byte 1 bit 6: paper is being fed by the feed button */
  uint8_t recoverable_error;   /* byte 2 bit 2 (a mechanical error the printer recovers from) */
  uint8_t autocutter_error;    /* byte 2 bit 3 */
  uint8_t unrecoverable_error; /* byte 2 bit 5 */
  uint8_t auto_recoverable_error; /* byte 2 bit 6 (head too hot, ...) */
  uint8_t raw[4];              /* the packet as received */
  uint32_t packets;            /* which packet this is, counted from 1 since the port was opened */
} zolt_printer_state;

/* Helper level: the commands and the parsers, for applications that move the bytes themselves. */

/* Appends the process-ID request GS ( H 06 00 30 30 d1 d2 d3 d4 (id: four bytes, each 0x20..0x7E).
 * The printer answers 37 22 d1 d2 d3 d4 00 once it has processed everything before the request. */
ZOLT_API int32_t zolt_helper_request_process_id(zolt_helper *helper, const uint8_t *id) ZOLT_NOEXCEPT;
/* Checks a process-ID response (length bytes from reply) and copies its four ID bytes to id.
 * PRT_ERR_REPLY_FORMAT when it is no such response. Appends nothing. */
ZOLT_API int32_t zolt_helper_parse_process_id(zolt_helper *helper, const uint8_t *reply, uint32_t length,
                                              uint8_t *id) ZOLT_NOEXCEPT;
/* Turns a 4-byte status packet into the named flags (known 1, changed 0, packets 0). PRT_ERR_PARAM
 * for a packet without the status-back form or a state of NULL; the state is then left as it was.
 * Appends nothing. */
ZOLT_API int32_t zolt_helper_parse_printer_state(zolt_helper *helper, const uint8_t *packet,
                                                 zolt_printer_state *state) ZOLT_NOEXCEPT;

/* Printer level. */

/* Sends GS a mask (ZOLT_STATUS_BACK_... bits; 0 turns status back off) and reads status packets from
 * now on. */
ZOLT_API int32_t zolt_printer_enable_status_back(zolt_printer *printer, uint32_t mask) ZOLT_NOEXCEPT;

/* The printer's state, one change at a time. Takes in what has arrived; when a status packet newer
 * than the one the previous call gave is there, returns the oldest such at once (changed 1; the
 * latest 16 are kept, so a caller who asks less often than the printer reports still sees each
 * change). Otherwise waits up to timeout_ms for one; when none comes, gives the latest known state
 * again with changed 0. PRT_ERR_STATUS_BACK_OFF when status back is not enabled;
 * PRT_ERR_IO_READ_TIMEOUT when no status packet has arrived yet. */
ZOLT_API int32_t zolt_printer_status(zolt_printer *printer, uint32_t timeout_ms,
                                     zolt_printer_state *state) ZOLT_NOEXCEPT;

/* Waits until the printer has processed everything sent so far: sends the bytes still buffered and a
 * process-ID request with a fresh ID, then waits up to timeout_ms for the response with that ID
 * (responses with other IDs are stale and ignored). PRT_OK when it came. When status back is on and a
 * status packet says the job cannot go on, returns at once: PRT_ERR_JOB_COVER_OPEN,
 * PRT_ERR_JOB_PAPER_END, PRT_ERR_JOB_CUTTER_ERROR, PRT_ERR_JOB_PRINTER_ERROR (an unrecoverable or
 * mechanical error) or PRT_ERR_JOB_OFFLINE, in that order of precedence. PRT_ERR_IO_READ_TIMEOUT when
 * nothing came in time. *state (may be NULL) gets the latest state (known 0 without status back). */
ZOLT_API int32_t zolt_printer_confirm(zolt_printer *printer, uint32_t timeout_ms,
                                      zolt_printer_state *state) ZOLT_NOEXCEPT;

/* Public forms. */
ZOLT_API int32_t PrtEnableStatusBack(PRT_HANDLE printer, uint32_t mask) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtGetStatus(PRT_HANDLE printer, uint32_t timeout_ms, zolt_printer_state *state) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtConfirmJob(PRT_HANDLE printer, uint32_t timeout_ms) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
