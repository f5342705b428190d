// The one reader every read of a printer object goes through (zolt_status.h says what it does for
// applications). While it classifies (status back on, or a job confirmation running), bytes from
// the port go through the classifier: status packets become the printer's last known state, the
// rest waits in a queue, in order, each byte marked with its class, for the reader that wants it.
// While it does not and nothing waits in the queue, every read is the port's own.
#pragma once

#include <cstdint>

#include "printer/stream_classifier.h"
#include "zolt/zolt_io.h"

struct zolt_printer;

namespace zolt {

inline constexpr uint32_t stream_queue_size = 4096;
// The status packets kept for zolt_printer_status, so that a caller who asks less often than the
// printer reports still sees each change.
inline constexpr uint32_t status_history = 16;

// Plain data: it lives inside the printer record, which is allocated zero-filled.
struct stream_reader {
  stream_classifier classifier;
  uint8_t bytes[stream_queue_size];
  uint8_t marks[stream_queue_size];  // the byte's class, and item_end on the last byte of an item
  uint32_t length;
  uint32_t dropped;     // the oldest bytes pushed out of a full queue
  bool status_back;     // GS a with a mask other than 0 was sent on this port
  bool confirming;      // a job confirmation is reading
  uint8_t packet[4];    // the latest status packet
  uint8_t history[status_history][4];  // packet n at n % status_history
  uint32_t packets;     // status packets since the port was opened
  uint32_t reported;    // packets zolt_printer_status has given
  uint32_t confirmations;  // process IDs used on this printer
};

// How long a read may wait for its bytes.
enum class stream_wait : uint8_t {
  none,          // takes what has arrived (the port's read_nowait)
  port_timeout,  // the port's read: until bytes come or the printer was silent for its timeout
};

// A fresh reader for a newly opened port.
void reset_stream(stream_reader &reader) noexcept;

bool classifying(const stream_reader &reader) noexcept;
// Ends a confirmation's reading; without status back, what the classifier held back is queued.
void stop_confirming(stream_reader &reader) noexcept;

// Reads bytes of the wanted classes (class_bit masks) into buffer, in order; bytes of other classes
// stay queued. With nothing classified and nothing queued, this is the port's read or read_nowait
// itself. 0 with *got (possibly 0 for stream_wait::none), or the port's failure.
int32_t stream_read(zolt_printer *printer, uint32_t classes, uint8_t *buffer, uint32_t size, uint32_t *got,
                    stream_wait wait) noexcept;

// Takes in what has arrived and then waits up to timeout_ms for more (0: only what has arrived);
// returns as soon as something new was classified. 0, PRT_ERR_IO_READ_TIMEOUT when nothing came, or
// the port's failure.
int32_t stream_take_in(zolt_printer *printer, uint32_t timeout_ms) noexcept;

// Before a query sends its request: what is already waiting cannot be its answer. Without
// classification it is read and dropped; with it, it is classified and its replies are dropped
// (other bytes stay for the caller), a reply still arriving included.
void drop_stale_replies(zolt_printer *printer) noexcept;

// Removes the first queued item of class `kind` into out (at most size bytes; the item's length in
// *length). False when there is none.
bool take_item(stream_reader &reader, reply_class kind, uint8_t *out, uint32_t size, uint32_t *length) noexcept;

}  // namespace zolt
