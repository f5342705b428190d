// Run-length compression of raster rows (PackBits): each row encoded by itself, encodings concatenated.
#pragma once

#include <cstdint>

namespace zolt {
// The most bytes one row of `bytes_per_row` bytes (1 to 128) encodes to: every one-byte literal costs
// a byte more, runs cost nothing more, and runs are at least two bytes long, so at most one byte in
// three starts a literal, plus the last byte of a row that ends just after a run.
constexpr uint64_t packbits_row_bound(uint64_t bytes_per_row) noexcept {
  return bytes_per_row + (bytes_per_row + 2) / 3 + 1;
}
}  // namespace zolt

extern "C" {
// Encodes `row_count` rows of `bytes_per_row` bytes into `output`, which must hold at least twice the
// input. A literal piece is n (0 to 127) and n + 1 bytes; a repeat piece is 257 - n and the byte, for a
// run of n (2 to 128). Pieces never exceed 128 bytes, so wide rows are still valid PackBits.
// Always PRT_OK; *byte_count is the number of bytes written.
int32_t packbits_rows(const uint8_t *rows, uint32_t bytes_per_row, uint32_t row_count, uint8_t *output,
                      uint32_t *byte_count) noexcept;
}
