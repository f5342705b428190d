// The conversions walk the pixel block once; the darkness test is inlined per pixel (no call, no
// allocation), and pixels the file did not deliver stay paper.
#include "image/dot_conversion.h"

#include <algorithm>
#include <cstring>

#include "foundation/result_flow.h"
#include "image/dot_kernels.h"
#include "image/raster_image.h"

#include "platform/memory.h"
#include "zolt/zolt_result.h"

namespace {


// Pixels are read in bands of whole stored rows that stay in the processor's cache while they are
// converted. Column bands hold a multiple of 8 rows and end on 8-row boundaries of the image, so
// that each byte of column format is made from one band. Row bands are at most band_bytes of the
// dots' own room, with rows of the conversion's own read behind them: a 24th of the dots' size in
// whole rows (at least one), so that the heap holds little beside the dots, while the last bands,
// where few dot rows are free, still come several rows to a read (each read costs about as much as
// copying 16 KiB).
constexpr uint64_t band_bytes = uint64_t{256} << 10;
constexpr uint64_t own_share = 24;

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
    // Every row but the one where the file ended is whole: no division for it.
    if (start + static_cast<uint64_t>(width) * bytes_per_pixel <= delivered) return width;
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
  const uint8_t *dark;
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

// Row `y` of a band into its row-format bytes. Every byte of the row is written: the bytes of
// pixels the file did not deliver are paper.
template <class Pixel>
void row_of(const Pixel &is_dark, const pixel_block &source, int32_t y, uint8_t *out, uint64_t row_bytes) noexcept {
  const int32_t readable = source.readable(y);
  pack_row(is_dark, source.stored_row(y), readable, out);
  const uint64_t written = (static_cast<uint64_t>(readable) + 7) / 8;
  if (written < row_bytes) std::memset(out + written, 0, static_cast<size_t>(row_bytes - written));
}

template <class Pixel>
void to_rows(const Pixel &is_dark, const pixel_block &source, uint8_t *data) noexcept {
  const uint64_t row_bytes = (static_cast<uint64_t>(source.width) + 7) / 8;
  for (int32_t y = source.top(); y < source.bottom(); ++y) row_of(is_dark, source, y, data + y * row_bytes, row_bytes);
}

// 24-bit rows go through the vector packer, a whole band at a time (the band where the file ended
// row by row, the plain way), in stored order: upwards through memory, as the read wrote them, which
// keeps the processor's prefetching ahead of the packer.
void to_rows(const true_colour &is_dark, const pixel_block &source, uint8_t *data) noexcept {
  static const zolt::true_colour_row_packer pack = zolt::best_row_packer();
  const uint64_t row_bytes = (static_cast<uint64_t>(source.width) + 7) / 8;
  if (source.readable(source.top()) < source.width) {
    for (int32_t y = source.top(); y < source.bottom(); ++y) {
      row_of(is_dark, source, y, data + y * row_bytes, row_bytes);
    }
    return;
  }
  for (int32_t y = source.bottom() - 1; y >= source.top(); --y) {
    pack(source.stored_row(y), source.width, data + static_cast<uint64_t>(y) * row_bytes);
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

// Converts stored rows [first, first + rows), read into `pixels`, of which the file delivered
// `delivered` bytes.
template <class Convert>
void convert_block(const zolt::dot_converter &c, const uint8_t *pixels, uint64_t first, uint64_t rows,
                   uint64_t delivered, Convert &&convert) noexcept {
  const bitmap_header &header = c.file.header();
  const pixel_block source{pixels,
                           c.file.stride(),
                           header.width,
                           header.height,
                           static_cast<int32_t>(first),
                           static_cast<int32_t>(rows),
                           delivered,
                           header.bit_count / 8u};
  if (header.bit_count == 24) {
    convert(true_colour{}, source);
  } else {
    convert(indexed_colour{c.dark}, source);
  }
}

// Row format, with the rows not yet converted as the pixel band: the file stores the bottom row
// first, so the top of the dot block stays free until the last bands. Each band is read with one
// system call into the free dot rows and a few KiB of the conversion's own behind them, so that the
// bands stay long while the free rows dwindle: nothing of the image's size is allocated beside the
// dots, and each band is read once. On a failure the dots are all paper again.
int32_t convert_rows(zolt::dot_converter &c, uint8_t *data) noexcept {
  const uint64_t stride = c.file.stride();
  const uint64_t height = static_cast<uint64_t>(c.file.header().height);
  const uint64_t row_bytes = (static_cast<uint64_t>(c.file.header().width) + 7) / 8;
  const uint64_t widest_band = band_bytes / stride > 0 ? band_bytes / stride : 1;
  const uint64_t own_bytes = height * row_bytes / own_share;
  const uint64_t own_rows = std::clamp<uint64_t>((own_bytes + stride - 1) / stride, 1, widest_band);
  zolt::owned<uint8_t> own(static_cast<uint8_t *>(zolt_mem_alloc(static_cast<size_t>(own_rows * stride))));
  if (!own) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);

  auto convert = [&](const auto &is_dark, const pixel_block &source) { to_rows(is_dark, source, data); };
  int32_t result = PRT_OK;
  for (uint64_t first = 0; first < height;) {
    const uint64_t remaining = height - first;  // image rows [0, remaining) are still free
    // Rows whose pixels fit in the free dot rows above all of the band's dots, then rows of our own.
    uint64_t free_rows = remaining * row_bytes / (stride + row_bytes);
    if (free_rows > widest_band) free_rows = widest_band;
    const uint64_t own_part = remaining - free_rows < own_rows ? remaining - free_rows : own_rows;
    uint64_t got = 0;
    result = c.file.read(data, free_rows * stride, &got, own.get(), own_part * stride);
    if (result != PRT_OK) break;
    // The free rows are converted first: the own rows' dots may fall where their pixels were.
    const uint64_t in_free = got < free_rows * stride ? got : free_rows * stride;
    if (free_rows > 0) convert_block(c, data, first, free_rows, in_free, convert);
    if (own_part > 0) convert_block(c, own.get(), first + free_rows, own_part, got - in_free, convert);
    first += free_rows + own_part;
    // The file ended: the rows above are paper.
    if (got < (free_rows + own_part) * stride) {
      std::memset(data, 0, static_cast<size_t>((height - first) * row_bytes));
      break;
    }
  }
  if (result != PRT_OK) std::memset(data, 0, static_cast<size_t>(height * row_bytes));
  return result;
}

// Column format: bands of whole 8-row groups in a band buffer of the conversion's own.
int32_t convert_columns(zolt::dot_converter &c, uint8_t *data) noexcept {
  const uint64_t stride = c.file.stride();
  const uint64_t height = static_cast<uint64_t>(c.file.header().height);
  uint64_t band_rows = band_bytes / stride / 8 * 8;
  if (band_rows < 8) band_rows = 8;
  if (band_rows > height) band_rows = height;
  zolt::owned<uint8_t> band(static_cast<uint8_t *>(zolt_mem_alloc(static_cast<size_t>(band_rows * stride))));
  if (!band) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);

  auto convert = [&](const auto &is_dark, const pixel_block &source) { to_columns(is_dark, source, data); };
  // The first band (the image's bottom) is the short one, so that the others end on 8-row boundaries.
  uint64_t rows = (height - 1) % band_rows + 1;
  for (uint64_t first = 0; first < height; first += rows, rows = band_rows) {
    uint64_t got = 0;
    ZOLT_TRY(c.file.read(band.get(), rows * stride, &got));
    convert_block(c, band.get(), first, rows, got, convert);
    if (got < rows * stride) break;  // the file ended: the rows above stay paper
  }
  return PRT_OK;
}

int32_t load_and_convert(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted,
                         zolt::dot_arrangement arrangement) noexcept {
  if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  zolt::dot_converter converter;
  ZOLT_TRY(converter.open(path, admitted, image->width, image->height));
  return converter.convert(arrangement, image->data);
}

}  // namespace

extern "C" {

int32_t image_size_admit(const zolt_helper *helper, int32_t width, int32_t height) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  const int64_t widest =
      helper->capabilities != nullptr ? int64_t{helper->capabilities->dots_per_line} : zolt::default_dots_per_line;
  if (width < 1 || width > widest || height < 1) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  if (helper->model_id == zolt::model_with_short_heights && height > zolt::short_model_tallest) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  if (zolt::bitmap_stride(width, 24) * static_cast<uint64_t>(height) > zolt::image_pixel_ceiling) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  return PRT_OK;
}

int32_t bitmap_to_rows(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted) noexcept {
  return load_and_convert(path, image, admitted, zolt::dot_arrangement::rows);
}

int32_t bitmap_to_columns(const zolt_wchar *path, mono_bitmap *image, const bitmap_header *admitted) noexcept {
  return load_and_convert(path, image, admitted, zolt::dot_arrangement::columns);
}

}  // extern "C"

namespace zolt {

int32_t dot_converter::open(const zolt_wchar *path, const bitmap_header *admitted, int32_t width,
                            int32_t height) noexcept {
  details.admitted = admitted;
  ZOLT_TRY(file.open(path, details));
  // The dots were sized for the image's width and height: a file that changed since is refused.
  if (file.header().width != width || file.header().height != height) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  learn_palette();
  return PRT_OK;
}

int32_t dot_converter::open_pixels() noexcept {
  details.admitted = nullptr;
  ZOLT_TRY(file.open_pixels(details));
  learn_palette();
  return PRT_OK;
}

void dot_converter::learn_palette() noexcept {
  for (uint32_t i = 0; i < details.palette_entries; ++i) {
    const uint8_t *entry = details.palette[i];
    dark[i] = dot_is_dark(entry[0], entry[1], entry[2]) ? 1 : 0;
  }
}

int32_t dot_converter::convert(dot_arrangement arrangement, uint8_t *dots) noexcept {
  return arrangement == dot_arrangement::rows ? convert_rows(*this, dots) : convert_columns(*this, dots);
}

}  // namespace zolt
