// serial:DEVICE?baud=...+bits=...+parity=...+stop=...+flow=...: a termios line in raw mode, so that
// every byte value passes unchanged both ways.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "allocation.h"
#include "clock.h"
#include "fd_port.h"
#include "serial_port.h"

namespace zolt::io {

namespace {

enum class flow_control : uint8_t { none, soft, hard, dtrdsr };
enum class parity_mode : uint8_t { none, even, odd };

struct serial_state {
  fd_port io;
  char path[path_max + 1];
  speed_t speed;
  uint32_t bits;
  uint32_t stop_bits;
  parity_mode parity;
  flow_control flow;
};
static_assert(starts_with_fd_port<serial_state>);

struct baud_row {
  uint32_t rate;
  speed_t speed;
};

constexpr baud_row baud_rates[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// DSR low means the printer asks us to wait. A line without modem-control lines holds nothing back.
bool dsr_allows_sending(int fd) noexcept {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return true;
  return (lines & TIOCM_DSR) != 0;
}

const write_gate dsr_gate = {.may_send = dsr_allows_sending};

void apply_settings(const serial_state &state, termios *line) noexcept {
  ::cfmakeraw(line);
  line->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  line->c_cflag |= CLOCAL | CREAD;
  switch (state.bits) {
    case 5: line->c_cflag |= CS5; break;
    case 6: line->c_cflag |= CS6; break;
    case 7: line->c_cflag |= CS7; break;
    default: line->c_cflag |= CS8; break;
  }
  if (state.parity != parity_mode::none) line->c_cflag |= PARENB;
  if (state.parity == parity_mode::odd) line->c_cflag |= PARODD;
  if (state.stop_bits == 2) line->c_cflag |= CSTOPB;
  line->c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (state.flow == flow_control::soft) line->c_iflag |= IXON | IXOFF;
  if (state.flow == flow_control::hard) line->c_cflag |= CRTSCTS;
  line->c_cc[VMIN] = 1;
  line->c_cc[VTIME] = 0;
}

// PRT_ERR_IO_OPEN_FAILED when the device cannot be opened, PRT_ERR_IO_GET_ATTRIBUTES when it is no
// terminal, PRT_ERR_IO_BAUD_RATE when the line does not take the rate, PRT_ERR_IO_SET_ATTRIBUTES
// when it refuses the other settings. Never blocks (no carrier wait).
int32_t serial_open(void *opaque, const timeouts &) noexcept {
  auto *state = static_cast<serial_state *>(opaque);
  const int fd = ::open(state->path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ZOLT_FAIL(PRT_ERR_IO_OPEN_FAILED);
  termios line{};
  if (::tcgetattr(fd, &line) != 0) {
    ::close(fd);
    return ZOLT_FAIL(PRT_ERR_IO_GET_ATTRIBUTES);
  }
  apply_settings(*state, &line);
  if (::cfsetispeed(&line, state->speed) != 0 || ::cfsetospeed(&line, state->speed) != 0) {
    ::close(fd);
    return ZOLT_FAIL(PRT_ERR_IO_BAUD_RATE);
  }
  if (::tcsetattr(fd, TCSANOW, &line) != 0) {
    ::close(fd);
    return ZOLT_FAIL(errno == EINVAL ? PRT_ERR_IO_BAUD_RATE : PRT_ERR_IO_SET_ATTRIBUTES);
  }
  // tcsetattr succeeds when any one setting was taken; read back what the line kept.
  termios applied{};
  if (::tcgetattr(fd, &applied) != 0 || ::cfgetospeed(&applied) != state->speed) {
    ::close(fd);
    return ZOLT_FAIL(PRT_ERR_IO_BAUD_RATE);
  }
  if (state->flow == flow_control::dtrdsr) {
    const int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);  // lines without modem control ignore this
  }
  ::tcflush(fd, TCIFLUSH);  // bytes from before the open belong to nobody
  state->io.fd = fd;
  return PRT_OK;
}

// Closes the line after waiting, at most the write timeout, for queued output to leave; what is
// still queued then is dropped so that close cannot hang on a stopped line.
void serial_close(void *state, const timeouts &limits) noexcept {
  const fd_port &io = fd_port_of(state);
  const int64_t deadline = deadline_after_ms(limits.write_ms);
  int queued = 0;
  while (::ioctl(io.fd, TIOCOUTQ, &queued) == 0 && queued > 0 && now_ns() < deadline) {
    sleep_until(now_ns() + 2 * 1000000);
  }
  if (queued > 0) ::tcflush(io.fd, TCOFLUSH);
  fd_port_close(state, limits);
}

// PRT_ERR_IO_WRITE_TIMEOUT when the line (or its flow control) takes nothing for the write
// timeout, PRT_ERR_IO_WRITE_FAILED when it fails. A failed write takes back what still waits in the
// driver's output queue, so that *written counts only bytes that left (the caller sends the rest
// again, and nothing twice).
int32_t serial_write(void *state, const uint8_t *data, uint32_t count, uint32_t *written,
                     const timeouts &limits) noexcept {
  const int32_t result = fd_port_write(state, data, count, written, limits);
  const fd_port &io = fd_port_of(state);
  int queued = 0;
  if (result != PRT_OK && *written > 0 && ::ioctl(io.fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
    ::tcflush(io.fd, TCOFLUSH);
    *written -= static_cast<uint32_t>(queued) < *written ? static_cast<uint32_t>(queued) : *written;
  }
  return result;
}

void release_serial(void *opaque, bool) noexcept {
  auto *state = static_cast<serial_state *>(opaque);
  if (state->io.fd >= 0) {
    // Destroy never waits for the line: output still queued in the driver is dropped. (A pty
    // reports nothing queued; flushing it would drop bytes its other side has not read yet.)
    int queued = 0;
    if (::ioctl(state->io.fd, TIOCOUTQ, &queued) == 0 && queued > 0) ::tcflush(state->io.fd, TCOFLUSH);
    ::close(state->io.fd);
  }
  io_release(state);
}

const port_kind serial_kind = {
    .open = serial_open,
    .close = serial_close,
    .write = serial_write,
    // PRT_ERR_IO_READ_FAILED at once when the line hung up.
    .receive = fd_port_receive,
    .release = release_serial,
    .connects = false,
};

int32_t take_line_settings(description &parsed, serial_state *state) noexcept {
  if (const text_span *baud = take_option(parsed, "baud")) {
    uint32_t rate = 0;
    bool known = false;
    if (parse_decimal(*baud, 1, UINT32_MAX, &rate)) {
      for (const baud_row &row : baud_rates) {
        if (row.rate == rate) {
          state->speed = row.speed;
          known = true;
        }
      }
    }
    if (!known) return ZOLT_FAIL(PRT_ERR_IO_BAUD_RATE);
  }
  if (const text_span *flow = take_option(parsed, "flow")) {
    if (flow->equals("none")) {
      state->flow = flow_control::none;
    } else if (flow->equals("soft")) {
      state->flow = flow_control::soft;
    } else if (flow->equals("hard")) {
      state->flow = flow_control::hard;
    } else if (flow->equals("dtrdsr")) {
      state->flow = flow_control::dtrdsr;
    } else {
      return ZOLT_FAIL(PRT_ERR_IO_HANDSHAKE);
    }
  }
  if (const text_span *parity = take_option(parsed, "parity")) {
    if (parity->equals("none") || parity->equals("n")) {
      state->parity = parity_mode::none;
    } else if (parity->equals("even") || parity->equals("e")) {
      state->parity = parity_mode::even;
    } else if (parity->equals("odd") || parity->equals("o")) {
      state->parity = parity_mode::odd;
    } else {
      return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    }
  }
  if (take_number(parsed, "bits", 5, 8, &state->bits) != PRT_OK) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (take_number(parsed, "stop", 1, 2, &state->stop_bits) != PRT_OK) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  return PRT_OK;
}

}  // namespace

bool serial_line_settings(zolt_io_port *port, termios *line) noexcept {
  const port_object *object = object_of(port);
  if (object == nullptr || object->kind != &serial_kind || line == nullptr) return false;
  const auto *state = static_cast<const serial_state *>(port->state);
  apply_settings(*state, line);
  return ::cfsetispeed(line, state->speed) == 0 && ::cfsetospeed(line, state->speed) == 0;
}

int32_t create_serial_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (parsed.body.length > path_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
  serial_state probe{};
  probe.io.fd = -1;
  probe.io.type = fd_type::other;
  probe.speed = B9600;
  probe.bits = 8;
  probe.stop_bits = 1;
  copy_text(parsed.body, probe.path, sizeof probe.path);
  timeouts limits{};
  ZOLT_TRY(take_line_settings(parsed, &probe));
  ZOLT_TRY(take_common_options(parsed, serial_kind, &limits));
  probe.io.gate = probe.flow == flow_control::dtrdsr ? &dsr_gate : nullptr;
  auto *state = io_new<serial_state>();
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  *state = probe;
  return make_port(out, serial_kind, state, limits);
}

}  // namespace zolt::io
