// Windows bitmap files for tests: chosen pixels, colour tables, odd depths and broken files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace zolt_test {

struct bgr {
  uint8_t blue, green, red;
};
inline constexpr bgr black{0, 0, 0};
inline constexpr bgr white{0xFF, 0xFF, 0xFF};

// Everything a file says about itself; the pixel block is laid out by the writer.
struct bmp_layout {
  int32_t width = 1;
  int32_t height = 1;  // negative: top-down rows
  uint16_t bit_count = 24;
  uint32_t header_size = 40;
  uint32_t colours_used = 0;
  uint16_t signature = 0x4D42;  // "BM"
  std::vector<bgr> palette;     // written between the headers and the pixels
};

// Row stride of a file: each row padded to a multiple of 4 bytes.
uint32_t bmp_stride(int32_t width, uint16_t bit_count);

// A 24-bit file; pixel(x, y) with y counted from the top of the image.
bytes bmp_24(int32_t width, int32_t height, const std::function<bgr(int32_t x, int32_t y)> &pixel);
// A 24-bit file from a picture: one string per row, top first; '#' is black, anything else white.
bytes bmp_picture(const std::vector<std::string> &rows);
// An 8-bit file with a colour table; index(x, y) with y from the top.
bytes bmp_8(int32_t width, int32_t height, const std::vector<bgr> &palette,
            const std::function<uint8_t(int32_t x, int32_t y)> &index);
// Headers as laid out, followed by `pixel_bytes` bytes of the given value (no pixels by default): for
// other depths, negative heights and huge claimed sizes.
bytes bmp_headers(const bmp_layout &layout, size_t pixel_bytes = 0, uint8_t fill = 0);

// A directory removed with everything in it when the object goes.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir &) = delete;
  temp_dir &operator=(const temp_dir &) = delete;

  const std::filesystem::path &path() const { return path_; }
  // Writes the bytes to a file of that name and returns its full path.
  std::string write(const std::string &name, const bytes &content) const;

 private:
  std::filesystem::path path_;
};

// The UTF-16 form of a UTF-8 path (the library's wide path convention).
std::u16string wide(const std::string &utf8);

}  // namespace zolt_test
