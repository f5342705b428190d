/*
 * Opens one IPv4 stream connection to loopback in the constructor and moves bytes over it until it
 * is closed. The methods share fd_, where -1 means no connection: after a failed connect, send
 * returns false and the receives return nothing. Both receive loops fix a steady-clock deadline
 * first and wait in poll for the time left, so recv runs only after poll has reported the socket.
 * closed_by_peer runs on receive_all and so consumes what it reads.
 */
#include "support/vprinter/tcp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zolt::test {

tcp_client::tcp_client(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect puts fd_ back to -1, the value connected() tests.
  if (::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) close();
}

tcp_client::~tcp_client() { close(); }

void tcp_client::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool tcp_client::send(const bytes &data) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < data.size()) {
    // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and end the test process
    // by default.
    const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

bool tcp_client::send(const std::string &text) { return send(bytes(text.begin(), text.end())); }

bytes tcp_client::receive(size_t count, std::chrono::milliseconds timeout) {
  bytes got;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (fd_ >= 0 && got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{fd_, POLLIN, 0};
    // Timeouts and interrupted waits both go back to the loop head, where the time left decides.
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    uint8_t chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, count - got.size()), 0);
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

std::string tcp_client::receive_all(std::chrono::milliseconds timeout, bool *closed) {
  std::string got;
  if (closed != nullptr) *closed = false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (fd_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    // An orderly close gives 0 and an error such as a reset gives -1; both count as closed.
    if (n <= 0) {
      if (closed != nullptr) *closed = true;
      break;
    }
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

bool tcp_client::closed_by_peer(std::chrono::milliseconds timeout) {
  bool closed = false;
  receive_all(timeout, &closed);
  return closed;
}

}  // namespace zolt::test
