// file:PATH: the command stream goes into a file (created or emptied on open); nothing ever
// answers, so reads time out.
#include <fcntl.h>

#include "clock.h"
#include "fd_port.h"
#include "port_object.h"

namespace zolt::io {

namespace {

// Returns 0 with the file created or emptied; PRT_ERR_IO_ALREADY_OPEN on an open port,
// PRT_ERR_IO_OPEN_FAILED when it cannot be written (a pipe without a reader included: the open
// never waits for one).
int32_t file_open(zolt_io_port *port) noexcept {
  path_port *state = state_of<path_port>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->io.fd >= 0) return PRT_ERR_IO_ALREADY_OPEN;
  const int fd = ::open(state->path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return PRT_ERR_IO_OPEN_FAILED;
  state->io.type = type_of_fd(fd);
  state->io.fd = fd;
  return PRT_OK;
}

// Nothing is ever read back: waits the read timeout, then PRT_ERR_IO_READ_TIMEOUT.
int32_t file_read(zolt_io_port *port, uint8_t *, uint32_t, uint32_t, uint32_t *got) noexcept {
  const fd_port *io = fd_port_of(port);
  if (io == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (got != nullptr) *got = 0;
  if (io->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  sleep_until(deadline_after_ms(io->limits.read_ms));
  return PRT_ERR_IO_READ_TIMEOUT;
}

// Never waits: always 0 bytes.
int32_t file_read_nowait(zolt_io_port *port, uint8_t *, uint32_t, uint32_t, uint32_t *got) noexcept {
  const fd_port *io = fd_port_of(port);
  if (io == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (got != nullptr) *got = 0;
  return io->fd < 0 ? PRT_ERR_IO_NOT_OPEN : PRT_OK;
}

const zolt_io_methods file_methods = {
    .open = file_open,
    // Closes the file; what was written stays in it.
    .close = fd_port_close,
    // Appends every byte to the file or fails with PRT_ERR_IO_WRITE_FAILED (disk full, ...).
    .write = fd_port_write,
    .read = file_read,
    .read_nowait = file_read_nowait,
};

}  // namespace

int32_t create_file_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.starts_with("///")) parsed.body = parsed.body.after(2);  // file:///tmp/x
  if (parsed.body.length == 0) return PRT_ERR_IO_SETTING;
  if (parsed.body.length > path_max) return PRT_ERR_IO_NAME_TOO_LONG;
  return create_path_port(parsed, &file_methods, out);
}

}  // namespace zolt::io
