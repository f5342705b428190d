// The conversions walk the pixel block once; the darkness test is inlined per pixel (no call, no
// allocation), and pixels the file did not deliver stay paper.
#include "image/dot_conversion.h"

#include "helper/command.h"
#include "image/dot_kernels.h"

#include "platform/memory.h"
#include "zolt/zolt_result.h"

namespace {

constexpr uint32_t model_with_short_heights = 0x1721;
constexpr int32_t short_height_max = 900;

// Pixels are read in bands of whole stored rows that stay in the processor's cache while they are
// converted. Bands hold a multiple of 8 rows and end on 8-row boundaries of the image, so that each
// byte of column format is made from one band.
constexpr uint64_t band_bytes = uint64_t{128} << 10;

// One band: stored rows [first, first + rows) of the image (stored row 0 is the bottom one).
struct pixel_block {
  const uint8_t *block;
  uint64_t stride;
  int32_t width;
  int32_t height;
  int32_t first;
  int32_t rows;
  uint64_t delivered;  // bytes of the band the file delivered
  uint32_t bytes_per_pixel;

  // Image rows (0: the top) of the band.
  int32_t top() const noexcept { return height - first - rows; }
  int32_t bottom() const noexcept { return height - first; }

  const uint8_t *stored_row(int32_t image_row) const noexcept {
    return block + static_cast<uint64_t>(height - 1 - image_row - first) * stride;
  }
  // Whole pixels of an image row that the file delivered.
  int32_t readable(int32_t image_row) const noexcept {
    const uint64_t start = static_cast<uint64_t>(height - 1 - image_row - first) * stride;
    if (start >= delivered) return 0;
    const uint64_t pixels = (delivered - start) / bytes_per_pixel;
    return pixels >= static_cast<uint64_t>(width) ? width : static_cast<int32_t>(pixels);
  }
};

struct true_colour {
  static constexpr uint32_t step = 3;
  bool operator()(const uint8_t *pixel) const noexcept { return zolt::dot_is_dark(pixel[0], pixel[1], pixel[2]); }
};

// 8-bit pixels: the darkness of each colour-table index, worked out once per image.
struct indexed_colour {
  static constexpr uint32_t step = 1;
  uint8_t dark[256] = {};
  explicit indexed_colour(const bitmap_pixel_details &details) noexcept {
    for (uint32_t i = 0; i < details.palette_entries; ++i) {
      const uint8_t *entry = details.palette[i];
      dark[i] = zolt::dot_is_dark(entry[0], entry[1], entry[2]) ? 1 : 0;
    }
  }
  bool operator()(const uint8_t *pixel) const noexcept { return dark[*pixel] != 0; }
};

// One row of `count` pixels into row-format bytes, eight pixels to a byte.
template <class Pixel>
void pack_row(const Pixel &is_dark, const uint8_t *pixel, int32_t count, uint8_t *out) noexcept {
  int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    uint32_t byte = 0;
    for (uint32_t k = 0; k < 8; ++k, pixel += Pixel::step) byte = byte << 1 | (is_dark(pixel) ? 1u : 0u);
    *out++ = static_cast<uint8_t>(byte);
  }
  if (x == count) return;
  uint32_t byte = 0;
  for (uint32_t bit = 0x80; x < count; ++x, bit >>= 1, pixel += Pixel::step) {
    if (is_dark(pixel)) byte |= bit;
  }
  *out = static_cast<uint8_t>(byte);
}

template <class Pixel>
void to_rows(const Pixel &is_dark, const pixel_block &source, uint8_t *data) noexcept {
  const uint64_t row_bytes = (static_cast<uint64_t>(source.width) + 7) / 8;
  for (int32_t y = source.top(); y < source.bottom(); ++y) {
    pack_row(is_dark, source.stored_row(y), source.readable(y), data + y * row_bytes);
  }
}

// 24-bit rows go through the vector packer.
void to_rows(const true_colour &, const pixel_block &source, uint8_t *data) noexcept {
  const zolt::true_colour_row_packer pack = zolt::best_row_packer();
  const uint64_t row_bytes = (static_cast<uint64_t>(source.width) + 7) / 8;
  for (int32_t y = source.top(); y < source.bottom(); ++y) {
    pack(source.stored_row(y), source.readable(y), data + y * row_bytes);
  }
}

// Columns are built eight image rows at a time, so every output byte is written once.
template <class Pixel>
void to_columns(const Pixel &is_dark, const pixel_block &source, uint8_t *data) noexcept {
  const uint64_t column_bytes = (static_cast<uint64_t>(source.height) + 7) / 8;
  for (uint64_t band = static_cast<uint64_t>(source.top()) / 8; band * 8 < static_cast<uint64_t>(source.bottom());
       ++band) {
    const uint8_t *rows[8];
    int32_t readable[8];
    uint32_t band_rows = 0;
    for (; band_rows < 8 && band * 8 + band_rows < static_cast<uint64_t>(source.height); ++band_rows) {
      const auto y = static_cast<int32_t>(band * 8 + band_rows);
      rows[band_rows] = source.stored_row(y);
      readable[band_rows] = source.readable(y);
    }
    uint8_t *out = data + band;
    for (int32_t x = 0; x < source.width; ++x, out += column_bytes) {
      uint32_t byte = 0;
      for (uint32_t r = 0; r < band_rows; ++r) {
        if (x < readable[r] && is_dark(rows[r] + static_cast<uint64_t>(x) * Pixel::step)) byte |= 0x80u >> r;
      }
      *out = static_cast<uint8_t>(byte);
    }
  }
}

enum class arrangement { rows, columns };

template <class Pixel>
void convert(const Pixel &is_dark, const pixel_block &source, arrangement form, uint8_t *data) noexcept {
  if (form == arrangement::rows) {
    to_rows(is_dark, source, data);
  } else {
    to_columns(is_dark, source, data);
  }
}

int32_t load_and_convert(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted,
                         arrangement form) noexcept {
  if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0) {
    return PRT_ERR_PARAM;
  }
  bitmap_pixel_details details{};
  details.admitted = admitted;
  zolt::pixel_file file;
  ZOLT_TRY(file.open(path, details));
  // The dot buffer was sized for the image's width and height: a file that changed since is refused.
  const bitmap_header &header = file.header();
  if (header.width != image->width || header.height != image->height) return PRT_ERR_IMAGE_READ;

  const uint64_t stride = file.stride();
  const auto height = static_cast<uint64_t>(header.height);
  uint64_t band_rows = band_bytes / stride / 8 * 8;
  if (band_rows < 8) band_rows = 8;
  if (band_rows > height) band_rows = height;
  zolt::owned<uint8_t> band(static_cast<uint8_t *>(zolt_mem_alloc(static_cast<size_t>(band_rows * stride))));
  if (!band) return PRT_ERR_NO_MEMORY;

  const indexed_colour palette_darkness(details);
  // The first band (the image's bottom) is the short one, so that the others end on 8-row boundaries.
  uint64_t rows = (height - 1) % band_rows + 1;
  for (uint64_t first = 0; first < height; first += rows, rows = band_rows) {
    uint64_t got = 0;
    ZOLT_TRY(file.read(band.get(), rows * stride, &got));
    const pixel_block source{band.get(),
                             stride,
                             header.width,
                             header.height,
                             static_cast<int32_t>(first),
                             static_cast<int32_t>(rows),
                             got,
                             header.bit_count / 8u};
    if (header.bit_count == 24) {
      convert(true_colour{}, source, form, image->data);
    } else {
      convert(palette_darkness, source, form, image->data);
    }
    if (got < rows * stride) break;  // the file ended: the rows above stay paper
  }
  return PRT_OK;
}

}  // namespace

extern "C" {

int32_t image_size_admit(const zolt_helper *helper, int32_t width, int32_t height) noexcept {
  if (helper == nullptr) return PRT_ERR_HANDLE;
  const int64_t widest =
      helper->capabilities != nullptr ? int64_t{helper->capabilities->dots_per_line} : zolt::default_dots_per_line;
  if (width < 1 || width > widest || height < 1) return PRT_ERR_IMAGE_SIZE;
  if (helper->model_id == model_with_short_heights && height > short_height_max) return PRT_ERR_IMAGE_SIZE;
  if (zolt::bitmap_stride(width, 24) * static_cast<uint64_t>(height) > zolt::image_pixel_ceiling) {
    return PRT_ERR_IMAGE_SIZE;
  }
  return PRT_OK;
}

int32_t bitmap_to_rows(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted) noexcept {
  return load_and_convert(path, image, admitted, arrangement::rows);
}

int32_t bitmap_to_columns(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted) noexcept {
  return load_and_convert(path, image, admitted, arrangement::columns);
}

}  // extern "C"
