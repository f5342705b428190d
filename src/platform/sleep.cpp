#include "platform/sleep.h"

#include <cerrno>
#include <ctime>

extern "C" void zolt_sleep_ms(uint32_t milliseconds) noexcept {
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal must not shorten the wait: sleep on for what is left.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
