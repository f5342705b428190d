#include "fd_port.h"

#include <unistd.h>

#include "allocation.h"
#include "port_object.h"

namespace zolt::io {

int32_t fd_port_close(zolt_io_port *port) noexcept {
  return with_open_fd(port, [](fd_port &io) {
    ::close(io.fd);
    io.fd = -1;
    return PRT_OK;
  });
}

int32_t fd_port_write(zolt_io_port *port, const uint8_t *data, uint32_t, uint32_t count, uint32_t *written) noexcept {
  return with_open_fd(port, [&](const fd_port &io) {
    return fd_write_all(io.fd, io.type, data, count, written, io.limits.write_ms, io.gate);
  });
}

int32_t fd_port_read(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  return with_open_fd(port, [&](const fd_port &io) {
    return fd_read(io.fd, io.type, buffer, size, got, io.limits.read_ms);
  });
}

int32_t fd_port_read_nowait(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  return with_open_fd(port, [&](const fd_port &io) { return fd_read_nowait(io.fd, io.type, buffer, size, got); });
}

void release_fd_port(void *state) noexcept {
  const auto *io = static_cast<const fd_port *>(state);
  if (io->fd >= 0) ::close(io->fd);
  io_release(state);
}

static_assert(starts_with_fd_port<path_port>);

int32_t create_path_port(description &parsed, const zolt_io_methods *methods, zolt_io_port **out) noexcept {
  auto *state = io_new<path_port>();
  if (state == nullptr) return PRT_ERR_NO_MEMORY;
  state->io.fd = -1;
  state->io.limits = timeouts{};
  copy_text(parsed.body, state->path, sizeof state->path);
  int32_t result = take_timeouts(parsed, false, &state->io.limits);
  if (result == PRT_OK) result = check_all_taken(parsed);
  if (result != PRT_OK) {
    io_release(state);
    return result;
  }
  return make_port(out, methods, state, release_fd_port);
}

}  // namespace zolt::io
