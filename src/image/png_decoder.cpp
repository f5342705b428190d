#include "image/png_decoder.h"

#include <csetjmp>

#include "helper/command.h"
#include "image/linear_light.h"
#include "zolt/zolt_image.h"

namespace zolt {
namespace {

void read_bytes(png_structp png, png_bytep into, size_t count) {
  auto *source = static_cast<byte_source *>(png_get_io_ptr(png));
  if (source->read(into, count) != count) png_error(png, "truncated");
}

void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

png_voidp allocate_for_png(png_structp, png_alloc_size_t size) { return zolt_mem_alloc(size); }
void release_for_png(png_structp, png_voidp block) { zolt_mem_release(block); }

// Chunks other than the image's own (text, profiles) are kept small: nothing they say is used.
constexpr png_alloc_size_t largest_chunk = png_alloc_size_t{8} << 20;
constexpr png_uint_32 most_chunks = 256;

}  // namespace

png_decoder::~png_decoder() {
  if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
}

int32_t png_decoder::open(byte_source &source) noexcept {
  source_ = &source;
  png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning, nullptr, allocate_for_png,
                                  release_for_png);
  if (png_ == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  info_ = png_create_info_struct(png_);
  if (info_ == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  if (setjmp(png_jmpbuf(png_))) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // The picture ceiling is tested below, before any row is allocated; libpng's own limits only
  // keep it from refusing larger sizes first with a code of its own.
  png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png_, largest_chunk);
  png_set_chunk_cache_max(png_, most_chunks);
  png_set_read_fn(png_, &source, read_bytes);
  // A bad checksum in a chunk the picture needs is damage, as in any other chunk.
  png_set_crc_action(png_, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png_, info_);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png_, info_, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (width > ZOLT_PICTURE_MAX_SIDE || height > ZOLT_PICTURE_MAX_SIDE ||
      uint64_t{width} * height > ZOLT_PICTURE_MAX_PIXELS) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);

  // Everything becomes grey or RGB, with alpha where the file has transparency: 8-bit samples, or
  // 16-bit ones in the host's byte order, decoded at their full precision.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png_);
  if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
  sample_bytes_ = depth == 16 ? 2 : 1;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (depth == 16) png_set_swap(png_);
#endif
  interlaced_ = interlace != PNG_INTERLACE_NONE;
  if (interlaced_) png_set_interlace_handling(png_);
  png_read_update_info(png_, info_);
  channels_ = png_get_channels(png_, info_);
  row_bytes_ = png_get_rowbytes(png_, info_);
  if (channels_ < 1 || channels_ > 4 || row_bytes_ != size_t{channels_} * sample_bytes_ * width) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  const uint64_t held = interlaced_ ? uint64_t{row_bytes_} * height : row_bytes_;
  return allocate(rows_, held) ? PRT_OK : ZOLT_FAIL(PRT_ERR_NO_MEMORY);
}

int32_t png_decoder::read_whole() noexcept {
  if (setjmp(png_jmpbuf(png_))) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  const int passes = png_set_interlace_handling(png_);
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < height_; ++y) png_read_row(png_, rows_.get() + size_t(y) * row_bytes_, nullptr);
  }
  return PRT_OK;
}

int32_t png_decoder::read_next() noexcept {
  if (setjmp(png_jmpbuf(png_))) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  png_read_row(png_, rows_.get(), nullptr);
  return PRT_OK;
}

int32_t png_decoder::read_row(float *out) noexcept {
  if (next_row_ >= height_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (!interlaced_) {
    ZOLT_TRY(read_next());
  } else if (next_row_ == 0) {
    ZOLT_TRY(read_whole());
  }
  const uint8_t *row = rows_.get() + (interlaced_ ? size_t(next_row_) * row_bytes_ : 0);
  ++next_row_;
  if (sample_bytes_ == 2) {
    samples16_to_linear(reinterpret_cast<const uint16_t *>(row), width_, channels_, out);
    return PRT_OK;
  }
  switch (channels_) {
    case 1: grey8_to_linear(row, width_, out); break;
    case 2: grey_alpha_to_linear(row, width_, out); break;
    case 3: rgb_to_linear(row, width_, out); break;
    default: rgba_to_linear(row, width_, out); break;
  }
  return PRT_OK;
}

}  // namespace zolt
