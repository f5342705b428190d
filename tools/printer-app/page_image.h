// One page as it arrives from the raster stream, row by row, kept as 8-bit grey (0 black, 255
// white) at the printer's width: wider pages are cut to their centre, narrower ones centred. Every
// size comes from outside and is checked before anything is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolt::app {

// The raster forms PAPPL hands over.
enum class raster_tone {
  black_one_bit,  // 1 bit a dot, 1 = black
  grey_eight_bit, // 0 = black, 255 = white (sgray, W)
  black_eight_bit // 0 = white, 255 = black (K)
};

struct raster_format {
  unsigned width = 0;  // dots a row
  unsigned height = 0; // rows
  unsigned bytes_per_line = 0;
  unsigned dots_per_inch = 0;
  raster_tone tone = raster_tone::grey_eight_bit;
};

// The largest page taken: 8192 dots wide, 3 m long at its resolution, and no more pixels than the
// library's picture pipeline takes (ZOLT_PICTURE_MAX_PIXELS, 40 megapixels).
constexpr unsigned widest_raster = 8192;

class page_image {
 public:
  // Checks the format and prepares a page for a head of `dots_per_line` dots; false with the reason.
  bool start(const raster_format &format, unsigned dots_per_line, unsigned dots_per_inch, std::string &error);
  // Row y (0 .. height - 1, in order) of `bytes_per_line` bytes.
  bool add_row(unsigned y, const unsigned char *line, std::string &error);
  // Whether every row announced came; false with the reason.
  bool complete(std::string &error) const;

  // The rows from the first to the last one with ink: blank paper before and after them is not fed
  // (a short receipt on a long page, or centred on it, takes only its own length). Row 0 is the
  // first printed one.
  unsigned printed_rows() const { return last_inked_ < 0 ? 0 : unsigned(last_inked_ - first_inked_ + 1); }
  unsigned width() const { return width_; }
  const uint8_t *row(unsigned y) const { return grey_.data() + (size_t(first_inked_) + y) * width_; }
  size_t stride() const { return width_; }

 private:
  raster_format format_{};
  unsigned width_ = 0;
  unsigned rows_received_ = 0;
  int first_inked_ = -1;
  int last_inked_ = -1;
  int source_offset_ = 0;  // first source dot of row dot 0 (negative: the page is centred)
  std::vector<uint8_t> grey_;
};

}  // namespace zolt::app
