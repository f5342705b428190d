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

void encode_row(const uint8_t *row, uint32_t width, piece_writer &out) noexcept {
  if (width == 1) {
    out.literal(row, 1);
    return;
  }
  uint32_t start = 0;
  uint8_t compared = row[0];
  bool run_open = false;
  for (uint32_t i = 1; i < width; ++i) {
    const bool last = i == width - 1;
    bool literal_found = false;
    bool run_closed = false;
    if (row[i] == compared && !run_open) {
      run_open = true;
      if (start < i - 1) {
        literal_found = true;
        // At the row's end the literal takes the two final bytes with it.
        if (!last) {
          out.literal(row + start, i - 1 - start);
          start = i - 1;
        }
      }
    } else if (row[i] != compared && run_open) {
      out.repeat(row[start], i - start);
      run_open = false;
      run_closed = true;
      start = i;
    }
    if (last) {
      if (literal_found) {
        out.literal(row + start, width - start);
      } else if (run_closed) {
        out.literal(row + i, 1);
      } else if (run_open) {
        out.repeat(row[start], width - start);
      } else {
        out.literal(row + start, width - start);
      }
    }
    if (!run_open) compared = row[i];
  }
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
