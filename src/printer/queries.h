// Internal reply reading shared by the version query and the QR size query.
#pragma once

#include <cstdint>

#include "printer/printer.h"

extern "C" {
// Collects a reply into buffer[begin, end) by up to 11 polls of the port's read_nowait, 20 ms apart.
// With a leading byte other than 0, collecting starts after the first such byte (not stored). The
// terminator is stored and counted and ends the reply. Never stores more than end - begin bytes.
// PRT_OK once the terminator was stored; otherwise a read_nowait failure or PRT_ERR_IO_READ_TIMEOUT,
// with the bytes collected so far kept and counted. PRT_ERR_NO_MEMORY without scratch memory.
int32_t zolt_printer_read_reply(zolt_printer *printer, uint8_t *buffer, uint32_t begin, uint32_t end,
                                uint8_t leading, uint8_t terminator, uint32_t *stored) noexcept;
}

namespace zolt {

inline constexpr uint32_t reply_buffer_size = 32;

// Sends a query's request (the helper's buffer): what was waiting before cannot be its answer and
// is dropped first (stream_reader.h says which bytes).
inline int32_t send_query(zolt_printer *printer) noexcept {
  drop_stale_replies(printer);
  return zolt_printer_flush(printer);
}

// The classes of the terminated replies the library reads (version, QR size).
inline constexpr uint32_t terminated_replies =
    class_bit(reply_class::printer_information) | class_bit(reply_class::symbol_information);

}  // namespace zolt
