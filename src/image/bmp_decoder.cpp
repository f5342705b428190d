/*
 * Turns BMP pixel data into rows of linear-light floats, handed out from the top of the picture
 * down. open checks the headers, loads masks and palette, then either expands a run-length stream
 * whole into one index byte per pixel or sizes a buffer for a band of stored rows. read_row maps
 * each output row to its stored row, fetches a band when that row is not loaded, and converts it.
 * The steps share one source position, so open must seek to the pixels after the masks and palette
 * are read. A file holding a PNG or JPEG leaves open early, with no rows prepared.
 */
#include "image/bmp_decoder.h"

#include <cstring>

#include "helper/command.h"
#include "image/linear_light.h"
#include "zolt/zolt_image.h"

namespace zolt {
namespace {

enum : uint32_t { plain = 0, rle8 = 1, rle4 = 2, bit_fields = 3, jpeg = 4, png = 5, alpha_bit_fields = 6 };

constexpr uint64_t band_bytes = uint64_t{256} << 10;

// Treats a short read as failure. The source is captured by reference, so it must outlive the
// returned reader.
auto reader_of(byte_source &source) noexcept {
  return [&source](void *into, size_t count) noexcept { return source.read(into, count) == count; };
}

// The value of a channel under its mask, scaled to 0 to 255 (a mask of none gives 255).
inline uint32_t channel(uint32_t value, uint32_t mask) noexcept {
  // Also keeps zero away from __builtin_ctz, whose result is undefined for it.
  if (mask == 0) return 255;
  const uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
  const uint32_t top = mask >> shift;
  // With mask 0x03E0 the shift is 5 and top is 31, so a field of 16 gives 16 * 255 / 31 = 131.
  return ((value & mask) >> shift) * 255 / top;
}

bool known_depth(uint16_t bits, uint32_t compression) noexcept {
  switch (compression) {
    case plain: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case rle8: return bits == 8;
    case rle4: return bits == 4;
    case bit_fields:
    case alpha_bit_fields: return bits == 16 || bits == 32;
    // Any bit count passes here, because the pixels are described by the embedded picture and not
    // by this header.
    case jpeg:
    case png: return true;
    default: return false;
  }
}

// Run-length codes, read through a small buffer.
class code_reader {
 public:
  explicit code_reader(byte_source &source) noexcept : source_(source) {}
  bool next(uint8_t &byte) noexcept {
    // Refilling reads ahead of the codes consumed, so the source position means nothing to others
    // while a stream is being decoded.
    if (at_ == count_) {
      count_ = source_.read(buffer_, sizeof buffer_);
      at_ = 0;
      if (count_ == 0) return false;
    }
    byte = buffer_[at_++];
    return true;
  }

 private:
  byte_source &source_;
  uint8_t buffer_[4096];
  size_t count_ = 0;
  size_t at_ = 0;
};

}  // namespace

int32_t bmp_decoder::open(byte_source &source) noexcept {
  source_ = &source;
  auto read = reader_of(source);
  if (!read_file_fields(read, file_) || !read_info_fields(read, header_)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (header_.header_size < bitmap_info_header_size || !known_depth(header_.bit_count, header_.compression)) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  // Leaves before the size checks and allocations; the caller finds the embedded picture through
  // the accessors.
  if (header_.compression == jpeg || header_.compression == png) {
    embedded_ = header_.compression == jpeg ? picture_format::jpeg : picture_format::png;
    return PRT_OK;
  }
  // Widened before the sign is changed, since negating the lowest 32-bit height would overflow.
  const int64_t height = header_.height;
  bottom_up_ = height > 0;
  const int64_t rows = bottom_up_ ? height : -height;
  if (header_.width < 1 || rows < 1) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (header_.width > ZOLT_PICTURE_MAX_SIDE || rows > ZOLT_PICTURE_MAX_SIDE ||
      uint64_t(header_.width) * uint64_t(rows) > ZOLT_PICTURE_MAX_PIXELS) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  width_ = header_.width;
  height_ = static_cast<int32_t>(rows);
  // Rows padded to whole 32-bit words (the core reader's rounding suits only 8 and 24 bits).
  stride_ = (uint64_t(width_) * header_.bit_count + 31) / 32 * 4;
  const bool run_length = header_.compression == rle8 || header_.compression == rle4;
  // Run-length rows are stored bottom-up only.
  if (run_length && !bottom_up_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // Masks and palette each move the source, so both come before the seek to the pixels.
  ZOLT_TRY(read_masks());
  if (header_.bit_count <= 8) ZOLT_TRY(read_palette());
  if (!source.seek(file_.pixel_offset)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (run_length) return decode_run_length();
  // Requires every stored row, padding included, so a truncated file is refused here and not
  // halfway through the rows.
  if (uint64_t(file_.pixel_offset) + stride_ * uint64_t(height_) > source.size()) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // A 24-bit picture 1000 pixels wide has a stride of 3000, so a band holds 262144 / 3000 = 87
  // rows. A row larger than the band size still gets room for one.
  uint64_t band = band_bytes / stride_;
  if (band < 1) band = 1;
  if (band > uint64_t(height_)) band = uint64_t(height_);
  band_rows_ = static_cast<int32_t>(band);
  return allocate(pixels_, band * stride_) ? PRT_OK : ZOLT_FAIL(PRT_ERR_NO_MEMORY);
}

// Sets default masks by depth, then replaces them with the file's own when the compression says it
// has them. masks_[3] stays 0 unless a fourth mask is read, and convert takes that as opaque.
int32_t bmp_decoder::read_masks() noexcept {
  switch (header_.bit_count) {
    case 16: masks_[0] = 0x7C00, masks_[1] = 0x03E0, masks_[2] = 0x001F; break;
    case 24:
    case 32: masks_[0] = 0xFF0000, masks_[1] = 0x00FF00, masks_[2] = 0x0000FF; break;
    default: return PRT_OK;
  }
  if (header_.compression != bit_fields && header_.compression != alpha_bit_fields) return PRT_OK;
  // Inside a larger header (at 54), or right after the 40-byte one.
  const uint32_t count = header_.compression == alpha_bit_fields || header_.header_size >= 56 ? 4 : 3;
  if (!source_->seek(bitmap_file_header_size + bitmap_info_header_size)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  auto read = reader_of(*source_);
  for (uint32_t i = 0; i < count; ++i) {
    if (!read_field(read, masks_[i])) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  // With no colour mask at all, channel would return 255 throughout and the picture would come out
  // white. A single empty mask is accepted.
  if ((masks_[0] | masks_[1] | masks_[2]) == 0) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  return PRT_OK;
}

// The colour table follows the header (and the masks of a 40-byte header). Indices beyond the
// entries the file has are paper, as in the core reader.
int32_t bmp_decoder::read_palette() noexcept {
  for (float &entry : palette_) entry = 1.0f;
  uint64_t start = bitmap_file_header_size + uint64_t{header_.header_size};
  if (header_.header_size == bitmap_info_header_size &&
      (header_.compression == bit_fields || header_.compression == alpha_bit_fields)) {
    start += 12;
  }
  // No room for a table before the pixels is not an error: every index stays paper.
  if (file_.pixel_offset <= start) return PRT_OK;
  // With pixels at 118 and the table at 54 there is room for 64 / 4 = 16 entries. A smaller
  // nonzero colours_used lowers that, and the depth's limit keeps the read within table, as only
  // depths up to 8 come here.
  uint64_t entries = (file_.pixel_offset - start) / 4;
  const uint64_t most = uint64_t{1} << header_.bit_count;
  if (header_.colours_used != 0 && header_.colours_used < entries) entries = header_.colours_used;
  if (entries > most) entries = most;
  uint8_t table[256 * 4];
  if (!source_->seek(start) || source_->read(table, size_t(entries) * 4) != entries * 4) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // Entries are four bytes apart, but only blue, green and red are converted.
  for (uint64_t i = 0; i < entries; ++i) bgr_to_linear(table + 4 * i, 1, &palette_[i]);
  return PRT_OK;
}

// The whole picture as one index a pixel, stored rows bottom-up. Runs and absolute pieces that go
// past their row, rows past the image, deltas beyond it and streams that end before the end code
// are damage.
int32_t bmp_decoder::decode_run_length() noexcept {
  const uint64_t total = uint64_t(width_) * uint64_t(height_);
  if (!allocate(pixels_, total)) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  // Pixels skipped by a delta or an early end of line keep index 0.
  std::memset(pixels_.get(), 0, size_t(total));
  const bool four = header_.compression == rle4;
  code_reader in(*source_);
  int64_t x = 0, y = 0;
  uint8_t count = 0, code = 0;
  // Does no bounds check; each run or piece is checked as a whole before its first put.
  auto put = [&](uint8_t value) { pixels_.get()[uint64_t(y) * uint64_t(width_) + uint64_t(x++)] = value; };
  for (;;) {
    if (!in.next(count) || !in.next(code)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
    if (count > 0) {
      if (y >= height_ || x + count > width_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
      // For RLE4 the two nibbles alternate: count 5 with code 0x3A writes 3, 10, 3, 10, 3.
      for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      // y may reach height_ after the last row; pixels are refused there, while an end code is
      // still accepted.
      ++y;
    } else if (code == 1) {  // end of picture
      return PRT_OK;
    } else if (code == 2) {  // delta
      uint8_t dx = 0, dy = 0;
      if (!in.next(dx) || !in.next(dy)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
      x += dx;
      y += dy;
      // The cursor may rest just past a row's end, or at the start of the row after the last, but
      // no further.
      if (x > width_ || y > height_ || (y == height_ && x > 0)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
    } else {  // an absolute piece of `code` pixels, padded to a 16-bit boundary
      if (y >= height_ || x + code > width_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
      // Five RLE4 pixels take 3 bytes, so one padding byte has to be consumed below to keep the
      // next code aligned.
      const uint32_t bytes = four ? (code + 1u) / 2 : code;
      uint8_t value = 0;
      for (uint32_t i = 0; i < code; ++i) {
        if (!four || i % 2 == 0) {
          if (!in.next(value)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
        }
        put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
      if (bytes % 2 != 0 && !in.next(value)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
    }
  }
}

// Places the band so that the rows wanted next are in it. With 100 rows and bands of 40, bottom-up
// storage asks for row 99 and loads 60 to 99, then 20 to 59, then 0 to 19; top-down loads 0 to 39,
// 40 to 79, then 80 to 99.
int32_t bmp_decoder::load_band(int32_t stored) noexcept {
  int32_t first = stored;
  int32_t rows = band_rows_;
  if (bottom_up_) {
    first = stored - band_rows_ + 1 < 0 ? 0 : stored - band_rows_ + 1;
    rows = stored - first + 1;
  } else if (first + rows > height_) {
    rows = height_ - first;
  }
  const uint64_t bytes = uint64_t(rows) * stride_;
  if (!source_->seek(file_.pixel_offset + uint64_t(first) * stride_) ||
      source_->read(pixels_.get(), size_t(bytes)) != bytes) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  band_first_ = first;
  band_loaded_ = rows;
  return PRT_OK;
}

void bmp_decoder::convert(const uint8_t *row, float *out) const noexcept {
  const int32_t w = width_;
  switch (header_.bit_count) {
    case 1:
    case 4:
    case 8: {
      const uint32_t bits = header_.bit_count;
      const uint32_t mask = (1u << bits) - 1;
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t at = uint32_t(x) * bits;
        // The leftmost pixel is in the high bits. At 4 bits, x = 3 gives bit 12: byte 1, shift 0,
        // the low nibble.
        out[x] = palette_[(row[at / 8] >> (8 - bits - at % 8)) & mask];
      }
      break;
    }
    case 24: bgr_to_linear(row, w, out); break;
    default: {
      const float *lin = srgb_to_linear_table();
      const uint32_t bytes = header_.bit_count / 8;
      for (int32_t x = 0; x < w; ++x, row += bytes) {
        // Pixels are little-endian; the top byte is made unsigned before its shift so it cannot
        // overflow a signed int.
        const uint32_t value = bytes == 2 ? uint32_t(row[0] | row[1] << 8)
                                          : uint32_t(row[0] | row[1] << 8 | row[2] << 16 | uint32_t(row[3]) << 24);
        const float y = luminance_red * lin[channel(value, masks_[0])] +
                        luminance_green * lin[channel(value, masks_[1])] + luminance_blue * lin[channel(value, masks_[2])];
        const float a = masks_[3] == 0 ? 1.0f : static_cast<float>(channel(value, masks_[3])) / 255.0f;
        // Blends over white paper: light 0.2 at alpha 0.5 becomes 0.1 + 0.5 = 0.6.
        out[x] = y * a + (1.0f - a);
      }
      break;
    }
  }
}

int32_t bmp_decoder::read_row(float *out) noexcept {
  if (next_row_ >= height_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  const int32_t stored = bottom_up_ ? height_ - 1 - next_row_ : next_row_;
  ++next_row_;
  if (header_.compression == rle8 || header_.compression == rle4) {
    const uint8_t *indices = pixels_.get() + uint64_t(stored) * uint64_t(width_);
    for (int32_t x = 0; x < width_; ++x) out[x] = palette_[indices[x]];
    return PRT_OK;
  }
  // band_first_ is -1 until a band is loaded, so the first row always triggers a load.
  if (band_first_ < 0 || stored < band_first_ || stored >= band_first_ + band_loaded_) ZOLT_TRY(load_band(stored));
  convert(pixels_.get() + uint64_t(stored - band_first_) * stride_, out);
  return PRT_OK;
}

}  // namespace zolt
