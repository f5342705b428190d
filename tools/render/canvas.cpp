/*
 * Stores and combines one-bit pictures, working on whole bytes where it can and dot by dot in the
 * rotations and scaling. Filling and drawing first clip to the picture and then hand row ranges to
 * small helpers that rely on that clipping. Operations that could set bits past the width clear
 * them again, because the defaulted comparison looks at every stored byte and row() exposes them.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cstring>

namespace zolt::render {

namespace {

// The bits of one row from x0 up to x1 (exclusive), within the row.
void fill_bits(uint8_t *row, int x0, int x1, bool on) {
  // Single dots are set up to a byte boundary, then whole bytes, then the rest. From 3 to 20, dots
  // 3 to 7 go singly, 8 to 15 as one byte and 16 to 19 singly.
  while (x0 < x1 && x0 % 8 != 0) {
    const auto bit = static_cast<uint8_t>(0x80u >> (x0 % 8));
    row[x0 / 8] = static_cast<uint8_t>(on ? row[x0 / 8] | bit : row[x0 / 8] & ~bit);
    ++x0;
  }
  const int whole = (x1 - x0) / 8;
  if (whole > 0) {
    std::memset(row + x0 / 8, on ? 0xFF : 0x00, static_cast<std::size_t>(whole));
    x0 += whole * 8;
  }
  for (; x0 < x1; ++x0) {
    const auto bit = static_cast<uint8_t>(0x80u >> (x0 % 8));
    row[x0 / 8] = static_cast<uint8_t>(on ? row[x0 / 8] | bit : row[x0 / 8] & ~bit);
  }
}

// Eight dots of a row from dot `at` on; dots from `end` on read as paper.
uint8_t bits_at(const uint8_t *row, int at, int end) {
  const int byte = at / 8, shift = at % 8;
  unsigned value = static_cast<unsigned>(row[byte]) << shift;
  // The next byte is read only if the range reaches into it, which keeps the last group from
  // reading beyond the row. With `at` 5, three dots come from the first byte and five from the
  // next.
  if (shift != 0 && at + (8 - shift) < end) value |= static_cast<unsigned>(row[byte + 1]) >> (8 - shift);
  // Clears what lies past `end`: with three dots left the mask keeps 0xE0.
  if (end - at < 8) value &= 0xFFu << (8 - (end - at));
  return static_cast<uint8_t>(value);
}

// Adds eight dots to a row at dot `at` (not negative).
void add_bits(uint8_t *row, std::size_t stride, int at, uint8_t value) {
  const auto byte = static_cast<std::size_t>(at / 8);
  const int shift = at % 8;
  row[byte] = static_cast<uint8_t>(row[byte] | (value >> shift));
  // Dots shifted beyond the last byte of the row are dropped instead of landing in the next row.
  if (shift != 0 && byte + 1 < stride) row[byte + 1] = static_cast<uint8_t>(row[byte + 1] | (value << (8 - shift)));
}

}  // namespace

// bits_ is declared first and so initialised first, which is why its size is computed from the
// parameters and not from stride_. Negative sizes count as 0, and a width of 12 takes two bytes
// per row.
canvas::canvas(int width, int height)
    : bits_((static_cast<std::size_t>(std::max(width, 0)) + 7) / 8 * static_cast<std::size_t>(std::max(height, 0)), 0),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_((static_cast<std::size_t>(width_) + 7) / 8) {}

canvas canvas::from_rows(int width, int height, const uint8_t *rows, std::size_t size, std::size_t stride) {
  canvas out(width, height);
  if (out.stride_ == 0 || stride == 0) return out;
  const std::size_t taken = std::min(stride, out.stride_);
  // For a width of 12 this is 0xF0, the four used bits of the last byte.
  const auto kept = static_cast<uint8_t>(out.width_ % 8 == 0 ? 0xFF : 0xFFu << (8 - out.width_ % 8));
  for (std::size_t r = 0; r < static_cast<std::size_t>(out.height_) && r * stride < size; ++r) {
    uint8_t *target = out.bits_.data() + r * out.stride_;
    // The last source row may be incomplete. With a stride of 2 and 5 bytes for a 16-dot picture,
    // rows 0 and 1 are full, row 2 gets one byte and the rest stays paper.
    const std::size_t have = std::min(taken, size - r * stride);
    std::memcpy(target, rows + r * stride, have);
    if (have == out.stride_) target[out.stride_ - 1] &= kept;  // the bits past the width stay paper
  }
  return out;
}

void canvas::fill(int x, int y, int w, int h, bool on) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1) return;
  for (int r = y0; r < y1; ++r) fill_bits(bits_.data() + static_cast<std::size_t>(r) * stride_, x0, x1, on);
}

void canvas::grow_to(int height) {
  if (height <= height_) return;
  // Rows lie one after another with a fixed stride, so lengthening the vector adds rows at the
  // bottom without moving a dot.
  bits_.resize(stride_ * static_cast<std::size_t>(height), 0);  // may throw: the height after
  height_ = height;
}

// Eight dots at a time: the rows are shifted into place, not copied dot by dot.
void canvas::draw(const canvas &other, int x, int y, bool replace) {
  // The columns of `other` that land inside this picture; a negative x skips its first -x columns.
  const int col0 = std::max(0, -x), col1 = std::min(other.width_, width_ - x);
  if (col0 >= col1) return;
  for (int r = std::max(0, -y); r < other.height_ && y + r < height_; ++r) {
    uint8_t *target = bits_.data() + static_cast<std::size_t>(y + r) * stride_;
    const uint8_t *source = other.row(r);
    // add_bits can only add dots, so replacing means clearing the covered range first.
    if (replace) fill_bits(target, x + col0, x + col1, false);
    for (int col = col0; col < col1; col += 8) add_bits(target, stride_, x + col, bits_at(source, col, col1));
  }
}

canvas canvas::rotated_clockwise() const {
  canvas out(height_, width_);
  // The top row becomes the right-hand column: in a picture 3 dots high, (0, 0) moves to (2, 0).
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dot(x, y)) out.set(height_ - 1 - y, x);
  return out;
}

canvas canvas::rotated_counter_clockwise() const {
  canvas out(height_, width_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dot(x, y)) out.set(y, width_ - 1 - x);
  return out;
}

canvas canvas::rotated_half() const {
  canvas out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dot(x, y)) out.set(width_ - 1 - x, height_ - 1 - y);
  return out;
}

canvas canvas::scaled(int sx, int sy) const {
  sx = std::max(sx, 1);
  sy = std::max(sy, 1);
  if (sx == 1 && sy == 1) return *this;
  canvas out(width_ * sx, height_ * sy);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (dot(x, y)) out.fill(x * sx, y * sy, sx, sy);
  return out;
}

canvas canvas::part(int x, int y, int w, int h) const {
  canvas out(w, h);
  // The negative offset brings (x, y) to the new picture's corner, and draw clips whatever falls
  // outside either picture.
  out.draw(*this, -x, -y, true);
  return out;
}

void canvas::invert() {
  for (auto &byte : bits_) byte = static_cast<uint8_t>(~byte);
  // The bits past the width stay paper.
  if (width_ % 8 == 0) return;
  // Inverting has turned the unused low bits of each row's last byte into ones; for a width of 12,
  // 0xF0 clears the lower four.
  const auto kept = static_cast<uint8_t>(0xFFu << (8 - width_ % 8));
  for (int r = 0; r < height_; ++r) bits_[static_cast<std::size_t>(r) * stride_ + stride_ - 1] &= kept;
}

std::vector<uint8_t> canvas::dots() const {
  std::vector<uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x] = dot(x, y);
  return out;
}

}  // namespace zolt::render
