// What the descriptor-backed kinds (file, usblp, serial, socket) have in common. Each kind's state
// starts with an fd_port, so that the operations below take the state itself and can stand in the
// kind's port_kind table as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "description.h"
#include "fd_stream.h"
#include "port_object.h"

namespace zolt::io {

struct fd_port {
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

inline fd_port &fd_port_of(void *state) noexcept { return *static_cast<fd_port *>(state); }

// The operations that are the same for every such kind. Closing never blocks; writing hands every
// byte over through the port's gate, giving up after the write timeout without progress; receiving
// waits up to its timeout for at least one byte.
void fd_port_close(void *state, const timeouts &limits) noexcept;
int32_t fd_port_write(void *state, const uint8_t *data, uint32_t count, uint32_t *written,
                      const timeouts &limits) noexcept;
int32_t fd_port_receive(void *state, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept;
// Releases a state whose only resource is its descriptor.
void release_fd_port(void *state, bool open) noexcept;

// Makes a closed path_port port for the description's body (checked by the caller) of `kind`,
// taking the common options.
int32_t create_path_port(description &parsed, const port_kind &kind, zolt_io_port **out) noexcept;

}  // namespace zolt::io
