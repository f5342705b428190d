// The three conventions every command operation is built from:
//   - a generator appends one command: class test, room test, argument test, write;
//   - a wrapper gives an owned buffer 32 bytes of headroom, then calls its generator;
//   - an operation that appends several commands restores its rollback point unless it commits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>


#include "foundation/result_flow.h"
#include "zolt/zolt_helper.h"
#include "zolt/zolt_result.h"

namespace zolt {

inline constexpr uint32_t wrapper_headroom = 32;

// Where a generator appends: the class word, the buffer, its capacity and the in/out length.
struct command_sink {
  uint32_t command_class;
  uint8_t *buffer;
  uint32_t capacity;
  uint32_t *length;

  uint64_t room() const noexcept { return buffer == nullptr ? 0 : uint64_t{capacity} - *length; }
};

inline command_sink sink_of(zolt_helper *helper) noexcept {
  return {helper->command_class, helper->buffer, helper->capacity, &helper->data_length};
}

// Writes one command's bytes in order; the room test has already granted the space.
class command_bytes {
 public:
  explicit command_bytes(uint8_t *at) noexcept : at_(at) {}
  command_bytes &byte(uint32_t value) noexcept {
    at_[count_++] = static_cast<uint8_t>(value & 0xFFu);
    return *this;
  }
  command_bytes &bytes(std::initializer_list<uint8_t> values) noexcept {
    for (uint8_t value : values) at_[count_++] = value;
    return *this;
  }
  command_bytes &le16(uint32_t value) noexcept { return byte(value).byte(value >> 8); }
  command_bytes &le32(uint32_t value) noexcept { return le16(value).le16(value >> 16); }
  command_bytes &data(const void *source, size_t count) noexcept {
    if (count > 0) std::memcpy(at_ + count_, source, count);
    count_ += count;
    return *this;
  }
  // Where the next `count` bytes go, counted as written: the caller fills them in place.
  uint8_t *place(size_t count) noexcept {
    uint8_t *at = at_ + count_;
    count_ += count;
    return at;
  }
  size_t count() const noexcept { return count_; }

 private:
  uint8_t *at_;
  size_t count_ = 0;
};

// The generator convention. `room_needed` is computed from the arguments before the room test (in
// 64 bits, so that no caller's length can wrap it); `write` may use less than that, never more. A
// refusal is noted at the generator that called, where its test is.
template <class Accept, class Write>
int32_t generate(const command_sink &sink, uint32_t class_bits, uint64_t room_needed, Accept &&accept,
                 Write &&write, const char *file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  if ((sink.command_class & class_bits) != class_bits) return failure(PRT_ERR_MODEL_TYPE, file, line);
  if (sink.buffer == nullptr || sink.room() < room_needed) return failure(PRT_ERR_BUFFER, file, line);
  if (!accept()) return failure(PRT_ERR_PARAM, file, line);
  command_bytes out(sink.buffer + *sink.length);
  write(out);
  *sink.length += static_cast<uint32_t>(out.count());
  return PRT_OK;
}

// Wrapper step 2: an owned buffer with less than 32 bytes of room grows by one 128-byte step.
int32_t ensure_headroom(zolt_helper *helper) noexcept;

// Growable buffers only: makes sure at least `needed` bytes are free, growing once in 128-byte steps
// (by the shortfall). Sizes that cannot be held give PRT_ERR_NO_MEMORY. A caller's buffer is untouched.
int32_t ensure_room(zolt_helper *helper, uint64_t needed) noexcept;

// The wrapper convention around one generator taking (sink, arguments...).
template <class Generator, class... Args>
int32_t wrap(zolt_helper *helper, Generator &&generator, Args... args) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  ZOLT_TRY(ensure_headroom(helper));
  return generator(sink_of(helper), args...);
}

// Remembers the data length at entry; unless committed, zeroes what was appended since and sets the
// length back when it goes out of scope.
class rollback_point {
 public:
  explicit rollback_point(zolt_helper *helper) noexcept : helper_(helper), position_(helper->data_length) {}
  ~rollback_point() {
    if (!committed_) restore();
  }
  rollback_point(const rollback_point &) = delete;
  rollback_point &operator=(const rollback_point &) = delete;

  // Keeps what was appended; returns PRT_OK so that an operation can end with `return r.commit();`.
  int32_t commit() noexcept {
    committed_ = true;
    return PRT_OK;
  }
  uint32_t position() const noexcept { return position_; }

 private:
  void restore() noexcept;

  zolt_helper *helper_;
  uint32_t position_;
  bool committed_ = false;
};

}  // namespace zolt
