// A picture of printer dots, one bit per dot (as the printer has them): rows of bytes, the first dot
// in the top bit, 1 for a printed dot, 0 for paper, the bits past the width always 0. The width is
// fixed (the paper's), the height grows as the receipt is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zolt::render {

class canvas {
 public:
  canvas() = default;
  canvas(int width, int height);
  // `width` x `height` dots from rows of `stride` bytes, the first dot in the top bit (the printer's
  // raster form); what `rows` does not hold is paper.
  static canvas from_rows(int width, int height, const uint8_t *rows, std::size_t size, std::size_t stride);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Dots outside the picture read as paper; writes outside it are dropped.
  bool dot(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && (bits_[index(x, y)] & mask(x)) != 0;
  }
  void set(int x, int y, bool on = true) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t &byte = bits_[index(x, y)];
    byte = static_cast<uint8_t>(on ? byte | mask(x) : byte & ~mask(x));
  }
  void fill(int x, int y, int w, int h, bool on = true);
  // Makes the picture at least `height` dots high; new rows are paper.
  void grow_to(int height);

  // Draws `other` with its top left corner at (x, y): printed dots are added (a printer cannot
  // unprint), or, with `replace`, every dot of `other` is copied.
  void draw(const canvas &other, int x, int y, bool replace = false);

  canvas rotated_clockwise() const;
  canvas rotated_counter_clockwise() const;
  canvas rotated_half() const;
  // Every dot becomes an sx by sy block.
  canvas scaled(int sx, int sy) const;
  // The part from (x, y), w by h dots; outside the picture is paper.
  canvas part(int x, int y, int w, int h) const;
  void invert();

  // Bytes per row, and row y's bytes (a PNG row of 1-bit grey, once inverted).
  std::size_t stride() const { return stride_; }
  const uint8_t *row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  // One byte per dot (1 printed, 0 paper), row by row: for tests that count.
  std::vector<uint8_t> dots() const;
  bool operator==(const canvas &other) const = default;

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8); }
  static uint8_t mask(int x) { return static_cast<uint8_t>(0x80u >> (x % 8)); }

  // The dots first: a copy that runs out of memory throws before the size changes.
  std::vector<uint8_t> bits_;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
};

}  // namespace zolt::render
