/*
 * Runs a scripted TCP peer on one background thread. run() accepts a connection and hands it to
 * serve(), which polls the socket and a wake pipe, records incoming bytes, matches them against
 * the rules and sends queued replies when they are due. Test threads change the shared state under
 * mutex_, then write to the pipe if the thread must notice at once; changed_ reports progress back
 * to waiting tests. Positions are counted over the whole stream, including bytes already
 * forgotten. A second class only fills an accept queue and needs no thread.
 */
#include "support/loopback_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace zolt::test {

namespace {

using clock_type = std::chrono::steady_clock;

// Returns the descriptor, or -1 with nothing left open. Binding to port 0 lets the kernel pick a
// free port, which getsockname then reads back.
int listening_socket(int backlog, int receive_buffer, uint16_t *port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Set before listen, because accepted sockets take the buffer size over from the listener.
  if (receive_buffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

std::string socket_description(uint16_t port, const std::string &port_options) {
  std::string text = "socket://127.0.0.1:" + std::to_string(port);
  if (!port_options.empty()) text += "?" + port_options;
  return text;
}

// Empties the wake pipe, however many wake-ups have piled up. Its read end is non-blocking, so
// read fails instead of waiting once nothing is left.
void drain(int fd) {
  char sink[64];
  while (::read(fd, sink, sizeof sink) > 0) {
  }
}

}  // namespace

loopback_peer::loopback_peer() : loopback_peer(options{}) {}

loopback_peer::loopback_peer(const options &settings) : settings_(settings) {
  listener_ = listening_socket(8, settings_.receive_buffer, &port_);
  if (listener_ < 0 || ::pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    ADD_FAILURE() << "loopback peer: cannot listen on 127.0.0.1: " << std::strerror(errno);
    // No thread is started here; the destructor copes with that through joinable() and the -1
    // descriptors.
    return;
  }
  thread_ = std::thread([this] { run(); });
}

// The order matters: set the flag, wake the thread out of poll, join it, and only then close the
// descriptors it polls.
loopback_peer::~loopback_peer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  for (int fd : wake_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

std::string loopback_peer::description(const std::string &port_options) const {
  return socket_description(port_, port_options);
}

bytes loopback_peer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// Counts the bytes held now, so after clear_received the count starts again from 0.
bool loopback_peer::wait_for_bytes(size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
}

void loopback_peer::clear_received() {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 10 bytes received and then cleared, the base becomes 10 and the next byte still has
  // stream position 10.
  received_base_ += received_.size();
  received_.clear();
}

int loopback_peer::connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

bool loopback_peer::wait_for_connections(int n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return connections_ >= n; });
}

bool loopback_peer::connected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connected_;
}

void loopback_peer::reply_to(const bytes &request, const std::vector<piece> &reply, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The scan starts at the present end of the stream, so bytes that came before the rule was added
  // cannot trigger it.
  rules_.push_back(rule{request, reply, times > 0 ? times : -1, received_base_ + received_.size()});
}

void loopback_peer::respond_to(const bytes &prefix, size_t extra, const responder &respond, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back(rule{prefix, {}, times > 0 ? times : -1, received_base_ + received_.size(), extra, respond});
}

// Without a connection the pieces stay queued until one is served; their due times still count
// from this call.
void loopback_peer::send(const std::vector<piece> &reply) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    schedule_locked(reply, clock_type::now());
  }
  wake();
}

void loopback_peer::clear_rules() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
}

void loopback_peer::close_after(size_t n) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    has_close_limit_ = true;
    // An absolute position: with 10 bytes received in all, n = 5 closes at 15. The limit carries
    // over to a later connection if this one ends first.
    close_at_total_ = received_base_ + received_.size() + n;
  }
  wake();
}

void loopback_peer::close_now() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without a connection the request is dropped here rather than left for the next one.
    if (!connected_) return;
    close_requested_ = true;
  }
  wake();
}

void loopback_peer::pause_reading(bool paused) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
  }
  wake();
}

void loopback_peer::pause_after(size_t n) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    has_pause_limit_ = n > 0;
    pause_at_total_ = received_base_ + received_.size() + n;
    // n = 0 pauses at once; any other n also resumes a paused peer, so that it can read up to the
    // limit.
    paused_ = n == 0;
  }
  wake();
}

// The write end is non-blocking: if the pipe is full the write fails, which does no harm because
// unread bytes already wake the thread.
void loopback_peer::wake() const {
  if (wake_pipe_[1] >= 0) {
    const char signal = 1;
    (void)!::write(wake_pipe_[1], &signal, 1);
  }
}

// The caller holds mutex_. Delays add up: pieces with delays 0, 20 and 30 are due 0, 20 and 50 ms
// after start.
void loopback_peer::schedule_locked(const std::vector<piece> &reply, clock_type::time_point start) {
  clock_type::time_point due = start;
  for (const piece &part : reply) {
    due += std::chrono::milliseconds(part.delay_ms);
    outgoing_.push_back(scheduled{due, part.data});
  }
  // Replies scheduled by different rules may interleave; keep them in time order (stable).
  std::stable_sort(outgoing_.begin(), outgoing_.end(),
                   [](const scheduled &a, const scheduled &b) { return a.due < b.due; });
}

// The caller holds mutex_. Each rule keeps its own scan position, so one stretch of bytes can fire
// several rules, and a rule can fire repeatedly on one chunk. With base 10, scan_from 12 and a
// 3-byte request found at index 2, scan_from becomes 15.
void loopback_peer::match_rules_locked(clock_type::time_point now) {
  for (rule &candidate : rules_) {
    while (candidate.times_left != 0 && !candidate.request.empty()) {
      // Turns the stream position into an index into received_; max() covers a position whose
      // bytes were cleared meanwhile.
      const size_t from = std::max(candidate.scan_from, received_base_) - received_base_;
      if (from >= received_.size()) break;
      const auto found = std::search(received_.begin() + static_cast<std::ptrdiff_t>(from), received_.end(),
                                     candidate.request.begin(), candidate.request.end());
      // scan_from stays where it is, so a request split over two chunks is found when its rest
      // arrives.
      if (found == received_.end()) break;
      const size_t start = static_cast<size_t>(found - received_.begin());
      const size_t length = candidate.request.size() + candidate.extra;
      if (start + length > received_.size()) break;  // the request's data is still coming
      candidate.scan_from = received_base_ + start + length;
      if (candidate.times_left > 0) --candidate.times_left;
      if (candidate.respond) {
        const bytes request(received_.begin() + static_cast<std::ptrdiff_t>(start),
                            received_.begin() + static_cast<std::ptrdiff_t>(start + length));
        // The responder runs with mutex_ held, so it must not call those functions of the peer
        // that lock it.
        schedule_locked(candidate.respond(request), now);
      } else {
        schedule_locked(candidate.reply, now);
      }
    }
  }
}

void loopback_peer::run() {
  for (;;) {
    {
      // Checked before every wait: a wake-up may have been consumed while a connection was served.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) return;
    if (waits[1].revents != 0) drain(wake_pipe_[0]);
    if ((waits[0].revents & POLLIN) != 0) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      // Blocks until this connection ends; further clients wait in the listen backlog meanwhile.
      if (connection >= 0) serve(connection);
    }
  }
}

// Owns the descriptor and closes it on leaving. Each pass decides under the lock what to wait for,
// polls without the lock, then sends what is due and reads what came.
void loopback_peer::serve(int connection) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
    connected_ = true;
    close_requested_ = false;
  }
  changed_.notify_all();

  bool open = true;
  while (open) {
    bool want_read = false;
    bool want_write = false;
    int wait_ms = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_ || close_requested_) break;
      if (has_close_limit_ && received_base_ + received_.size() >= close_at_total_) {
        // The limit is used up, so the next connection is not closed by it.
        has_close_limit_ = false;
        break;
      }
      want_read = !paused_;
      if (!outgoing_.empty()) {
        const auto now = clock_type::now();
        if (outgoing_.front().due <= now) {
          want_write = true;
        } else {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(outgoing_.front().due - now).count();
          // The cast rounds down: 4.6 ms left gives 4, and the added 1 makes the wait 5. Without
          // it the last fraction of a millisecond would be spent in polls of 0 ms.
          wait_ms = static_cast<int>(std::min<long long>(left + 1, 60000));
        }
      }
    }
    // POLLOUT is asked for only when a piece is due; an idle socket is nearly always writable and
    // would keep poll from sleeping.
    pollfd waits[2] = {{connection, static_cast<short>((want_read ? POLLIN : 0) | (want_write ? POLLOUT : 0)), 0},
                       {wake_pipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, wait_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[1].revents != 0) drain(wake_pipe_[0]);
    if ((waits[0].revents & (POLLERR | POLLNVAL)) != 0) break;
    // poll reports a hang-up even when it is not asked for. While paused nothing would read up to
    // the end of the stream, so the loop would spin.
    if ((waits[0].revents & POLLHUP) != 0 && !want_read) break;

    if ((waits[0].revents & POLLOUT) != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      while (!outgoing_.empty() && outgoing_.front().due <= clock_type::now()) {
        bytes &data = outgoing_.front().data;
        // An empty piece sends nothing and serves only as a delay.
        if (data.empty()) {
          outgoing_.pop_front();
          continue;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
          if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) open = false;
          break;
        }
        data.erase(data.begin(), data.begin() + sent);
        // After a partial send the rest stays at the front of the queue and waits for the next
        // POLLOUT.
        if (!data.empty()) break;
        outgoing_.pop_front();
      }
    }

    if (open && (waits[0].revents & (POLLIN | POLLHUP)) != 0 && want_read) {
      uint8_t chunk[4096];
      size_t wanted = sizeof chunk;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Bytes past a pause limit stay in the kernel's buffers.
        if (has_pause_limit_) wanted = std::min(wanted, pause_at_total_ - (received_base_ + received_.size()));
      }
      const ssize_t got = ::recv(connection, chunk, wanted, MSG_DONTWAIT);
      if (got == 0) {
        open = false;
      } else if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) open = false;
      } else {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t keep = static_cast<size_t>(got);
        if (has_close_limit_) {
          const size_t total = received_base_ + received_.size();
          // With 6 bytes in all, a limit of 8 and a chunk of 5, only 2 are kept; the next pass
          // sees the limit reached and closes.
          keep = std::min(keep, close_at_total_ > total ? close_at_total_ - total : 0);
        }
        received_.insert(received_.end(), chunk, chunk + keep);
        if (has_pause_limit_ && received_base_ + received_.size() >= pause_at_total_) {
          has_pause_limit_ = false;
          paused_ = true;
        }
        match_rules_locked(clock_type::now());
      }
      changed_.notify_all();
    }
  }

  ::close(connection);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connected_ = false;
    close_requested_ = false;
    // Replies left unsent must not reach the next connection; rules and received bytes stay.
    outgoing_.clear();
  }
  changed_.notify_all();
}

unaccepting_listener::unaccepting_listener() {
  // The smallest backlog, so that few connections fill the queue.
  listener_ = listening_socket(0, 0, &port_);
  if (listener_ < 0) {
    ADD_FAILURE() << "unaccepting listener: cannot listen on 127.0.0.1: " << std::strerror(errno);
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  // Connect until one connection stays pending: from then on the queue is full.
  for (int attempt = 0; attempt < 16 && !full_; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    // Kept open until destruction, so that each filler goes on holding its place in the queue.
    fillers_.push_back(fd);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) continue;
    if (errno != EINPROGRESS) break;
    pollfd wait{fd, POLLOUT, 0};
    // A result of 0 means the connect was still pending after 200 ms, taken as a full queue.
    // Otherwise the attempt has ended, and the loop tries another, 16 at most.
    if (::poll(&wait, 1, 200) == 0) full_ = true;
  }
}

unaccepting_listener::~unaccepting_listener() {
  for (int fd : fillers_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

std::string unaccepting_listener::description(const std::string &port_options) const {
  return socket_description(port_, port_options);
}

}  // namespace zolt::test
