// file:PATH: the command stream goes into a file (created or emptied on open); nothing ever
// answers, so reads time out.
#include <fcntl.h>
#include <unistd.h>

#include "allocation.h"
#include "clock.h"
#include "fd_stream.h"
#include "port_object.h"

namespace zolt_io {

namespace {

struct file_state {
  char path[path_max + 1];
  timeouts limits;
  fd_type type;
  int fd;  // -1 while closed
};

// Returns 0 with the file created or emptied; PRT_ERR_IO_ALREADY_OPEN on an open port,
// PRT_ERR_IO_OPEN_FAILED when it cannot be written (a pipe without a reader included: the open
// never waits for one).
int32_t file_open(zolt_io_port *port) noexcept {
  file_state *state = state_of<file_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd >= 0) return PRT_ERR_IO_ALREADY_OPEN;
  const int fd = ::open(state->path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return PRT_ERR_IO_OPEN_FAILED;
  state->type = type_of_fd(fd);
  state->fd = fd;
  return PRT_OK;
}

// Closes the file; what was written stays in it.
int32_t file_close(zolt_io_port *port) noexcept {
  file_state *state = state_of<file_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  ::close(state->fd);
  state->fd = -1;
  return PRT_OK;
}

// Appends every byte to the file or fails with PRT_ERR_IO_WRITE_FAILED (disk full, ...).
int32_t file_write(zolt_io_port *port, const uint8_t *data, uint32_t, uint32_t count, uint32_t *written) noexcept {
  file_state *state = state_of<file_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  return fd_write_all(state->fd, state->type, data, count, written, state->limits.write_ms, nullptr);
}

// Nothing is ever read back: waits the read timeout, then PRT_ERR_IO_READ_TIMEOUT.
int32_t file_read(zolt_io_port *port, uint8_t *, uint32_t, uint32_t, uint32_t *got) noexcept {
  file_state *state = state_of<file_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (got != nullptr) *got = 0;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  sleep_until(deadline_after_ms(state->limits.read_ms));
  return PRT_ERR_IO_READ_TIMEOUT;
}

// Never waits: always 0 bytes.
int32_t file_read_nowait(zolt_io_port *port, uint8_t *, uint32_t, uint32_t, uint32_t *got) noexcept {
  file_state *state = state_of<file_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (got != nullptr) *got = 0;
  return state->fd < 0 ? PRT_ERR_IO_NOT_OPEN : PRT_OK;
}

const zolt_io_methods file_methods = {
    .open = file_open,
    .close = file_close,
    .write = file_write,
    .read = file_read,
    .read_nowait = file_read_nowait,
};

void release_file(void *opaque) noexcept {
  auto *state = static_cast<file_state *>(opaque);
  if (state->fd >= 0) ::close(state->fd);
  io_release(state);
}

}  // namespace

int32_t create_file_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.starts_with("///")) parsed.body = parsed.body.after(2);  // file:///tmp/x
  if (parsed.body.length == 0) return PRT_ERR_IO_SETTING;
  if (parsed.body.length > path_max) return PRT_ERR_IO_NAME_TOO_LONG;
  auto *state = io_new<file_state>();
  if (state == nullptr) return PRT_ERR_NO_MEMORY;
  state->fd = -1;
  state->limits = timeouts{};
  copy_text(parsed.body, state->path, sizeof state->path);
  int32_t result = take_timeouts(parsed, false, &state->limits);
  if (result == PRT_OK) result = check_all_taken(parsed);
  if (result != PRT_OK) {
    io_release(state);
    return result;
  }
  return make_port(out, &file_methods, state, release_file);
}

}  // namespace zolt_io
