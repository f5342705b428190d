/*
 * Keeps a separate error code for each thread, initially 0.
 */
#include "platform/last_error.h"

namespace {
thread_local int32_t last_error = 0;
}

extern "C" int32_t zolt_get_last_error() noexcept { return last_error; }
extern "C" void zolt_set_last_error(int32_t code) noexcept { last_error = code; }
