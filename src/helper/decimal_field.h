// Decimal numbers inside printer replies, read the way the printers write them and never beyond
// the field or past 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt {

// Reads [text, text + length), stopping early at a NUL: leading white space, an optional sign, then
// digits up to the first byte that is not one. A field without digits reads as 0. Returns false when
// the number does not fit a signed 32-bit value (*value is then untouched).
bool read_decimal_field(const char *text, size_t length, int32_t *value) noexcept;

}  // namespace zolt
