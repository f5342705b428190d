// Run-length compression of raster rows (PackBits): each row encoded by itself, encodings concatenated.
#pragma once

#include <cstdint>

extern "C" {
// Encodes `row_count` rows of `bytes_per_row` bytes into `output`, which must hold at least twice the
// input. A literal piece is n (0 to 127) and n + 1 bytes; a repeat piece is 257 - n and the byte, for a
// run of n (2 to 128). Pieces never exceed 128 bytes, so wide rows are still valid PackBits.
// Always PRT_OK; *byte_count is the number of bytes written.
int32_t packbits_rows(const uint8_t *rows, uint32_t bytes_per_row, uint32_t row_count, uint8_t *output,
                      uint32_t *byte_count) noexcept;
}
