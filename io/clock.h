// Monotonic time and bounded waits. A signal that interrupts a wait neither shortens nor lengthens
// it: every wait runs to an absolute deadline on the monotonic clock.
#pragma once

#include <cstdint>

namespace zolt::io {

// Nanoseconds on the monotonic clock.
int64_t now_ns() noexcept;
// The deadline `ms` milliseconds from now.
int64_t deadline_after_ms(uint32_t ms) noexcept;

// Waits until `fd` has one of `events` or the deadline passes. Returns the revents seen (never 0
// when something happened), 0 at the deadline, -1 with errno set when poll itself fails.
int wait_for_fd(int fd, short events, int64_t deadline) noexcept;
// Sleeps until the deadline.
void sleep_until(int64_t deadline) noexcept;

}  // namespace zolt::io
