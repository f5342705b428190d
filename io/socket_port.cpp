// socket://HOST[:PORT] and tcp://HOST[:PORT]: raw TCP to a network printer, port 9100 by default.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "allocation.h"
#include "clock.h"
#include "fd_port.h"

namespace zolt::io {

namespace {

constexpr uint32_t default_tcp_port = 9100;

struct socket_state {
  fd_port io;
  char host[name_max + 1];
  char service[8];  // the port number as text, for getaddrinfo
};
static_assert(starts_with_fd_port<socket_state>);

// Tries one address until the deadline; the connected descriptor, or -1.
int connect_one(const addrinfo &address, int64_t deadline) noexcept {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) {
      ::close(fd);
      return -1;
    }
    // The kernel would retry its SYNs for minutes; the connect timeout cuts that short.
    const int ready = wait_for_fd(fd, POLLOUT, deadline);
    int error = 0;
    socklen_t length = sizeof error;
    if (ready <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      ::close(fd);
      return -1;
    }
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// PRT_ERR_IO_NETWORK when no address of the host accepts within the connect timeout (name
// resolution is bounded by the resolver's own timeouts).
int32_t socket_open(void *opaque, const timeouts &limits) noexcept {
  auto *state = static_cast<socket_state *>(opaque);
  const int64_t deadline = deadline_after_ms(limits.connect_ms);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  addrinfo *found = nullptr;
  int resolved = ::getaddrinfo(state->host, state->service, &hints, &found);
  if (resolved == EAI_NONAME || resolved == EAI_ADDRFAMILY) {
    // AI_ADDRCONFIG hides loopback-only hosts on machines without another address.
    hints.ai_flags = AI_NUMERICSERV;
    resolved = ::getaddrinfo(state->host, state->service, &hints, &found);
  }
  if (resolved != 0) return ZOLT_FAIL(PRT_ERR_IO_NETWORK);
  for (const addrinfo *address = found; address != nullptr && state->io.fd < 0; address = address->ai_next) {
    if (now_ns() >= deadline) break;
    state->io.fd = connect_one(*address, deadline);
  }
  ::freeaddrinfo(found);
  return state->io.fd >= 0 ? PRT_OK : ZOLT_FAIL(PRT_ERR_IO_NETWORK);
}

const port_kind socket_kind = {
    .open = socket_open,
    // Drops the connection; never blocks.
    .close = fd_port_close,
    // PRT_ERR_IO_WRITE_TIMEOUT when the peer takes nothing for the write timeout,
    // PRT_ERR_IO_WRITE_FAILED when it is gone (never SIGPIPE). The data stays the caller's.
    .write = fd_port_write,
    // PRT_ERR_IO_READ_FAILED at once when the peer closed.
    .receive = fd_port_receive,
    .release = release_fd_port,
    .connects = true,
};

// Splits "//HOST[:PORT]"; an IPv6 address always in brackets ("//[::1]:9100", "//[::1]").
int32_t parse_authority(text_span body, socket_state *state) noexcept {
  if (!body.starts_with("//")) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  text_span rest = body.after(2);
  text_span host{rest.text, rest.length};
  text_span port_text{nullptr, 0};
  if (rest.length > 0 && rest.text[0] == '[') {
    const char *close = static_cast<const char *>(std::memchr(rest.text, ']', rest.length));
    if (close == nullptr) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    host = text_span{rest.text + 1, static_cast<size_t>(close - rest.text) - 1};
    const text_span after{close + 1, rest.length - static_cast<size_t>(close + 1 - rest.text)};
    if (after.length > 0) {
      if (after.text[0] != ':') return ZOLT_FAIL(PRT_ERR_IO_SETTING);
      port_text = after.after(1);
      if (port_text.length == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    }
  } else {
    const char *colon = static_cast<const char *>(std::memchr(rest.text, ':', rest.length));
    if (colon != nullptr) {
      host = text_span{rest.text, static_cast<size_t>(colon - rest.text)};
      port_text = text_span{colon + 1, rest.length - host.length - 1};
      // An IPv6 address goes in brackets; "h:9100:1" is no host and port.
      if (port_text.length == 0 || std::memchr(port_text.text, ':', port_text.length) != nullptr) {
        return ZOLT_FAIL(PRT_ERR_IO_SETTING);
      }
    }
  }
  if (host.length == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (host.length > name_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
  for (size_t i = 0; i < host.length; ++i) {
    const char c = host.text[i];
    if (c == '/' || c == '@' || c == ' ' || static_cast<unsigned char>(c) < 0x21) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  }
  uint32_t number = default_tcp_port;
  if (port_text.text != nullptr && !parse_decimal(port_text, 1, 65535, &number)) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  copy_text(host, state->host, sizeof state->host);
  char digits[8] = {};
  int at = 7;
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  std::memcpy(state->service, digits + at, sizeof digits - static_cast<size_t>(at));
  return PRT_OK;
}

}  // namespace

int32_t create_socket_port(description &parsed, zolt_io_port **out) noexcept {
  socket_state probe{};
  probe.io.fd = -1;
  probe.io.type = fd_type::socket;
  timeouts limits{};
  ZOLT_TRY(parse_authority(parsed.body, &probe));
  ZOLT_TRY(take_common_options(parsed, socket_kind, &limits));
  auto *state = io_new<socket_state>();
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  *state = probe;
  return make_port(out, socket_kind, state, limits);
}

}  // namespace zolt::io
