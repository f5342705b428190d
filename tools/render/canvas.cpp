#include "render/canvas.h"

#include <algorithm>

namespace zolt::render {

canvas::canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      dots_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

void canvas::fill(int x, int y, int w, int h, bool on) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row)
    std::fill_n(dots_.begin() + static_cast<std::ptrdiff_t>(index(x0, row)), std::max(x1 - x0, 0), on ? 1 : 0);
}

void canvas::grow_to(int height) {
  if (height <= height_) return;
  height_ = height;
  dots_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

void canvas::draw(const canvas &other, int x, int y, bool replace) {
  for (int row = 0; row < other.height_; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < other.width_; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= width_) continue;
      const uint8_t value = other.dots_[other.index(col, row)];
      if (replace)
        dots_[index(tx, ty)] = value;
      else if (value)
        dots_[index(tx, ty)] = 1;
    }
  }
}

canvas canvas::rotated_clockwise() const {
  canvas out(height_, width_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dots_[index(x, y)]) out.set(height_ - 1 - y, x);
  return out;
}

canvas canvas::rotated_counter_clockwise() const {
  canvas out(height_, width_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dots_[index(x, y)]) out.set(y, width_ - 1 - x);
  return out;
}

canvas canvas::rotated_half() const {
  canvas out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dots_[index(x, y)]) out.set(width_ - 1 - x, height_ - 1 - y);
  return out;
}

canvas canvas::scaled(int sx, int sy) const {
  sx = std::max(sx, 1);
  sy = std::max(sy, 1);
  if (sx == 1 && sy == 1) return *this;
  canvas out(width_ * sx, height_ * sy);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dots_[index(x, y)]) out.fill(x * sx, y * sy, sx, sy);
  return out;
}

canvas canvas::part(int x, int y, int w, int h) const {
  canvas out(w, h);
  out.draw(*this, -x, -y, true);
  return out;
}

void canvas::invert() {
  for (auto &value : dots_) value = value ? 0 : 1;
}

}  // namespace zolt::render
