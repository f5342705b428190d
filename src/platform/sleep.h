// Sleep stand-in: plain sleeping on the calling thread.
#pragma once

#include <cstdint>

extern "C" void zolt_sleep_ms(uint32_t milliseconds) noexcept;
