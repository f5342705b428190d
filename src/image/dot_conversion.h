// Pixels to printer dots: the darkness rule, the two dot arrangements, and the size admission that
// every file-taking image operation applies before it allocates.
#pragma once

#include <cstdint>

#include "image/bitmap_file.h"
#include "zolt/zolt_helper.h"

namespace zolt {

// A dot is printed when the pixel's grey, (blue + green + red) / 3, is below 128: the sum is below 384.
constexpr bool dot_is_dark(uint32_t blue, uint32_t green, uint32_t red) noexcept {
  return blue + green + red < 384;
}

inline constexpr int32_t default_dots_per_line = 576;

enum class dot_arrangement : uint8_t { rows, columns };

// Row format: rows top to bottom, (width + 7) / 8 bytes each, leftmost dot in the high bit.
constexpr uint64_t row_format_size(int32_t width, int32_t height) noexcept {
  return width <= 0 || height <= 0 ? 0 : (static_cast<uint64_t>(width) + 7) / 8 * static_cast<uint64_t>(height);
}

// Column format: columns left to right, (height + 7) / 8 bytes each, topmost dot in the high bit.
constexpr uint64_t column_format_size(int32_t width, int32_t height) noexcept {
  return width <= 0 || height <= 0 ? 0 : (static_cast<uint64_t>(height) + 7) / 8 * static_cast<uint64_t>(width);
}

// A bitmap file opened for its dots. Opening reads and checks everything the pixel loader checks
// (depth, compression, size ceiling, the admitted header) and allocates nothing, so an operation can
// open the file before it makes room for the dots.
class dot_converter {
 public:
  // PRT_ERR_IMAGE_READ also when the file is no longer `width` x `height` (or of the admitted depth).
  int32_t open(const zolt_wchar *path, const bitmap_header *admitted, int32_t width, int32_t height) noexcept;
  // The same for a file whose headers `file` has read (pixel_file::open_headers) and whose size was
  // admitted from them: the file is opened once.
  int32_t open_pixels() noexcept;

  // Converts the pixels into `dots` in the arrangement, each band read once. Row format writes every
  // byte (the rows not yet converted serve as the pixel band; on a failure all are paper again);
  // column format sets bits in dots that must be zero.
  int32_t convert(dot_arrangement arrangement, uint8_t *dots) noexcept;

  pixel_file file;
  bitmap_pixel_details details{};
  uint8_t dark[256] = {};  // 8-bit files: the darkness of each colour-table index

 private:
  void learn_palette() noexcept;
};

}  // namespace zolt

extern "C" {

// Width from 1 to the model's dots per line (576 without a capability record), height at least 1
// (at most 900 on model 0x1721), and no more than image_pixel_ceiling of 24-bit pixel data.
// PRT_OK or PRT_ERR_IMAGE_SIZE; PRT_ERR_HANDLE for a NULL helper.
int32_t image_size_admit(const zolt_helper *helper, int32_t width, int32_t height) noexcept;

// Convert the file's pixels into `image->data` (allocated zero-filled by the caller, in row format
// or at least column format size for image->width x image->height). The file must still have the
// admitted size: `admitted`, when given, also pins its bit count. Nothing outside the arrangement is
// written; a file that changed since its header was read gives PRT_ERR_IMAGE_READ.
int32_t bitmap_to_rows(const zolt_wchar *path, mono_bitmap *image,
                       const bitmap_header *admitted = nullptr) noexcept;
int32_t bitmap_to_columns(const zolt_wchar *path, mono_bitmap *image,
                          const bitmap_header *admitted = nullptr) noexcept;
}
