// The firmware-version request and the parser of its reply, for the printer's version query.
#pragma once

#include <cstdint>

#include "zolt/zolt_helper.h"

extern "C" {
// Appends the version request of the helper's command set: 1D 49 41 (receipt), 1B 23 2A 0A 00
// (the further set) or "ZZZGETVERSION" (label), tested in that order.
int32_t zolt_helper_request_version(zolt_helper *helper) noexcept;
// Parses a NUL-terminated reply in place into values[0..2]; positions 0 up to count (and never
// beyond 2) are handled, so values needs room for count + 1 numbers (1 to 3). Receipt replies are
// "_a.b.c " with at most 64 bytes; a number of 255 or more ends the parse with PRT_OK.
int32_t zolt_helper_parse_version(zolt_helper *helper, char *reply, int32_t *values, int32_t count) noexcept;
}
