// What the descriptor-backed kinds (file, usblp, serial, socket) have in common. Each kind's state
// starts with an fd_port, so that the operations below take the port itself and can stand in the
// kind's table of operations as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "description.h"
#include "fd_stream.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

struct fd_port {
  timeouts limits;
  fd_type type;            // how the descriptor is written and read
  const write_gate *gate;  // null: nothing holds writes back
  int fd;                  // -1 while closed
};

// The state of the kinds that only name a path (file:, usb:/dev/...).
struct path_port {
  fd_port io;
  char path[path_max + 1];
};

// True for a kind's state whose first member `io` is its fd_port (so the state's address is the
// fd_port's).
template <class State>
constexpr bool starts_with_fd_port =
    std::is_standard_layout_v<State> && std::is_same_v<decltype(State::io), fd_port> && offsetof(State, io) == 0;

// The port's fd_port, or null for a port of none.
inline fd_port *fd_port_of(zolt_io_port *port) noexcept {
  return port == nullptr ? nullptr : static_cast<fd_port *>(port->state);
}

// Calls `body` with the fd_port of an open port; PRT_ERR_IO_INVALID_HANDLE for a port of none,
// PRT_ERR_IO_NOT_OPEN for a closed one.
template <class Body>
int32_t with_open_fd(zolt_io_port *port, Body &&body) noexcept {
  fd_port *io = fd_port_of(port);
  if (io == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (io->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  return body(*io);
}

// The operations that are the same for every such kind. Closing never blocks; writing hands every
// byte over through the port's gate within the write timeout; reading waits up to the read timeout
// for at least one byte; reading without waiting returns whatever has arrived, possibly nothing.
int32_t fd_port_close(zolt_io_port *port) noexcept;
int32_t fd_port_write(zolt_io_port *port, const uint8_t *data, uint32_t reserved, uint32_t count,
                      uint32_t *written) noexcept;
int32_t fd_port_read(zolt_io_port *port, uint8_t *buffer, uint32_t reserved, uint32_t size, uint32_t *got) noexcept;
int32_t fd_port_read_nowait(zolt_io_port *port, uint8_t *buffer, uint32_t reserved, uint32_t size,
                            uint32_t *got) noexcept;

// Releases a state whose only resource is its descriptor.
void release_fd_port(void *state) noexcept;

// Makes a closed path_port port for the description's body (checked by the caller) with `methods`,
// taking the timeouts; any other option is PRT_ERR_IO_SETTING.
int32_t create_path_port(description &parsed, const zolt_io_methods *methods, zolt_io_port **out) noexcept;

}  // namespace zolt::io
