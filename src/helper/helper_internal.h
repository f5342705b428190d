// Internal operations of the command helper.
#pragma once

#include <cstdint>

#include "zolt/zolt_helper.h"

extern "C" {
// Grows an owned buffer by n rounded up to whole 128-byte steps; new room is zero-filled.
// PRT_ERR_HANDLE for a NULL helper, PRT_ERR_NO_MEMORY when the buffer cannot grow (unchanged).
int32_t zolt_helper_grow(zolt_helper *helper, uint32_t n) noexcept;
// The capacity zolt_helper_grow(helper, n) makes (it may not fit 32 bits).
uint64_t zolt_helper_grown_capacity(const zolt_helper *helper, uint32_t n) noexcept;
// Makes sure an owned buffer has n bytes of room, growing by the whole n when it has not.
// A caller-supplied buffer is left to the generators' own room tests.
int32_t zolt_helper_reserve(zolt_helper *helper, uint32_t n) noexcept;
}
