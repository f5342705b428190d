#include "image/packbits.h"

#include <cstring>

#include "zolt/zolt_result.h"

namespace {

constexpr uint32_t piece_max = 128;

class piece_writer {
 public:
  explicit piece_writer(uint8_t *out) noexcept : out_(out) {}

  void literal(const uint8_t *from, uint32_t count) noexcept {
    while (count > 0) {
      const uint32_t piece = count < piece_max ? count : piece_max;
      out_[written_++] = static_cast<uint8_t>(piece - 1);
      std::memcpy(out_ + written_, from, piece);
      written_ += piece;
      from += piece;
      count -= piece;
    }
  }

  void repeat(uint8_t value, uint32_t count) noexcept {
    while (count > 0) {
      const uint32_t piece = count < piece_max ? count : piece_max;
      if (piece == 1) {
        literal(&value, 1);
      } else {
        out_[written_++] = static_cast<uint8_t>(257 - piece);
        out_[written_++] = value;
      }
      count -= piece;
    }
  }

  uint32_t written() const noexcept { return written_; }

 private:
  uint8_t *out_;
  uint32_t written_ = 0;
};

// Maximal runs of two or more equal bytes become repeat pieces and the bytes between them literals,
// with one exception at the end of a row: a closing pair of equal bytes after a literal joins that
// literal rather than making a repeat piece of its own.
void encode_row(const uint8_t *row, uint32_t width, piece_writer &out) noexcept {
  uint32_t literal_start = 0;
  uint32_t i = 0;
  while (i + 1 < width) {
    if (row[i + 1] != row[i]) {
      ++i;
      continue;
    }
    uint32_t end = i + 2;
    while (end < width && row[end] == row[i]) ++end;
    if (end == width && end - i == 2 && literal_start < i) break;  // the closing pair joins the literal
    if (literal_start < i) out.literal(row + literal_start, i - literal_start);
    out.repeat(row[i], end - i);
    i = end;
    literal_start = end;
  }
  if (literal_start < width) out.literal(row + literal_start, width - literal_start);
}

}  // namespace

extern "C" int32_t packbits_rows(const uint8_t *rows, uint32_t bytes_per_row, uint32_t row_count, uint8_t *output,
                                 uint32_t *byte_count) noexcept {
  piece_writer out(output);
  if (bytes_per_row > 0) {
    for (uint32_t r = 0; r < row_count; ++r) encode_row(rows + uint64_t{r} * bytes_per_row, bytes_per_row, out);
  }
  if (byte_count != nullptr) *byte_count = out.written();
  return PRT_OK;
}
