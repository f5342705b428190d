// file:PATH: the command stream goes into a file (created or emptied on open); nothing ever
// answers, so reads time out.
#include <fcntl.h>

#include "fd_port.h"

namespace zolt::io {

namespace {

// PRT_ERR_IO_OPEN_FAILED when the file cannot be written (a pipe without a reader included: the
// open never waits for one).
int32_t file_open(void *opaque, const timeouts &) noexcept {
  auto *state = static_cast<path_port *>(opaque);
  const int fd = ::open(state->path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return ZOLT_FAIL(PRT_ERR_IO_OPEN_FAILED);
  state->io.type = type_of_fd(fd);
  state->io.fd = fd;
  return PRT_OK;
}

const port_kind file_kind = {
    .open = file_open,
    // Closes the file; what was written stays in it.
    .close = fd_port_close,
    // Appends every byte to the file or fails with PRT_ERR_IO_WRITE_FAILED (disk full, ...).
    .write = fd_port_write,
    .receive = receive_nothing,
    .release = release_fd_port,
    .connects = false,
};

}  // namespace

int32_t create_file_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.starts_with("///")) parsed.body = parsed.body.after(2);  // file:///tmp/x
  if (parsed.body.length == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (parsed.body.length > path_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
  return create_path_port(parsed, file_kind, out);
}

}  // namespace zolt::io
