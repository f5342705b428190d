/*
 * Moves bytes through a descriptor by trying first and polling only when the call would block.
 * Both directions measure their waits against an absolute deadline, so interrupted calls are
 * simply repeated without gaining time. A write pushes its deadline forward whenever bytes go out,
 * while a read keeps one deadline and returns with the first bytes it gets. The file and device
 * paths rely on the descriptor being non-blocking.
 */
#include "fd_stream.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "clock.h"
#include "foundation/result_flow.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

namespace {

constexpr int64_t gate_poll_ns = 5 * 1000000;

// Writing to a pipe whose reader is gone raises SIGPIPE, which would end the application. The
// signal is blocked in this thread for the write and a SIGPIPE it raised is taken back.
class sigpipe_guard {
 public:
  explicit sigpipe_guard(bool active) noexcept : active_(active) {
    if (!active_) return;
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE pending before the write is not ours. Pending instances of it merge into one, so
    // taking it back later would swallow the earlier signal too.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous_);
  }
  ~sigpipe_guard() {
    if (!active_) return;
    if (raised_ && !was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec none{0, 0};
      // The zero timeout makes this collect a pending signal without waiting. It must happen
      // before the old mask returns, or the signal would be delivered then.
      while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  void note_epipe() noexcept { raised_ = true; }

 private:
  bool active_;
  bool was_pending_ = false;
  bool raised_ = false;
  sigset_t previous_{};
};

ssize_t write_some(int fd, fd_type type, const uint8_t *data, size_t count) noexcept {
  // MSG_DONTWAIT keeps the call from blocking whatever the socket's own mode, and MSG_NOSIGNAL
  // turns a lost peer into a plain EPIPE, so sockets need no sigpipe_guard.
  if (type == fd_type::socket) return ::send(fd, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
  return ::write(fd, data, count);
}

ssize_t read_some(int fd, fd_type type, uint8_t *buffer, size_t size) noexcept {
  if (type == fd_type::socket) return ::recv(fd, buffer, size, MSG_DONTWAIT);
  return ::read(fd, buffer, size);
}

bool would_block(int error) noexcept { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

fd_type type_of_fd(int fd) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fd_type::other;
  if (S_ISSOCK(info.st_mode)) return fd_type::socket;
  if (S_ISFIFO(info.st_mode)) return fd_type::fifo;
  return fd_type::other;
}

int32_t fd_write_all(int fd, fd_type type, const uint8_t *data, uint32_t count, uint32_t *written,
                     uint32_t stall_ms, const write_gate *gate) noexcept {
  uint32_t done = 0;
  if (written != nullptr) *written = 0;
  if (count == 0) return PRT_OK;
  if (data == nullptr) return ZOLT_FAIL(PRT_ERR_IO_WRITE_FAILED);
  sigpipe_guard guard(type == fd_type::fifo);
  int32_t result = PRT_OK;
  int64_t deadline = deadline_after_ms(stall_ms);
  while (done < count) {
    // Time spent behind a closed gate counts as stall time. The deadline moves only when bytes go
    // out, so with a 5000 ms limit a gate that stays shut ends the write after about 5 seconds.
    if (gate != nullptr && !gate->may_send(fd)) {
      if (now_ns() >= deadline) {
        result = PRT_ERR_IO_WRITE_TIMEOUT;
        break;
      }
      sleep_until(now_ns() + gate_poll_ns);
      continue;
    }
    const ssize_t sent = write_some(fd, type, data + done, count - done);
    if (sent > 0) {
      done += static_cast<uint32_t>(sent);
      deadline = deadline_after_ms(stall_ms);  // progress: the stall time starts again
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && !would_block(errno)) {
      if (errno == EPIPE) guard.note_epipe();
      result = PRT_ERR_IO_WRITE_FAILED;
      break;
    }
    const int ready = wait_for_fd(fd, POLLOUT, deadline);
    if (ready == 0) {
      result = PRT_ERR_IO_WRITE_TIMEOUT;
      break;
    }
    // A hangup or error ends the write even if POLLOUT is set as well; the count sent so far is
    // still reported below.
    if (ready < 0 || (ready & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      result = PRT_ERR_IO_WRITE_FAILED;
      break;
    }
  }
  if (written != nullptr) *written = done;
  return result;
}

int32_t fd_read(int fd, fd_type type, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept {
  if (got != nullptr) *got = 0;
  if (buffer == nullptr && size > 0) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
  if (size == 0) return PRT_OK;
  const int64_t deadline = deadline_after_ms(timeout_ms);
  for (;;) {
    // Reading before waiting lets a timeout of 0 still pick up bytes that have already arrived.
    const ssize_t n = read_some(fd, type, buffer, size);
    if (n > 0) {
      if (got != nullptr) *got = static_cast<uint32_t>(n);
      return PRT_OK;
    }
    if (n == 0) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);  // the other side closed
    if (errno == EINTR) continue;
    if (!would_block(errno)) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
    const int ready = wait_for_fd(fd, POLLIN, deadline);
    if (ready == 0) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
    if (ready < 0 || (ready & POLLNVAL) != 0) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
    // POLLIN, POLLHUP or POLLERR: the next read tells bytes from end of file or an error.
  }
}

}  // namespace zolt::io
