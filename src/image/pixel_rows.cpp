/*
 * Serves the caller's uncompressed pixels as rows of linear light. open checks the description and
 * works out the distance between rows, then each read_row converts the next one. The pixels are
 * not copied, so the caller's memory must stay valid until the last row is read.
 */
#include "image/pixel_rows.h"

#include "helper/command.h"
#include "image/linear_light.h"

namespace zolt {
namespace {

// Bits a pixel of each layout; 0 for none.
uint32_t bits_per_pixel(uint32_t format) noexcept {
  switch (format) {
    case ZOLT_PIXELS_GREY8: return 8;
    case ZOLT_PIXELS_RGB24: return 24;
    case ZOLT_PIXELS_RGBA32: return 32;
    case ZOLT_PIXELS_BLACK1:
    case ZOLT_PIXELS_WHITE1: return 1;
    default: return 0;
  }
}

}  // namespace

int32_t pixel_rows::open(const zolt_picture_source &source) noexcept {
  const uint32_t bits = bits_per_pixel(source.format);
  // An unknown format has zero bits a pixel and is refused here, which lets read_row assume a
  // known one.
  if (bits == 0 || source.data == nullptr || source.width < 1 || source.height < 1) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (source.width > ZOLT_PICTURE_MAX_SIDE || source.height > ZOLT_PICTURE_MAX_SIDE ||
      uint64_t(source.width) * uint64_t(source.height) > ZOLT_PICTURE_MAX_PIXELS) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  // Rounds one-bit rows up to whole bytes: 401 pixels take (401 + 7) / 8 = 51.
  const uint64_t row_bytes = (uint64_t(source.width) * bits + 7) / 8;
  stride_ = source.stride == 0 ? row_bytes : source.stride;
  // A zero stride means rows without gaps; a given one shorter than a row would make neighbouring
  // rows overlap.
  if (stride_ < row_bytes) return ZOLT_FAIL(PRT_ERR_PARAM);
  pixels_ = static_cast<const uint8_t *>(source.data);
  format_ = source.format;
  width_ = source.width;
  height_ = source.height;
  return PRT_OK;
}

int32_t pixel_rows::read_row(float *out) noexcept {
  if (next_row_ >= height_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  const uint8_t *row = pixels_ + stride_ * uint64_t(next_row_++);
  switch (format_) {
    case ZOLT_PIXELS_GREY8: grey8_to_linear(row, width_, out); break;
    case ZOLT_PIXELS_RGB24: rgb_to_linear(row, width_, out); break;
    case ZOLT_PIXELS_RGBA32: rgba_to_linear(row, width_, out); break;
    // Only the two one-bit layouts get here, and the flag says which of them it is.
    default: bits_to_linear(row, width_, format_ == ZOLT_PIXELS_BLACK1, out); break;
  }
  return PRT_OK;
}

}  // namespace zolt
