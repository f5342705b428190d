/*
 * Stages an append to a helper's buffer so that it can be undone. open() picks the working buffer,
 * the old one or a larger copy, and must come before sink() or end() is used. Appends move only
 * the staged length until keep() publishes it. Without keep(), the destructor frees the copy or
 * zeroes the bytes written in place.
 */
#include "helper/staged_room.h"

#include <cstring>

#include "helper/helper_internal.h"
#include "platform/memory.h"

namespace zolt {

int32_t staged_room::open(uint64_t needed, uint64_t growth) noexcept {
  buffer_ = helper_->buffer;
  capacity_ = helper_->capacity;
  length_ = helper_->data_length;
  const uint64_t room = buffer_ == nullptr ? 0 : uint64_t{capacity_} - length_;
  if (helper_->owns_buffer == 0 || room >= needed) return PRT_OK;
  if (growth > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  const uint64_t grown = zolt_helper_grown_capacity(helper_, static_cast<uint32_t>(growth));
  // The growth asked for may still be too small for the command, so the new free space is checked
  // before allocating.
  if (grown > UINT32_MAX || grown - length_ < needed) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  auto *block = static_cast<uint8_t *>(zolt_mem_alloc(static_cast<size_t>(grown)));
  if (block == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  if (capacity_ > 0) std::memcpy(block, buffer_, capacity_);
  std::memset(block + capacity_, 0, static_cast<size_t>(grown - capacity_));
  buffer_ = block;
  capacity_ = static_cast<uint32_t>(grown);
  grown_ = true;
  return PRT_OK;
}

void staged_room::will_write(uint64_t count) noexcept {
  // Counted from the helper's old length: 10 bytes appended and 20 announced give 30, capped at
  // the room.
  const uint64_t end = uint64_t{length_} - helper_->data_length + count;
  const uint64_t room = uint64_t{capacity_} - helper_->data_length;
  touched_ = end < room ? end : room;
}

int32_t staged_room::keep() noexcept {
  kept_ = true;
  if (grown_) {
    zolt_mem_release(helper_->buffer);
    helper_->buffer = buffer_;
    helper_->capacity = capacity_;
  }
  helper_->data_length = length_;
  return PRT_OK;
}

staged_room::~staged_room() {
  if (kept_ || buffer_ == nullptr) return;
  if (grown_) {
    zolt_mem_release(buffer_);
  } else {
    const uint64_t appended = uint64_t{length_} - helper_->data_length;
    const uint64_t written = appended > touched_ ? appended : touched_;
    if (written > 0) std::memset(helper_->buffer + helper_->data_length, 0, static_cast<size_t>(written));
  }
}

}  // namespace zolt
