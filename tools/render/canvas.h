// A picture of printer dots: one byte per dot, 1 for a printed dot, 0 for paper. The width is fixed
// (the paper's), the height grows as the receipt is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zolt::render {

class canvas {
 public:
  canvas() = default;
  canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Dots outside the picture read as paper; writes outside it are dropped.
  bool dot(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && dots_[index(x, y)] != 0;
  }
  void set(int x, int y, bool on = true) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) dots_[index(x, y)] = on ? 1 : 0;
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

  const std::vector<uint8_t> &dots() const { return dots_; }
  bool operator==(const canvas &other) const = default;

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x); }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> dots_;
};

}  // namespace zolt::render
