// Bitmap file reading. Every operation opens the file anew and closes it before it returns, so
// nothing is kept between calls; each field is read by itself and a short field is a failure.
#include <sys/uio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/bitmap_file.h"
#include "platform/memory.h"
#include "platform/wide_file.h"
#include "foundation/result_flow.h"
#include "zolt/zolt_result.h"

namespace {

using zolt::file_ptr;
using zolt::read_file_fields;

constexpr long info_header_offset = zolt::bitmap_file_header_size;
constexpr uint32_t info_header_size = 40;
constexpr uint32_t uncompressed = 0;

// Each field by a read of its own, as the format's tables list them.
auto stream_reader(std::FILE *file) noexcept {
  return [file](void *into, size_t count) noexcept { return std::fread(into, 1, count, file) == count; };
}

bool read_info_header(std::FILE *file, bitmap_header &out) noexcept {
  if (std::fseek(file, info_header_offset, SEEK_SET) != 0) return false;
  return zolt::read_info_fields(stream_reader(file), out);
}

// The colour table sits between the information header and the pixel data. Only the entries that
// both fit there and were actually read count; any other index is paper. False when the stream
// reports an error: a table that could not be read must not pass for a shorter one.
bool read_palette(std::FILE *file, const bitmap_header &header, uint32_t pixel_offset,
                  bitmap_pixel_details &details) noexcept {
  details.palette_entries = 0;
  const uint64_t table_start =
      uint64_t{info_header_offset} + (header.header_size >= info_header_size ? header.header_size : info_header_size);
  if (pixel_offset <= table_start) return true;
  uint64_t entries = (pixel_offset - table_start) / 4;
  if (header.colours_used != 0 && header.colours_used < entries) entries = header.colours_used;
  if (entries > 256) entries = 256;
  if (entries == 0 || std::fseek(file, static_cast<long>(table_start), SEEK_SET) != 0) return true;
  const size_t got = std::fread(details.palette, 1, static_cast<size_t>(entries) * 4, file);
  if (got < entries * 4 && std::ferror(file)) return false;
  details.palette_entries = static_cast<uint32_t>(got / 4);
  return true;
}

bool matches(const bitmap_header *admitted, const bitmap_header &read) noexcept {
  return admitted == nullptr || (admitted->width == read.width && admitted->height == read.height &&
                                 admitted->bit_count == read.bit_count);
}

}  // namespace

extern "C" {

int32_t bitmap_read_header(const zolt_wchar *path, bitmap_header *header, int32_t *width,
                           int32_t *height) noexcept {
  char buffer[64];
  file_ptr file(zolt::open_buffered(path, buffer));
  if (!file) return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  bitmap_header read{};
  if (!read_info_header(file.get(), read)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (header != nullptr) *header = read;
  if (width != nullptr) *width = read.width;
  if (height != nullptr) *height = read.height;
  return PRT_OK;
}

int32_t bitmap_load_pixels(const zolt_wchar *path, uint8_t **pixels, uint32_t *stride, int32_t *width,
                           int32_t *height, uint16_t *bit_count, bitmap_pixel_details *details) noexcept {
  bitmap_pixel_details local{};
  bitmap_pixel_details &out = details != nullptr ? *details : local;
  zolt::pixel_file file;
  ZOLT_TRY(file.open(path, out));
  const uint64_t total = file.total();
  zolt::owned<uint8_t> block(static_cast<uint8_t *>(zolt_mem_alloc(static_cast<size_t>(total))));
  if (!block) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  uint64_t got = 0;
  ZOLT_TRY(file.read(block.get(), total, &got));
  if (got < total) std::memset(block.get() + got, 0xFF, static_cast<size_t>(total - got));
  out.delivered = got;

  if (pixels != nullptr) *pixels = block.release();
  if (stride != nullptr) *stride = static_cast<uint32_t>(file.stride());
  if (width != nullptr) *width = file.header().width;
  if (height != nullptr) *height = file.header().height;
  if (bit_count != nullptr) *bit_count = file.header().bit_count;
  return PRT_OK;
}

}  // extern "C"

namespace zolt {

int32_t pixel_file::open(const zolt_wchar *path, bitmap_pixel_details &details) noexcept {
  // One open serves every step: a file that cannot be opened fails like an unreadable header.
  const int32_t opened = open_headers(path);
  if (opened != PRT_OK) return opened == PRT_ERR_IMAGE_OPEN ? ZOLT_FAIL(PRT_ERR_IMAGE_READ) : opened;
  return open_pixels(details);
}

int32_t pixel_file::open_headers(const zolt_wchar *path) noexcept {
  file_.reset(open_buffered(path, stream_buffer_));
  if (!file_) return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  bitmap_file_header file_fields{};
  // The information header follows the file header: read on, without a seek (a seek empties the
  // stream's buffer and costs a system call of its own).
  if (!read_file_fields(stream_reader(file_.get()), file_fields) ||
      !zolt::read_info_fields(stream_reader(file_.get()), header_)) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  pixel_offset_ = file_fields.pixel_offset;
  return PRT_OK;
}

int32_t pixel_file::open_pixels(bitmap_pixel_details &details) noexcept {
  details.delivered = 0;
  details.palette_entries = 0;
  if (header_.bit_count != 24 && header_.bit_count != 8) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // Run-length, bit-field and embedded JPEG or PNG pixels would be read as plain ones and print as
  // noise: only uncompressed files are loaded.
  if (header_.compression != uncompressed) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (!matches(details.admitted, header_)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (header_.width <= 0 || header_.height <= 0) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  stride_ = bitmap_stride(header_.width, header_.bit_count);
  if (total() > image_pixel_ceiling) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);

  if (header_.bit_count == 8 && !read_palette(file_.get(), header_, pixel_offset_, details)) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  descriptor_ = fileno(file_.get());
  offset_ = pixel_offset_;
  if (descriptor_ < 0 && std::fseek(file_.get(), static_cast<long>(offset_), SEEK_SET) != 0) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  }
  return PRT_OK;
}

int32_t pixel_file::read(uint8_t *into, uint64_t count, uint64_t *got, uint8_t *second,
                         uint64_t second_count) noexcept {
  *got = 0;
  if (descriptor_ < 0) {
    *got = std::fread(into, 1, static_cast<size_t>(count), file_.get());
    if (*got == count && second != nullptr) *got += std::fread(second, 1, static_cast<size_t>(second_count), file_.get());
    return std::ferror(file_.get()) ? ZOLT_FAIL(PRT_ERR_IMAGE_READ) : PRT_OK;
  }
  const uint64_t total = count + (second != nullptr ? second_count : 0);
  while (*got < total) {
    // What is still to come, in one or two pieces.
    iovec pieces[2];
    int used = 0;
    if (*got < count) pieces[used++] = {into + *got, static_cast<size_t>(count - *got)};
    if (second != nullptr && second_count > 0) {
      const uint64_t done = *got > count ? *got - count : 0;
      pieces[used++] = {second + done, static_cast<size_t>(second_count - done)};
    }
    const ssize_t step = preadv(descriptor_, pieces, used, static_cast<off_t>(offset_));
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
    if (step == 0) break;  // the file ends here
    *got += static_cast<uint64_t>(step);
    offset_ += static_cast<uint64_t>(step);
  }
  return PRT_OK;
}

}  // namespace zolt
