#include "vprinter/tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zolt::vprinter {

namespace {

std::string describe_address(const sockaddr_storage &address) {
  char host[INET6_ADDRSTRLEN] = {};
  uint16_t port = 0;
  if (address.ss_family == AF_INET6) {
    const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
    port = ntohs(in6.sin6_port);
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  const auto &in4 = reinterpret_cast<const sockaddr_in &>(address);
  inet_ntop(AF_INET, &in4.sin_addr, host, sizeof host);
  port = ntohs(in4.sin_port);
  return std::string(host) + ":" + std::to_string(port);
}

void send_all(int connection, std::span<const uint8_t> data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the sender is gone; its answer goes nowhere
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

bool is_loopback_address(const std::string &address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
  return false;
}

tcp_server::tcp_server(interpreter &printer) : printer_(printer) {}

tcp_server::~tcp_server() {
  if (listener_ >= 0) ::close(listener_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

bool tcp_server::listen(const settings &chosen, std::string &problem) {
  settings_ = chosen;
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    problem = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo *found = nullptr;
  const std::string service = std::to_string(chosen.port);
  if (const int error = ::getaddrinfo(chosen.bind.c_str(), service.c_str(), &hints, &found); error != 0) {
    problem = "address " + chosen.bind + ": " + ::gai_strerror(error);
    return false;
  }
  listener_ = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  const int yes = 1;
  if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      ::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listener_, 4) != 0) {
    problem = chosen.bind + ":" + service + ": " + std::strerror(errno);
    ::freeaddrinfo(found);
    return false;
  }
  ::freeaddrinfo(found);
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr *>(&bound), &length);
  port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 &>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in &>(bound).sin_port);
  return true;
}

std::string tcp_server::endpoint() const {
  if (settings_.bind.find(':') != std::string::npos) return "[" + settings_.bind + "]:" + std::to_string(port_);
  return settings_.bind + ":" + std::to_string(port_);
}

void tcp_server::stop() {
  const char byte = 1;
  if (wake_[1] >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
  }
}

void tcp_server::run() {
  for (;;) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if ((waits[0].revents & POLLIN) == 0) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int connection = ::accept4(listener_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
    if (connection < 0) continue;
    serve(connection, describe_address(peer));
    ::close(connection);
    if (after_connection) after_connection();
    if (settings_.once) return;
    char drained = 0;
    if (::read(wake_[0], &drained, 1) == 1) return;  // stopped while serving
  }
}

void tcp_server::serve(int connection, const std::string &peer) {
  const int number = ++connections_;
  printer_.set_reply_writer([connection](std::span<const uint8_t> reply) { send_all(connection, reply); });
  printer_.begin_stream("connection " + std::to_string(number) + " from " + peer);
  uint8_t chunk[65536];
  for (;;) {
    pollfd waits[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[1].revents != 0) break;  // stop: the wake byte stays for run() to see
    const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    printer_.feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
  }
  printer_.end_stream();
  printer_.set_reply_writer(nullptr);
}

}  // namespace zolt::vprinter
