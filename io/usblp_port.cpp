// usb:/dev/usb/lp0: the kernel's USB printer-class device file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fd_port.h"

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

// PRT_ERR_USB_NOT_FOUND when no such device exists, PRT_ERR_USB_BUSY when another program holds
// it, PRT_ERR_USB_PATH when the path names something that is not a device, PRT_ERR_IO_OPEN_FAILED
// otherwise.
int32_t usblp_open(void *opaque, const timeouts &) noexcept {
  auto *state = static_cast<path_port *>(opaque);
  const int fd = ::open(state->path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENODEV || errno == ENXIO) return ZOLT_FAIL(PRT_ERR_USB_NOT_FOUND);
    if (errno == EBUSY) return ZOLT_FAIL(PRT_ERR_USB_BUSY);
    return ZOLT_FAIL(PRT_ERR_IO_OPEN_FAILED);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);
    return ZOLT_FAIL(PRT_ERR_USB_PATH);
  }
  state->io.type = type_of_fd(fd);
  state->io.fd = fd;
  return PRT_OK;
}

const port_kind usblp_kind = {
    .open = usblp_open,
    .close = fd_port_close,
    // PRT_ERR_IO_WRITE_TIMEOUT when the printer takes nothing for the write timeout (out of paper,
    // offline), PRT_ERR_IO_WRITE_FAILED when it is gone.
    .write = fd_port_write,
    .receive = fd_port_receive,
    .release = release_fd_port,
    .connects = false,
};

}  // namespace

int32_t create_usblp_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length > path_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
  if (!device_path(parsed.body)) return ZOLT_FAIL(PRT_ERR_USB_PATH);
  return create_path_port(parsed, usblp_kind, out);
}

}  // namespace zolt::io
