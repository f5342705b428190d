// Room for a command that is built where it goes and can still fail part-way (a file that cannot be
// read, a decoder that gives up). When the buffer must grow, the grown buffer is made beside the old
// one and takes its place only when the command is kept: a failure leaves the helper exactly as it
// was, its buffer, capacity and every byte.
#pragma once

#include <cstdint>

#include "helper/command.h"

namespace zolt {

class staged_room {
 public:
  explicit staged_room(zolt_helper *helper) noexcept : helper_(helper) {}
  ~staged_room();
  staged_room(const staged_room &) = delete;
  staged_room &operator=(const staged_room &) = delete;

  // Makes sure `needed` bytes are free, growing an owned buffer by `growth` (in 128-byte steps, as
  // zolt_helper_reserve would) when they are not. A caller's buffer is taken as it is: the
  // generators' room tests decide. PRT_ERR_NO_MEMORY when the grown buffer cannot be made.
  int32_t open(uint64_t needed, uint64_t growth) noexcept;

  // Where generators append; the bytes land in the helper only with keep().
  command_sink sink() noexcept { return {helper_->command_class, buffer_, capacity_, &length_}; }
  uint8_t *end() const noexcept { return buffer_ + length_; }
  uint32_t length() const noexcept { return length_; }
  void set_length(uint32_t length) noexcept { length_ = length; }

  // Bytes about to be written beyond the length (scratch a command is built in): a failure zeroes
  // them as well as what was appended.
  void will_write(uint64_t count) noexcept;

  // The appended bytes stay. PRT_OK.
  int32_t keep() noexcept;

 private:
  zolt_helper *helper_;
  uint8_t *buffer_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t length_ = 0;
  uint64_t touched_ = 0;  // bytes from the old length on that were written beyond the length
  bool grown_ = false;
  bool kept_ = false;
};

}  // namespace zolt
