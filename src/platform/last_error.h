// The system's last-error word: one per thread. Positive values are POSIX errno codes.
#pragma once

#include <cstdint>

extern "C" {
int32_t zolt_get_last_error() noexcept;
void zolt_set_last_error(int32_t code) noexcept;
}
