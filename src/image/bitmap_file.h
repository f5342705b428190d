// Reading Windows bitmap files (uncompressed, bottom-up rows) and the one-bit dot image they become.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/wide_file.h"
#include "zolt/zolt_export.h"

extern "C" {

// The information header at file offset 14, fields in file order.
typedef struct bitmap_header {
  uint32_t header_size;
  int32_t width;
  int32_t height;  // positive: bottom-up rows
  uint16_t planes;
  uint16_t bit_count;
  uint32_t compression;
  uint32_t image_size;
  int32_t horizontal_resolution;
  int32_t vertical_resolution;
  uint32_t colours_used;
  uint32_t important_colours;
} bitmap_header;

// A one-bit dot image: a set bit is a dot to print. `data` holds exactly the arrangement the
// conversion was asked for; `byte_count` is filled only by the row compression.
typedef struct mono_bitmap {
  int32_t width;
  int32_t height;
  uint8_t *data;
  uint32_t byte_count;
} mono_bitmap;

// What the pixel loader knows beyond the block itself.
typedef struct bitmap_pixel_details {
  // In, optional: the header the image was admitted with. A file whose width, height or bit count
  // no longer match it (it changed since) is refused with PRT_ERR_IMAGE_READ before any allocation.
  const bitmap_header *admitted;
  // Out: bytes of the block that the file delivered; the pixels beyond them are paper.
  uint64_t delivered;
  // Out, 8-bit files: the colour-table entries read (blue, green, red, reserved each).
  uint32_t palette_entries;
  uint8_t palette[256][4];
} bitmap_pixel_details;

// Width and height from the information header. PRT_ERR_IMAGE_OPEN when the path names no regular
// file (directories, FIFOs and devices are never opened for reading), PRT_ERR_IMAGE_READ when the
// header is incomplete. `header` may be null.
int32_t bitmap_read_header(const zolt_wchar *path, bitmap_header *header, int32_t *width,
                           int32_t *height) noexcept;

// The pixel block (stride x height bytes, the file's first row is the image's bottom row), to be
// released with zolt_mem_release. Only uncompressed 24- and 8-bit files are loaded. A file that ends inside its
// pixel block is no failure: `details->delivered` says how much of the block is real (the rest is
// filled with FF). Pixel data above image_pixel_ceiling is refused with PRT_ERR_IMAGE_SIZE.
int32_t bitmap_load_pixels(const zolt_wchar *path, uint8_t **pixels, uint32_t *stride, int32_t *width,
                           int32_t *height, uint16_t *bit_count,
                           bitmap_pixel_details *details = nullptr) noexcept;
}

namespace zolt {

inline constexpr uint32_t bitmap_file_header_size = 14;
inline constexpr uint32_t bitmap_info_header_size = 40;

// The file header at offset 0.
struct bitmap_file_header {
  uint16_t signature;
  uint32_t file_size;
  uint16_t reserved_1;
  uint16_t reserved_2;
  uint32_t pixel_offset;
};

// A little-endian field through `read(into, count)`, which is true when it delivered all of it.
template <class T, class Read>
bool read_field(Read &&read, T &value) noexcept {
  uint8_t bytes[sizeof(T)];
  if (!read(bytes, sizeof bytes)) return false;
  uint32_t assembled = 0;
  for (size_t i = 0; i < sizeof bytes; ++i) assembled |= uint32_t{bytes[i]} << (8 * i);
  value = static_cast<T>(assembled);
  return true;
}

// The five fields of the file header and the eleven of the information header, in file order, each
// by a read of its own; false on the first short one.
template <class Read>
bool read_file_fields(Read &&read, bitmap_file_header &out) noexcept {
  return read_field(read, out.signature) && read_field(read, out.file_size) && read_field(read, out.reserved_1) &&
         read_field(read, out.reserved_2) && read_field(read, out.pixel_offset);
}

template <class Read>
bool read_info_fields(Read &&read, bitmap_header &out) noexcept {
  return read_field(read, out.header_size) && read_field(read, out.width) && read_field(read, out.height) &&
         read_field(read, out.planes) && read_field(read, out.bit_count) && read_field(read, out.compression) &&
         read_field(read, out.image_size) && read_field(read, out.horizontal_resolution) &&
         read_field(read, out.vertical_resolution) && read_field(read, out.colours_used) &&
         read_field(read, out.important_colours);
}

// The most pixel data any image operation reads: 64 MiB, well above the largest image any command
// can carry (8192 x 2304 dots at 24 bits is 54 MiB), so that a header claiming billions of rows is
// refused before anything is allocated.
inline constexpr uint64_t image_pixel_ceiling = uint64_t{64} << 20;

// Bytes per stored row: each row padded to a multiple of 4 bytes.
constexpr uint64_t bitmap_stride(int32_t width, uint32_t bit_count) noexcept {
  return (static_cast<uint64_t>(width) * bit_count / 8 + 3) / 4 * 4;
}

struct file_closer {
  void operator()(std::FILE *file) const noexcept { std::fclose(file); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

template <size_t size>
std::FILE *open_buffered(const zolt_wchar *path, char (&buffer)[size]) noexcept {
  return zolt_open_wide_path_buffered(path, buffer, size);
}

// A bitmap file opened for its pixels, as bitmap_load_pixels opens it: the file header and the
// information header are read (any failure, a failure to open included, is PRT_ERR_IMAGE_READ), the
// depth, the compression, the admitted size and the ceiling are checked, the colour table is read,
// and the file is left at its first pixel row. Nothing is allocated.
class pixel_file {
 public:
  int32_t open(const zolt_wchar *path, bitmap_pixel_details &details) noexcept;

  // The same in two steps, for an operation that admits the size from the headers in between: the
  // headers alone (PRT_ERR_IMAGE_OPEN when the path names no regular file, PRT_ERR_IMAGE_READ when a
  // header is incomplete, as bitmap_read_header), then everything else open checks and reads.
  int32_t open_headers(const zolt_wchar *path) noexcept;
  int32_t open_pixels(bitmap_pixel_details &details) noexcept;

  const bitmap_header &header() const noexcept { return header_; }
  uint64_t stride() const noexcept { return stride_; }
  uint64_t total() const noexcept { return stride_ * static_cast<uint64_t>(header_.height); }

  // The next `count` pixel bytes into `into`, and when `second` is given the `second_count` after
  // them into `second`, with one system call where the file allows it (each costs as much as copying
  // several rows). A file that ends early is no failure (*got says how much came, both pieces
  // together); PRT_ERR_IMAGE_READ when the file reports an error.
  int32_t read(uint8_t *into, uint64_t count, uint64_t *got, uint8_t *second = nullptr,
               uint64_t second_count = 0) noexcept;

 private:
  // The stream's buffer: small and not from the heap, so the headers' small reads cost one system
  // call. Outlives the stream.
  char stream_buffer_[64];
  file_ptr file_;
  // The pixels are read from the stream's descriptor at their own offset, past the stream's buffer
  // (-1: a stream without one, read through the stream).
  int descriptor_ = -1;
  uint64_t offset_ = 0;
  uint32_t pixel_offset_ = 0;  // from the file header
  bitmap_header header_{};
  uint64_t stride_ = 0;
};

}  // namespace zolt
