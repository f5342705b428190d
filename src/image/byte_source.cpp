/*
 * Presents a file or a block of memory as one seekable run of bytes. open picks the backing and
 * sets the end; after that a non-null memory_ selects memory and null selects the stream. read and
 * seek work relative to origin_, which narrow moves to confine the source to a part of itself.
 */
#include "image/byte_source.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/result_flow.h"
#include "platform/wide_file.h"

namespace zolt {

int32_t byte_source::open(const zolt_picture_source &source) noexcept {
  if (source.kind == ZOLT_PICTURE_ENCODED) {
    // No bytes at all is an empty picture (a damaged one), wherever they are.
    if (source.data == nullptr && source.size != 0) return ZOLT_FAIL(PRT_ERR_PARAM);
    // Gives empty input a non-null pointer, since a null memory_ would send read to a file that
    // was never opened.
    static constexpr uint8_t nothing = 0;
    memory_ = source.size == 0 ? &nothing : static_cast<const uint8_t *>(source.data);
    end_ = source.size;
    return PRT_OK;
  }
  if (source.data == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (source.kind == ZOLT_PICTURE_FILE) {
    file_.reset(zolt_open_path_buffered(static_cast<const char *>(source.data), stream_buffer_,
                                        sizeof stream_buffer_));
  } else if (source.kind == ZOLT_PICTURE_FILE_WIDE) {
    file_.reset(zolt_open_wide_path_buffered(static_cast<const zolt_wchar *>(source.data), stream_buffer_,
                                             sizeof stream_buffer_));
  } else {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  if (!file_) return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  struct stat info {};
  if (fstat(fileno(file_.get()), &info) != 0) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  end_ = static_cast<uint64_t>(info.st_size);
  return PRT_OK;
}

size_t byte_source::read(void *into, size_t count) noexcept {
  // Relies on position_ never exceeding size(), which seek enforces; otherwise the subtraction
  // would wrap.
  const uint64_t left = size() - position_;
  if (count > left) count = static_cast<size_t>(left);
  if (count == 0) return 0;
  size_t got = count;
  if (memory_ != nullptr) {
    std::memcpy(into, memory_ + origin_ + position_, count);
  } else {
    got = std::fread(into, 1, count, file_.get());
    if (got < count && std::ferror(file_.get())) failed_ = true;
  }
  position_ += got;
  return got;
}

bool byte_source::seek(uint64_t position) noexcept {
  if (position > size() || failed_) return false;
  // A stream already at the position is left alone.
  if (memory_ == nullptr && position != position_) {
    const uint64_t at = origin_ + position;
    if (at > static_cast<uint64_t>(INT64_MAX) || fseeko(file_.get(), static_cast<off_t>(at), SEEK_SET) != 0) {
      failed_ = true;
      return false;
    }
  }
  position_ = position;
  return true;
}

bool byte_source::narrow(uint64_t start, uint64_t length) noexcept {
  if (start > size()) return false;
  const uint64_t available = size() - start;
  const uint64_t new_origin = origin_ + start;
  end_ = new_origin + (length < available ? length : available);
  const uint64_t old_absolute = origin_ + position_;
  origin_ = new_origin;
  // Keeps the stream's real place if it lies in the new part. Otherwise size() + 1 matches no
  // valid position and forces seek(0) to move the stream: from 1000, narrowing to 500 bytes at 54
  // stores 501, then seeks to 54.
  position_ = old_absolute >= origin_ && old_absolute <= end_ ? old_absolute - origin_ : size() + 1;
  return seek(0);
}

size_t byte_source::peek(uint8_t *into, size_t count) noexcept {
  // Rewinds before and after, so a later read starts at the first byte; if the second rewind
  // fails, the bytes count as none.
  if (!seek(0)) return 0;
  const size_t got = read(into, count);
  return seek(0) ? got : 0;
}

}  // namespace zolt
