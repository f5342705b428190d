// PNG and JPEG files for tests, written by libpng and libjpeg themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "support/bytes.h"

namespace zolt::test {

struct png_layout {
  int32_t width = 1;
  int32_t height = 1;
  int colour_type = 2;  // PNG_COLOR_TYPE_...: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int depth = 8;        // 1, 2, 4, 8 or 16 bits a sample
  bool interlaced = false;
  std::vector<uint8_t> palette;       // red, green, blue for each entry (palette files)
  std::vector<uint8_t> transparency;  // tRNS: alpha of each palette entry, or one grey/RGB value (16-bit samples)
};

// sample(x, y, channel) is each sample at the file's depth (a palette index for palette files).
bytes png_file(const png_layout &layout, const std::function<uint32_t(int32_t x, int32_t y, int channel)> &sample);

// An 8-bit RGB PNG of rgb(x, y) as 0xRRGGBB.
bytes png_rgb(int32_t width, int32_t height, const std::function<uint32_t(int32_t x, int32_t y)> &rgb);

// A baseline JPEG of rgb(x, y) (0xRRGGBB), in colour or grey (the red byte), at the given quality.
bytes jpeg_file(int32_t width, int32_t height, bool grey, int quality,
                const std::function<uint32_t(int32_t x, int32_t y)> &rgb, bool progressive = false);

// A baseline JPEG with an Adobe marker of cmyk(x, y) as 0xCCMMYYKK, stored as CMYK or converted to
// YCCK. The values are as Adobe's programs store them, inverted: 0xFF is no ink.
bytes jpeg_cmyk_file(int32_t width, int32_t height, bool ycck, int quality,
                     const std::function<uint32_t(int32_t x, int32_t y)> &cmyk);

// The PNG's bytes with the CRC of its first chunk of `type` (e.g. "IDAT") spoilt.
bytes with_bad_crc(bytes png, const char *type);

}  // namespace zolt::test
