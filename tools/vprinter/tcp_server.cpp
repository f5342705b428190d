/*
 * Serves the virtual printer's clients from one poll loop. run() accepts them, feeds what each
 * sends to a printer stream of its own, and sends the stream's answers back through the
 * connection's unsent buffer, which flush() empties as far as the socket takes it. Connections
 * belong to the thread in run(). Other threads reach it through the task list, guarded by a mutex,
 * and the stop flag; a byte in the wake pipe then ends a poll in progress. listen() has to succeed
 * before run().
 */
#include "vprinter/tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstring>

namespace zolt::vprinter {

namespace {

// Answers waiting for a client that does not read them; beyond this the connection is read no
// further until it does (and is closed at its idle limit if it never does).
constexpr size_t unsent_limit = 256u << 10;

std::string describe_address(const sockaddr_storage &address) {
  char host[INET6_ADDRSTRLEN] = {};
  uint16_t port = 0;
  if (address.ss_family == AF_INET6) {
    const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
    port = ntohs(in6.sin6_port);
    std::string text = "[";
    text += host;
    text += "]:";
    text += std::to_string(port);
    return text;
  }
  const auto &in4 = reinterpret_cast<const sockaddr_in &>(address);
  inet_ntop(AF_INET, &in4.sin_addr, host, sizeof host);
  port = ntohs(in4.sin_port);
  return std::string(host) + ":" + std::to_string(port);
}

// 60000 gives "60 s", 1500 gives "1.5 s".
std::string seconds_text(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, ms % 1000 == 0 ? "%.0f s" : "%.3g s", ms / 1000.0);
  return text;
}

}  // namespace

// Allocated on its own and owned by open_, so its address stays the same while the vector grows:
// the stream's reply writer keeps a plain pointer to it. Setting ended only marks it; run() closes
// and removes it at the end of the round.
struct tcp_server::connection {
  int fd = -1;
  std::string name;  // "connection 3 from 127.0.0.1:40112"
  std::shared_ptr<virtual_printer::stream> stream;
  bytes unsent;
  print_clock::time_point idle_deadline;
  bool ended = false;  // the peer closed, or the connection failed or timed out
};

// Takes numeric addresses only: IPv4 with 127 as its top byte, and ::1. A host name such as
// localhost gives false.
bool is_loopback_address(const std::string &address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
  return false;
}

// The pipe exists from construction so that stop() and post() can be called before run(); a
// failure is kept as -1 and reported by listen().
tcp_server::tcp_server(virtual_printer &printer) : printer_(printer) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

tcp_server::~tcp_server() {
  for (auto &c : open_) close_connection(*c);
  if (listener_ >= 0) ::close(listener_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

bool tcp_server::listen(const settings &chosen, std::string &problem) {
  settings_ = chosen;
  if (wake_[0] < 0) {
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
  listener_ = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
  const int yes = 1;
  if (listener_ < 0 || ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      ::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listener_, 16) != 0) {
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
  stop_requested_ = true;
  const char byte = 's';
  if (wake_[1] >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
  }
}

// The task list and finished_ change under one lock, so a task is either queued for a run_tasks()
// still to come or run right here, not lost between the two.
void tcp_server::post(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_mutex_);
    if (!finished_) {
      tasks_.push_back(std::move(task));
      // A moved-from std::function may still hold something; the test below needs it empty.
      task = nullptr;
    }
  }
  if (task) {
    task();  // nobody serves any more: this thread is the only one left
    return;
  }
  const char byte = 'p';
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
}

void tcp_server::call(const std::function<void()> &task) {
  std::mutex done_mutex;
  std::condition_variable done_changed;
  bool done = false;
  post([&] {
    task();
    std::lock_guard lock(done_mutex);
    done = true;
    done_changed.notify_all();
  });
  // Locked only after post(), which may run the task on this very thread and lock the same mutex
  // there.
  std::unique_lock lock(done_mutex);
  done_changed.wait(lock, [&] { return done; });
}

void tcp_server::watch(int fd, std::function<bool()> readable) { watched_.push_back({fd, std::move(readable)}); }

void tcp_server::run_tasks() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(tasks_mutex_);
    due.swap(tasks_);
  }
  // Run without the lock, so that a task may itself call post(); what it adds while the loop
  // serves waits for the next round.
  for (auto &task : due) task();
}

void tcp_server::accept_all() {
  while (static_cast<int>(open_.size()) < settings_.max_connections) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;  // EAGAIN: none left; anything else: that client is gone
    auto c = std::make_unique<connection>();
    c->fd = fd;
    c->name = "connection " + std::to_string(++connections_) + " from " + describe_address(peer);
    c->idle_deadline = print_clock::now() + std::chrono::milliseconds(settings_.idle_timeout_ms);
    connection *raw = c.get();
    // close() on the stream drops this writer, and close_connection() calls it before the
    // connection is destroyed, so raw is not used afterwards.
    c->stream = printer_.open(c->name, [this, raw](std::span<const uint8_t> reply) {
      raw->unsent.insert(raw->unsent.end(), reply.begin(), reply.end());
      flush(*raw);
    });
    open_.push_back(std::move(c));
  }
}

// Called with each answer and again on POLLOUT. What the socket does not take stays in unsent;
// sending counts as activity and moves the idle limit on. Once the connection has ended, answers
// are discarded.
void tcp_server::flush(connection &c) {
  size_t sent = 0;
  while (sent < c.unsent.size() && !c.ended) {
    const ssize_t n = ::send(c.fd, c.unsent.data() + sent, c.unsent.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      c.ended = true;  // the reader is gone; its answers go nowhere
      break;
    }
    sent += static_cast<size_t>(n);
  }
  if (sent > 0) {
    c.unsent.erase(c.unsent.begin(), c.unsent.begin() + static_cast<std::ptrdiff_t>(sent));
    c.idle_deadline = print_clock::now() + std::chrono::milliseconds(settings_.idle_timeout_ms);
  }
  if (c.ended) c.unsent.clear();
}

// One read of at most 64 KiB per round, so a busy client cannot keep the others waiting. A read of
// 0 bytes means the peer has finished sending.
void tcp_server::read_from(connection &c) {
  uint8_t chunk[65536];
  const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    c.ended = true;
    return;
  }
  c.idle_deadline = print_clock::now() + std::chrono::milliseconds(settings_.idle_timeout_ms);
  c.stream->feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
  if (c.stream->dropped()) c.ended = true;
}

// The stream closes while the socket is still open, because its last answers go out through
// flush(). Anything the socket does not take then is lost.
void tcp_server::close_connection(connection &c) {
  if (c.stream) {
    c.stream->close();
    c.stream.reset();
  }
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
}

void tcp_server::run() {
  std::vector<pollfd> waits;
  while (!stop_requested_) {
    run_tasks();
    printer_.run_due();
    if (settings_.once && closed_ > 0 && printer_.printing_done()) break;

    const auto now = print_clock::now();
    std::optional<print_clock::time_point> wake_at = printer_.next_due();
    waits.clear();
    waits.push_back({wake_[0], POLLIN, 0});
    for (const watched &w : watched_) waits.push_back({w.fd, POLLIN, 0});
    // Order in waits: wake pipe, watched descriptors, listener if there is room, connections. With
    // two watched the listener is at 3 and connections start at 4; when full, both indices are 3
    // and the listener is left out.
    const size_t first_listener = waits.size();
    if (static_cast<int>(open_.size()) < settings_.max_connections) waits.push_back({listener_, POLLIN, 0});
    const size_t first_connection = waits.size();
    const size_t polled = open_.size();  // accept_all adds behind these
    for (auto &c : open_) {
      const bool paused = !c->stream->wants_input();
      // A connection waiting for the printer is not idle: the printer keeps it waiting.
      if (paused || settings_.idle_timeout_ms <= 0) c->idle_deadline = now + std::chrono::milliseconds(settings_.idle_timeout_ms);
      else if (!wake_at || c->idle_deadline < *wake_at) wake_at = c->idle_deadline;
      short events = 0;
      if (!paused && c->unsent.size() < unsent_limit) events |= POLLIN;
      if (!c->unsent.empty()) events |= POLLOUT;
      // fd -1 is skipped by poll: a paused connection that hung up would otherwise wake it at once.
      waits.push_back({events == 0 ? -1 : c->fd, events, 0});
    }
    int timeout = -1;
    if (wake_at) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake_at - now).count();
      // Rounded up so as not to wake just before the moment, and cut to a minute so that it fits
      // an int; the next round works out the rest.
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    }
    if (::poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR) break;

    if (waits[0].revents != 0) {
      char drained[64];
      while (::read(wake_[0], drained, sizeof drained) > 0) {
      }
    }
    for (size_t i = 0; i < watched_.size(); ++i) {
      // A finished channel keeps its place with fd -1, which poll skips, so the indices stay
      // matched.
      if (waits[1 + i].revents != 0 && !watched_[i].readable()) watched_[i].fd = -1;
    }
    if (first_listener < first_connection && waits[first_listener].revents != 0) accept_all();
    const auto after = print_clock::now();
    for (size_t i = 0; i < polled; ++i) {
      connection &c = *open_[i];
      const short revents = waits[first_connection + i].revents;
      if (revents & POLLOUT) flush(c);
      if (revents & (POLLIN | POLLHUP | POLLERR)) read_from(c);
      if (!c.ended && settings_.idle_timeout_ms > 0 && after >= c.idle_deadline) {
        c.ended = true;
        if (on_notice) on_notice(c.name + ": closed after " + seconds_text(settings_.idle_timeout_ms) + " without a byte");
      }
    }
    // Removed in a pass of its own: erasing in the loop above would shift open_ against waits.
    for (auto it = open_.begin(); it != open_.end();) {
      if (!(*it)->ended) {
        ++it;
        continue;
      }
      close_connection(**it);
      it = open_.erase(it);
      ++closed_;
      if (after_connection) after_connection();
    }
  }
  for (auto &c : open_) {
    close_connection(*c);
    if (after_connection) after_connection();
  }
  open_.clear();
  printer_.finish();
  {
    std::lock_guard lock(tasks_mutex_);
    // Set before the last run_tasks(): the other way round, a task posted between the two would
    // never run, and call() would wait for ever.
    finished_ = true;
  }
  run_tasks();
}

}  // namespace zolt::vprinter
