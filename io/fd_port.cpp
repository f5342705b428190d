/*
 * Adapts the descriptor functions of fd_stream to the port_kind table: each operation finds the
 * fd_port at the start of the state it is given and passes on its descriptor and type.
 */
#include "fd_port.h"

#include <unistd.h>

#include "allocation.h"

namespace zolt::io {

void fd_port_close(void *state, const timeouts &) noexcept {
  fd_port &io = fd_port_of(state);
  ::close(io.fd);
  // Marks the port closed, so that release_fd_port does not close the same descriptor number
  // again.
  io.fd = -1;
}

int32_t fd_port_write(void *state, const uint8_t *data, uint32_t count, uint32_t *written,
                      const timeouts &limits) noexcept {
  const fd_port &io = fd_port_of(state);
  return fd_write_all(io.fd, io.type, data, count, written, limits.write_ms, io.gate);
}

int32_t fd_port_receive(void *state, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept {
  const fd_port &io = fd_port_of(state);
  return fd_read(io.fd, io.type, buffer, size, got, timeout_ms);
}

void release_fd_port(void *state, bool) noexcept {
  if (state == nullptr) return;
  const fd_port &io = fd_port_of(state);
  if (io.fd >= 0) ::close(io.fd);
  io_release(state);
}

static_assert(starts_with_fd_port<path_port>);

int32_t create_path_port(description &parsed, const port_kind &kind, zolt_io_port **out) noexcept {
  timeouts limits{};
  ZOLT_TRY(take_common_options(parsed, kind, &limits));
  auto *state = io_new<path_port>();
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  // Descriptor 0 is a valid one, so closed has to be -1 before anything can release this state.
  state->io.fd = -1;
  copy_text(parsed.body, state->path, sizeof state->path);
  return make_port(out, kind, state, limits);
}

}  // namespace zolt::io
