// Windows bitmap files for tests: chosen pixels, colour tables, odd depths and broken files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace zolt::test {

struct bgr {
  uint8_t blue, green, red;
};
inline constexpr bgr black{0, 0, 0};
inline constexpr bgr white{0xFF, 0xFF, 0xFF};

// The compression field's values.
enum bmp_compression : uint32_t {
  bmp_uncompressed = 0,
  bmp_rle8 = 1,
  bmp_rle4 = 2,
  bmp_bit_fields = 3,
  bmp_jpeg = 4,
  bmp_png = 5,
};

// Everything a file says about itself; the pixel block is laid out by the writer.
struct bmp_layout {
  int32_t width = 1;
  int32_t height = 1;  // negative: top-down rows
  uint16_t bit_count = 24;
  uint32_t header_size = 40;
  uint32_t compression = bmp_uncompressed;
  uint32_t colours_used = 0;
  uint16_t signature = 0x4D42;  // "BM"
  // Red, green, blue (and alpha) masks: inside the header when it has room for them, else after it.
  std::vector<uint32_t> masks;
  std::vector<bgr> palette;  // written between the headers and the pixels
};

// Row stride of a file: each row padded to whole 32-bit words.
uint32_t bmp_stride(int32_t width, uint16_t bit_count);

// A 24-bit file; pixel(x, y) with y counted from the top of the image.
bytes bmp_24(int32_t width, int32_t height, const std::function<bgr(int32_t x, int32_t y)> &pixel);
// A 24-bit file from a picture: one string per row, top first; '#' is black, anything else white.
bytes bmp_picture(const std::vector<std::string> &rows);
// An 8-bit file with a colour table; index(x, y) with y from the top.
bytes bmp_8(int32_t width, int32_t height, const std::vector<bgr> &palette,
            const std::function<uint8_t(int32_t x, int32_t y)> &index);
// An indexed file of 1, 4 or 8 bits with a colour table; a negative height stores the rows top-down.
bytes bmp_indexed(int32_t width, int32_t height, uint16_t bit_count, const std::vector<bgr> &palette,
                  const std::function<uint8_t(int32_t x, int32_t y)> &index);
// A 16- or 32-bit file. Without masks the plain forms (5-5-5 and blue-green-red-unused); with them
// a bit-field file (compression 3). `pixel` gives each pixel's stored value before it is written.
bytes bmp_direct(int32_t width, int32_t height, uint16_t bit_count, const std::vector<uint32_t> &masks,
                 const std::function<uint32_t(int32_t x, int32_t y)> &pixel);
// The run-length stream of an indexed image (bit_count 8: RLE8, 4: RLE4), stored rows bottom-up, each
// ended by 00 00 and the image by 00 01; runs and absolute pieces both occur.
bytes rle_encode(int32_t width, int32_t height, uint16_t bit_count,
                 const std::function<uint8_t(int32_t x, int32_t y)> &index);
// Headers as laid out followed by exactly these pixel bytes: encoded streams, embedded JPEG or PNG
// files, damaged blocks.
bytes bmp_with_pixels(const bmp_layout &layout, const bytes &pixels);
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

}  // namespace zolt::test
