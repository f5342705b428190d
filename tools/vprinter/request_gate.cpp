/*
 * Holds new HTTP connections on a thread of its own until their headers are complete, then passes
 * the socket to a callback. start() opens the listener and the wake pipe and starts run(), which
 * polls both together with the waiting connections; stop() wakes that thread, joins it and closes
 * the descriptors. run() only peeks at the bytes, so the receiver of the socket reads the request
 * from its start. The limits and the callback are stored before the thread starts, which is why it
 * reads them without a lock.
 */
#include "vprinter/request_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

namespace zolt::vprinter {

namespace {

using gate_clock = std::chrono::steady_clock;

// A connection whose headers are not complete yet. The deadline is set once, at accept, and bytes
// that arrive do not move it.
struct waiting {
  int fd;
  sockaddr_storage peer;
  socklen_t peer_length;
  gate_clock::time_point deadline;
};

// The answer, then what the sender has sent so far is read away: closing on unread bytes would reset
// the connection and could take the answer with it.
void refuse(int fd, std::string_view answer) {
  [[maybe_unused]] const ssize_t n = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(fd, SHUT_WR);
  char away[4096];
  // At most 64 reads of 4096 bytes (256 KiB), none of them blocking, so a sender that keeps
  // sending cannot hold the gate's only thread.
  for (int i = 0; i < 64 && ::recv(fd, away, sizeof away, MSG_DONTWAIT) > 0; ++i) {
  }
  ::close(fd);
}

constexpr std::string_view too_slow =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view too_large =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

}  // namespace

request_gate::~request_gate() { stop(); }

bool request_gate::start(const std::string &address, uint16_t port, const limits &chosen, hand_on handed,
                         std::string &problem) {
  limits_ = chosen;
  hand_on_ = std::move(handed);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo *found = nullptr;
  const std::string service = std::to_string(port);
  if (const int error = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found); error != 0) {
    problem = "--web: address " + address + ": " + ::gai_strerror(error);
    return false;
  }
  listener_ = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
  const int yes = 1;
  const bool listening = listener_ >= 0 && ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                         ::bind(listener_, found->ai_addr, found->ai_addrlen) == 0 && ::listen(listener_, 16) == 0;
  ::freeaddrinfo(found);
  if (!listening || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    problem = "--web: cannot listen on " + address + ":" + service + ": " + std::strerror(errno);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr *>(&bound), &length);
  // With port 0 the system picks the port, so the real one is read back from the socket.
  port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 &>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in &>(bound).sin_port);
  thread_ = std::thread([this] { run(); });
  return true;
}

// The join comes before the closing because run() still polls these descriptors. A second call
// does nothing: the thread is no longer joinable and the descriptors are -1.
void request_gate::stop() {
  if (thread_.joinable()) {
    const char byte = 's';
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    thread_.join();
  }
  for (int &fd : {std::ref(listener_), std::ref(wake_[0]), std::ref(wake_[1])}) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void request_gate::run() {
  std::vector<waiting> pending;
  std::vector<pollfd> waits;
  // One byte more than allowed, so that a peek can show that the limit was passed.
  std::vector<char> peeked(limits_.header_bytes + 1);
  for (;;) {
    const auto now = gate_clock::now();
    waits.clear();
    waits.push_back({wake_[0], POLLIN, 0});
    // poll skips a negative descriptor: at the limit nothing is accepted, and the waiting
    // connections still begin at index 2.
    waits.push_back({pending.size() < limits_.connections ? listener_ : -1, POLLIN, 0});
    int timeout = -1;
    for (const waiting &w : pending) {
      waits.push_back({w.fd, POLLIN, 0});
      // Rounded up: 1.2 ms left waits 2 ms, where rounding down would wake before the deadline and
      // spin.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(w.deadline - now).count();
      timeout = timeout < 0 ? static_cast<int>(std::max<long long>(left, 0)) : std::min(timeout, static_cast<int>(std::max<long long>(left, 0)));
    }
    if (::poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR) break;
    if (waits[0].revents != 0) break;
    const auto after = gate_clock::now();
    std::vector<waiting> still;
    for (size_t i = 0; i < pending.size(); ++i) {
      waiting &w = pending[i];
      if (waits[2 + i].revents != 0) {
        const ssize_t n = ::recv(w.fd, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
          ::close(w.fd);  // the sender left
          continue;
        }
        const std::string_view have(peeked.data(), n > 0 ? static_cast<size_t>(n) : 0);
        // Looked for before the size is judged: a body that follows short headers can fill the
        // buffer too.
        if (have.find("\r\n\r\n") != std::string_view::npos) {
          const int lowest = 1;
          ::setsockopt(w.fd, SOL_SOCKET, SO_RCVLOWAT, &lowest, sizeof lowest);
          // From here the descriptor belongs to the callback; the gate neither keeps nor closes
          // it.
          hand_on_(w.fd, reinterpret_cast<const sockaddr *>(&w.peer), w.peer_length);
          continue;
        }
        if (have.size() > limits_.header_bytes) {
          refuse(w.fd, too_large);
          continue;
        }
        // Readable again only once more than what is in arrives: poll would wake at once otherwise.
        const int more = static_cast<int>(have.size()) + 1;
        ::setsockopt(w.fd, SOL_SOCKET, SO_RCVLOWAT, &more, sizeof more);
      }
      if (after >= w.deadline) {
        refuse(w.fd, too_slow);
        continue;
      }
      still.push_back(w);
    }
    pending.swap(still);
    if (waits[1].revents != 0) {
      for (;;) {
        waiting w{};
        w.peer_length = sizeof w.peer;
        w.fd = ::accept4(listener_, reinterpret_cast<sockaddr *>(&w.peer), &w.peer_length, SOCK_CLOEXEC);
        if (w.fd < 0) break;
        w.deadline = after + std::chrono::milliseconds(limits_.header_ms);
        pending.push_back(w);
        if (pending.size() >= limits_.connections) break;
      }
    }
  }
  // Connections still waiting when the gate stops are closed without an answer.
  for (const waiting &w : pending) ::close(w.fd);
}

}  // namespace zolt::vprinter
