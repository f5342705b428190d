// --confirm: waiting for the job to be printed, and the exit status that tells how it ended.
#pragma once

#include <zolt/zolt.h>

#include <cstdint>

namespace zolt::print {

inline constexpr uint32_t default_confirm_timeout_ms = 30000;

// Turns status back on so that a job that stops is told at once; false after a message when the
// printer cannot take it (the confirmation then only waits).
bool prepare_confirmation(PRT_HANDLE printer);
// Waits until the printer has printed everything sent; the exit status for how it ended (0 printed).
int confirm_job(PRT_HANDLE printer, uint32_t timeout_ms);

// The --help lines of --confirm.
extern const char confirm_usage[];

}  // namespace zolt::print
