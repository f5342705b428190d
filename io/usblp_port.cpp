// usb:/dev/usb/lp0: the kernel's USB printer-class device file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fd_port.h"
#include "port_object.h"

namespace zolt::io {

namespace {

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
  path_port *state = state_of<path_port>(port);
  if (state == nullptr) return PRT_ERR_IO_INVALID_HANDLE;
  if (state->io.fd >= 0) return PRT_ERR_IO_ALREADY_OPEN;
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
  state->io.type = type_of_fd(fd);
  state->io.fd = fd;
  return PRT_OK;
}

const zolt_io_methods usblp_methods = {
    .open = usblp_open,
    // Closes the device; never blocks.
    .close = fd_port_close,
    // Hands every byte to the device or fails: PRT_ERR_IO_WRITE_TIMEOUT when the printer takes
    // nothing for the write timeout (out of paper, offline), PRT_ERR_IO_WRITE_FAILED when it is gone.
    .write = fd_port_write,
    // Waits up to the read timeout for at least one byte from the printer.
    .read = fd_port_read,
    // Never waits: whatever has arrived, possibly nothing.
    .read_nowait = fd_port_read_nowait,
};

}  // namespace

int32_t create_usblp_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length > path_max) return PRT_ERR_IO_NAME_TOO_LONG;
  if (!device_path(parsed.body)) return PRT_ERR_USB_PATH;
  return create_path_port(parsed, &usblp_methods, out);
}

}  // namespace zolt::io
