/*
 * Collects one raster page in a grey buffer as wide as the print head and notes the first and last
 * row with ink. A successful start comes first, then add_row for the rows in order, then complete.
 * Each start resets the counters and the buffer, so one object can serve page after page.
 */
#include "page_image.h"

#include <zolt/zolt_image.h>

#include <algorithm>

namespace zolt::app {
namespace {

// Lighter than this prints nothing, whatever the dithering: such rows count as blank paper.
constexpr uint8_t blank_level = 250;

uint64_t bytes_needed(const raster_format &f) {
  // Rounded up to whole bytes: 577 one-bit dots need 73.
  return f.tone == raster_tone::black_one_bit ? (uint64_t(f.width) + 7) / 8 : uint64_t(f.width);
}

uint8_t grey_at(const raster_format &f, const unsigned char *line, unsigned x) {
  switch (f.tone) {
    case raster_tone::black_one_bit:
      // The leftmost dot is the highest bit: dot 10 is bit 0x20 of byte 1.
      return (line[x / 8] & (0x80u >> (x % 8))) ? 0 : 255;
    case raster_tone::black_eight_bit:
      return static_cast<uint8_t>(255 - line[x]);
    case raster_tone::grey_eight_bit:
      break;
  }
  return line[x];
}

}  // namespace

bool page_image::start(const raster_format &format, unsigned dots_per_line, unsigned dots_per_inch,
                       std::string &error) {
  format_ = format;
  rows_received_ = 0;
  first_inked_ = -1;
  last_inked_ = -1;
  grey_.clear();
  if (format.width == 0 || format.height == 0) {
    error = "the page has no size (" + std::to_string(format.width) + " x " + std::to_string(format.height) +
            " dots)";
    return false;
  }
  if (format.width > widest_raster) {
    error = "the page is " + std::to_string(format.width) + " dots wide; at most " +
            std::to_string(widest_raster) + " are taken";
    return false;
  }
  // Nothing is scaled here, so only an exact match passes; raster_start_page hands over 0 when the
  // two resolutions of a page differ.
  if (format.dots_per_inch != dots_per_inch) {
    error = "the page has " + std::to_string(format.dots_per_inch) + " dpi; the printer prints " +
            std::to_string(dots_per_inch);
    return false;
  }
  // 3 m of paper at the page's resolution.
  const uint64_t tallest = uint64_t(dots_per_inch) * 3000 * 10 / 254;
  // At 203 dpi the limit is 23976 rows.
  if (format.height > tallest) {
    error = "the page is " + std::to_string(format.height) + " rows long; at most " + std::to_string(tallest) +
            " (3 m) are taken";
    return false;
  }
  // add_row reads by width alone, so this check keeps grey_at within the announced row.
  if (format.bytes_per_line < bytes_needed(format)) {
    error = "a row of " + std::to_string(format.width) + " dots cannot fit in " +
            std::to_string(format.bytes_per_line) + " bytes";
    return false;
  }
  width_ = dots_per_line;
  if (uint64_t(width_) * format.height > ZOLT_PICTURE_MAX_PIXELS) {
    error = "the page has more than " + std::to_string(ZOLT_PICTURE_MAX_PIXELS / 1000000) + " million dots";
    return false;
  }
  // Signed, since the difference may be negative. For a head of 576 dots, a page of 640 gives 32
  // (32 dots cut on each side) and one of 400 gives -88 (88 white dots on the left).
  source_offset_ = (static_cast<int>(format.width) - static_cast<int>(width_)) / 2;
  // All white at first: add_row skips the dots that the page does not cover.
  grey_.assign(size_t(width_) * format.height, 255);
  return true;
}

bool page_image::add_row(unsigned y, const unsigned char *line, std::string &error) {
  // The height check also keeps the write below inside the buffer.
  if (y != rows_received_ || y >= format_.height || line == nullptr) {
    error = "row " + std::to_string(y) + " came out of order (expected " + std::to_string(rows_received_) + " of " +
            std::to_string(format_.height) + ")";
    return false;
  }
  uint8_t *out = grey_.data() + size_t(y) * width_;
  bool inked = false;
  for (unsigned x = 0; x < width_; ++x) {
    const int source = static_cast<int>(x) + source_offset_;
    if (source < 0 || source >= static_cast<int>(format_.width)) continue;
    out[x] = grey_at(format_, line, static_cast<unsigned>(source));
    // Ink in the parts cut off at the sides does not count, as only copied dots are looked at.
    inked = inked || out[x] < blank_level;
  }
  // A blank row moves neither bound, yet stays in the printed range when inked rows lie on both
  // sides of it.
  if (inked) {
    if (first_inked_ < 0) first_inked_ = static_cast<int>(y);
    last_inked_ = static_cast<int>(y);
  }
  ++rows_received_;
  return true;
}

bool page_image::complete(std::string &error) const {
  if (rows_received_ == format_.height) return true;
  error = "the page ended after " + std::to_string(rows_received_) + " of " + std::to_string(format_.height) +
          " rows";
  return false;
}

}  // namespace zolt::app
