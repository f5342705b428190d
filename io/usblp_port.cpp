// usb:/dev/usb/lp0: the kernel's USB printer-class device file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "allocation.h"
#include "fd_stream.h"
#include "port_object.h"

namespace zolt_io {

namespace {

struct usblp_state {
  char path[path_max + 1];
  timeouts limits;
  fd_type type;
  int fd;  // -1 while closed
};

// A device path: under /dev/ and without ".." steps that would lead out of it.
bool device_path(text_span path) noexcept {
  if (!path.starts_with("/dev/")) return false;
  for (size_t i = 0; i + 1 < path.length; ++i) {
    const bool step_start = i == 0 || path.text[i - 1] == '/';
    const bool dots = path.text[i] == '.' && path.text[i + 1] == '.';
    const bool step_end = i + 2 == path.length || path.text[i + 2] == '/';
    if (step_start && dots && step_end) return false;
  }
  return true;
}

// Returns 0 with the device open; PRT_ERR_IO_ALREADY_OPEN on an open port, PRT_ERR_USB_NOT_FOUND
// when no such device exists, PRT_ERR_USB_BUSY when another program holds it, PRT_ERR_USB_PATH
// when the path names something that is not a device, PRT_ERR_IO_OPEN_FAILED otherwise.
int32_t usblp_open(zolt_io_port *port) noexcept {
  usblp_state *state = state_of<usblp_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd >= 0) return PRT_ERR_IO_ALREADY_OPEN;
  const int fd = ::open(state->path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENODEV || errno == ENXIO) return PRT_ERR_USB_NOT_FOUND;
    if (errno == EBUSY) return PRT_ERR_USB_BUSY;
    return PRT_ERR_IO_OPEN_FAILED;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);
    return PRT_ERR_USB_PATH;
  }
  state->type = type_of_fd(fd);
  state->fd = fd;
  return PRT_OK;
}

// Closes the device; never blocks.
int32_t usblp_close(zolt_io_port *port) noexcept {
  usblp_state *state = state_of<usblp_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  ::close(state->fd);
  state->fd = -1;
  return PRT_OK;
}

// Hands every byte to the device or fails: PRT_ERR_IO_WRITE_TIMEOUT when the printer takes nothing
// for the write timeout (out of paper, offline), PRT_ERR_IO_WRITE_FAILED when it is gone.
int32_t usblp_write(zolt_io_port *port, const uint8_t *data, uint32_t, uint32_t count, uint32_t *written) noexcept {
  usblp_state *state = state_of<usblp_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  return fd_write_all(state->fd, state->type, data, count, written, state->limits.write_ms, nullptr);
}

// Waits up to the read timeout for at least one byte from the printer.
int32_t usblp_read(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  usblp_state *state = state_of<usblp_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  return fd_read(state->fd, state->type, buffer, size, got, state->limits.read_ms);
}

// Never waits: whatever has arrived, possibly nothing.
int32_t usblp_read_nowait(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  usblp_state *state = state_of<usblp_state>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->fd < 0) return PRT_ERR_IO_NOT_OPEN;
  return fd_read_nowait(state->fd, state->type, buffer, size, got);
}

const zolt_io_methods usblp_methods = {
    .open = usblp_open,
    .close = usblp_close,
    .write = usblp_write,
    .read = usblp_read,
    .read_nowait = usblp_read_nowait,
};

void release_usblp(void *opaque) noexcept {
  auto *state = static_cast<usblp_state *>(opaque);
  if (state->fd >= 0) ::close(state->fd);
  io_release(state);
}

}  // namespace

int32_t create_usblp_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length > path_max) return PRT_ERR_IO_NAME_TOO_LONG;
  if (!device_path(parsed.body)) return PRT_ERR_USB_PATH;
  auto *state = io_new<usblp_state>();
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
  return make_port(out, &usblp_methods, state, release_usblp);
}

}  // namespace zolt_io
