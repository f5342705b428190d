/*
 * Turns millisecond timeouts into absolute monotonic deadlines in nanoseconds, so a wait resumed
 * after a signal does not start its time again.
 */
#include "clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace zolt::io {

namespace {

constexpr int64_t ns_per_second = 1000000000;

timespec to_timespec(int64_t ns) noexcept {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / ns_per_second);
  ts.tv_nsec = static_cast<long>(ns % ns_per_second);
  return ts;
}

}  // namespace

int64_t now_ns() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * ns_per_second + ts.tv_nsec;
}

// Widened before multiplying: 5000 ms is 5000000000 ns, too large for 32 bits.
int64_t deadline_after_ms(uint32_t ms) noexcept { return now_ns() + static_cast<int64_t>(ms) * 1000000; }

int wait_for_fd(int fd, short events, int64_t deadline) noexcept {
  for (;;) {
    int64_t left = deadline - now_ns();
    // A deadline already past still polls once without blocking, so a ready descriptor is
    // reported.
    if (left < 0) left = 0;
    const timespec ts = to_timespec(left);
    pollfd wait{fd, events, 0};
    const int ready = ::ppoll(&wait, 1, &ts, nullptr);
    // May hold POLLERR, POLLHUP or POLLNVAL, which poll reports unasked.
    if (ready > 0) return wait.revents;
    if (ready < 0 && errno != EINTR) return -1;
    if (ready == 0 && now_ns() >= deadline) return 0;
  }
}

void sleep_until(int64_t deadline) noexcept {
  const timespec ts = to_timespec(deadline);
  // An absolute deadline: resuming after a signal sleeps only what is left.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace zolt::io
