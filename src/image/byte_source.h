// The bytes of a picture, from a file or from memory, read in order with the odd seek; a part of it
// can be taken as a source of its own (a PNG or JPEG inside a BMP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/bitmap_file.h"
#include "zolt/zolt_image.h"

namespace zolt {

class byte_source {
 public:
  // ZOLT_PICTURE_FILE, _FILE_WIDE (PRT_ERR_IMAGE_OPEN when it cannot be opened) or _ENCODED.
  int32_t open(const zolt_picture_source &source) noexcept;

  // Up to `count` bytes; fewer only at the end or on a stream error (failed()).
  size_t read(void *into, size_t count) noexcept;
  bool failed() const noexcept { return failed_; }
  // Positions count from the start of the current part; false beyond its end or on a stream error.
  bool seek(uint64_t position) noexcept;
  uint64_t position() const noexcept { return position_; }
  uint64_t size() const noexcept { return end_ - origin_; }
  // Takes bytes [start, start + length) of the current part (cut at its end) as the whole source.
  bool narrow(uint64_t start, uint64_t length) noexcept;

  // The first bytes, read again from the start: for telling the format.
  size_t peek(uint8_t *into, size_t count) noexcept;

 private:
  char stream_buffer_[16384];
  file_ptr file_;
  const uint8_t *memory_ = nullptr;
  uint64_t origin_ = 0;    // where the current part starts in the file or memory
  uint64_t end_ = 0;       // where it ends
  uint64_t position_ = 0;  // in the current part
  bool failed_ = false;
};

}  // namespace zolt
