/* In-memory ports ("memory:NAME") for tests of the library and of applications.
 *
 * A memory port records every byte written to it and serves replies scripted in advance; its
 * opens, writes and reads can be made to fail. Ports made from the same NAME share one device, which
 * is created by the first port or function call that names it and lives until
 * zolt_io_memory_remove. Every function is thread-safe, so a test may script replies while another
 * thread reads.
 *
 *   zolt_io_memory_reset("printer");
 *   zolt_io_memory_add_reply("printer", (const uint8_t *)"\x12", 1, 1, 0);   after the first write
 *   PrtPortOpenA(handle, "memory:printer?timeout=200");
 *   ... printing and queries ...
 *   uint8_t sent[64];
 *   uint32_t n = zolt_io_memory_written("printer", sent, sizeof sent);
 *   zolt_io_memory_remove("printer");
 *
 * Names are 1 to 255 bytes. Functions returning int32_t give 0, PRT_ERR_IO_SETTING (-301) for a
 * NULL name or an empty name, PRT_ERR_IO_NAME_TOO_LONG (-302), PRT_ERR_PARAM (-1) for a NULL out
 * argument or NULL bytes, or PRT_ERR_NO_MEMORY (-9). */
#ifndef ZOLT_IO_MEMORY_H
#define ZOLT_IO_MEMORY_H

#include "zolt_export.h"

ZOLT_EXTERN_C_BEGIN

/* Counters of one device; see zolt_io_memory_counters. */
typedef struct zolt_io_memory_counts {
  uint32_t ports;      /* port objects on this device that are not destroyed yet */
  uint32_t open_ports; /* of them, the ones open now */
  uint32_t opens;      /* successful opens since the last reset */
  uint32_t closes;     /* close calls on open ports since the last reset (destroy is no close) */
  uint32_t writes;     /* successful writes since the last reset (empty ones included) */
  uint32_t reads;      /* read and read_nowait calls since the last reset */
} zolt_io_memory_counts;

/* Makes the device if needed and empties it: recorded bytes, pending replies, armed failures and
 * the counters since the last reset are forgotten. Ports on it stay as they are, open or not. */
ZOLT_API int32_t zolt_io_memory_reset(const char *name) ZOLT_NOEXCEPT;

/* Queues a reply piece of `count` bytes (copied; at least one). It becomes readable once
 * `after_writes` successful writes have happened since the last reset and `delay_ms` has passed
 * since that write (since this call when that many writes have already happened). Pieces are
 * served in the order they were added, and one read returns at most one piece (less when the
 * caller's buffer is smaller; the rest is served next), so several pieces model a reply that
 * arrives split. */
ZOLT_API int32_t zolt_io_memory_add_reply(const char *name, const uint8_t *bytes, uint32_t count,
                                          uint32_t after_writes, uint32_t delay_ms) ZOLT_NOEXCEPT;

/* The `nth` write from now (1: the next one) fails with `code` and records nothing; 0 disarms.
 * One failure is armed at a time; arming again replaces it. */
ZOLT_API int32_t zolt_io_memory_fail_write(const char *name, uint32_t nth, int32_t code) ZOLT_NOEXCEPT;

/* Like zolt_io_memory_fail_write, but the failing write first records its first `delivered` bytes
 * (all of them when it has fewer) and reports that count as written: a write that timed out
 * part-way. */
ZOLT_API int32_t zolt_io_memory_fail_write_partway(const char *name, uint32_t nth, uint32_t delivered,
                                                   int32_t code) ZOLT_NOEXCEPT;

/* The `nth` read or read_nowait from now (1: the next one) fails with `code`, consuming nothing;
 * 0 disarms. */
ZOLT_API int32_t zolt_io_memory_fail_read(const char *name, uint32_t nth, int32_t code) ZOLT_NOEXCEPT;

/* The next open of a port on this device fails with `code` (the port stays closed); 0 disarms. */
ZOLT_API int32_t zolt_io_memory_fail_open(const char *name, int32_t code) ZOLT_NOEXCEPT;

/* The number of bytes recorded since the last reset; the first min(that, size) of them are copied
 * to `out` (which may be NULL when size is 0). An unknown name has recorded 0 bytes. */
ZOLT_API uint32_t zolt_io_memory_written(const char *name, uint8_t *out, uint32_t size) ZOLT_NOEXCEPT;

/* Fills *out with the device's counters (all 0 for an unknown name, which is not created). */
ZOLT_API int32_t zolt_io_memory_counters(const char *name, zolt_io_memory_counts *out) ZOLT_NOEXCEPT;

/* Forgets the name. Ports still on the device keep using it, out of reach of these functions,
 * until they are destroyed; a later use of the name makes a new, empty device. */
ZOLT_API int32_t zolt_io_memory_remove(const char *name) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
