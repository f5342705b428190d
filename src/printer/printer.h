// The printer object and the printer-operation convention.
#pragma once

#include <cstdint>

#include "helper/command.h"
#include "printer/stream_reader.h"
#include "zolt/zolt_helper.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_printer.h"

inline constexpr uint32_t zolt_printer_magic = 1184;

struct zolt_printer {
  uint32_t magic;
  zolt_helper *helper;  // owned; always with a growable buffer
  zolt_io_port *port;   // owned; NULL until a port is opened
  uint8_t port_open;
  zolt::stream_reader reader;  // every read goes through it
};

extern "C" {
int32_t zolt_printer_destroy(zolt_printer *printer) noexcept;
int32_t zolt_printer_port_open(zolt_printer *printer, const char *description) noexcept;
int32_t zolt_printer_port_open_wchar(zolt_printer *printer, const zolt_wchar *description) noexcept;
int32_t zolt_printer_port_close(zolt_printer *printer) noexcept;
// Writes every buffered byte; on success the helper's buffer is emptied, on failure the bytes the
// port did not take stay (those it reported as written are dropped).
int32_t zolt_printer_flush(zolt_printer *printer) noexcept;
// The word set by zolt_printer_creator when it cannot make a printer (one per thread).
int32_t zolt_printer_last_error() noexcept;
}

namespace zolt {

inline bool valid_printer(const zolt_printer *printer) noexcept {
  return printer != nullptr && printer->magic == zolt_printer_magic;
}

// Convention steps 1 and 2: PRT_ERR_HANDLE, then PRT_ERR_IO_NOT_OPEN.
inline int32_t check_printer(const zolt_printer *printer) noexcept {
  if (!valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (printer->port_open == 0) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  return PRT_OK;
}

// The printer-operation convention: checks, the helper operation on the printer's helper, then the
// send. Nothing is sent when the helper operation fails.
template <class HelperOperation, class... Args>
int32_t printer_call(zolt_printer *printer, HelperOperation &&operation, Args... args) noexcept {
  ZOLT_TRY(check_printer(printer));
  ZOLT_TRY(operation(printer->helper, args...));
  return zolt_printer_flush(printer);
}

}  // namespace zolt
