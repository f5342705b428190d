// What every port object of this library is made of, and the creators of the port kinds.
#pragma once

#include <cstdint>

#include "description.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

inline constexpr uint32_t port_magic = 0x5A494F50;

// The public view first, so that the address callers hold is the object's own.
struct port_object {
  zolt_io_port port;
  uint32_t magic;
  // Drops an open connection and frees everything the kind's state owns, the state included.
  void (*release)(void *state) noexcept;
};

// Wraps a kind's state in a port object. On failure the state is released and *out is untouched.
int32_t make_port(zolt_io_port **out, const zolt_io_methods *methods, void *state,
                  void (*release)(void *state) noexcept) noexcept;

template <class State>
State *state_of(zolt_io_port *port) noexcept {
  return port == nullptr ? nullptr : static_cast<State *>(port->state);
}

// The creators of the kinds: each takes the options it knows from the parsed description, checks
// that none is left, and makes a closed port. Nothing is opened or connected here.
int32_t create_socket_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_serial_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_usblp_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_libusb_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_file_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_memory_port(description &parsed, zolt_io_port **out) noexcept;

}  // namespace zolt::io
