// What every port object of this library is made of, and the creators of the port kinds.
//
// A kind supplies its own logic only: how to open, close, write and receive, as a port_kind table.
// The shared operations (port_object.cpp) do everything else the same way for every kind: the
// open/closed bookkeeping (already open, not open), NULL arguments, the written and got
// counts, and the timeouts (read and read_nowait are receive with the read timeout and with none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "description.h"
#include "foundation/result_flow.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

inline constexpr uint32_t port_magic = 0x5A494F50;

struct port_kind {
  // Connects or opens the device; called only while the port is closed. 0, or the failure with
  // nothing left open.
  int32_t (*open)(void *state, const timeouts &limits) noexcept;
  // Drops the connection; called only while the port is open. Never blocks beyond its own bound.
  void (*close)(void *state, const timeouts &limits) noexcept;
  // Hands over data[0, count) (data given when count > 0; count may be 0): 0 when every byte went
  // out, or a failure. *written (always given, 0 on entry) counts the bytes that left, also when
  // the write fails part-way. Gives up when no byte could go out for limits.write_ms.
  int32_t (*write)(void *state, const uint8_t *data, uint32_t count, uint32_t *written,
                   const timeouts &limits) noexcept;
  // Waits up to timeout_ms (0: looks once) for at least one byte (buffer given, size > 0):
  // 0 with *got > 0, PRT_ERR_IO_READ_TIMEOUT when nothing came, or a failure.
  int32_t (*receive)(void *state, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept;
  // Frees the state and everything it owns; `open` says whether a connection is still to be
  // dropped (destroying an open port is no close).
  void (*release)(void *state, bool open) noexcept;
  // Takes connect_timeout= besides timeout= and write_timeout=.
  bool connects;
};

// The public view first, so that the address callers hold is the object's own.
struct port_object {
  zolt_io_port port;
  uint32_t magic;
  const port_kind *kind;
  timeouts limits;
  bool open;
};

// The port object behind a port of this library, or NULL for a NULL port or one of another library.
port_object *object_of(zolt_io_port *port) noexcept;

// The timeouts every kind takes (connect_timeout= only for a kind that connects), then the check
// that no option is left over (PRT_ERR_IO_SETTING).
int32_t take_common_options(description &parsed, const port_kind &kind, timeouts *limits) noexcept;

// Wraps a kind's state (which may be none) in a closed port object. On failure the state is
// released and *out is untouched.
int32_t make_port(zolt_io_port **out, const port_kind &kind, void *state, const timeouts &limits) noexcept;

// The schemes the registry (port_registry.cpp) knows, in its order; NULL past the last.
const char *registered_scheme(size_t index) noexcept;

// receive for a kind that never answers: waits the whole timeout, then PRT_ERR_IO_READ_TIMEOUT.
int32_t receive_nothing(void *state, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept;

}  // namespace zolt::io
