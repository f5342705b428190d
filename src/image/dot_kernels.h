// The inner loop of the dot conversion for 24-bit rows, in the widest form the processor runs.
#pragma once

#include <cstdint>

namespace zolt {

// Packs `count` 24-bit pixels (blue, green, red) into row-format bytes: a dark pixel sets its bit,
// the leftmost pixel of each byte is its high bit. Reads exactly 3 x count bytes and writes
// (count + 7) / 8 bytes; the unused low bits of a partial last byte are 0.
using true_colour_row_packer = void (*)(const uint8_t *pixels, int32_t count, uint8_t *out) noexcept;

struct row_packer_entry {
  const char *name;
  true_colour_row_packer pack;
  bool available;  // the processor runs it
};

// Every form built into the library, plain C++ first (for tests that compare them).
const row_packer_entry *row_packers(int32_t *count) noexcept;

// The fastest available form, chosen once.
true_colour_row_packer best_row_packer() noexcept;

}  // namespace zolt
