// The UTF-8 text encoder: one walk over the text that keeps the current code table while it holds
// the characters, and otherwise selects the table (or the double-byte mode) holding the longest run
// of what follows. Used by the text operations, the layout and zolt_text_encode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/result_flow.h"
#include "text/code_table_data.h"
#include "zolt/zolt_helper.h"
#include "zolt/zolt_result.h"
#include "zolt/zolt_text.h"

namespace zolt::text {

// The double-byte mode takes the last bit of a table mask (a "slot" is a table index or this).
inline constexpr int double_byte_slot = 63;
inline constexpr uint64_t double_byte_bit = uint64_t{1} << double_byte_slot;

// What an encoding may use, resolved once per call from the model and the options.
struct encoder_setup {
  uint64_t tables = 0;          // the printer's tables, by table index
  int order[table_count] = {};  // the same, in the order ties are broken: the default first
  int order_count = 0;
  const double_byte_table *double_byte = nullptr;  // NULL: no double-byte mode
  uint32_t replacement = '?';
  bool replace_invalid = false;
};

// The setup for a model's record (may be null) and a caller's options (may be null); PRT_ERR_PARAM
// for options that name an unknown table or set, carry unknown flags or an unshowable replacement.
int32_t make_setup(const model_capabilities *capabilities, const zolt_text_options *options,
                   encoder_setup &setup) noexcept;

// The printer's table and mode as the encoder tracks them.
struct printer_side {
  bool known = false;
  int table = 0;  // table index
  bool double_byte = false;
};
printer_side side_of(const zolt_text_state &state) noexcept;
zolt_text_state state_of(const printer_side &side) noexcept;

// Where the encoded bytes go. Without data only the length is counted. When fewer bytes are free
// than a write needs, `more_room` is asked (it may rebind the output to a larger block, or to no
// block to go on counting); its failure ends the encoding with its result.
class byte_output {
 public:
  using room_source = int32_t (*)(void *context, byte_output &out, size_t needed) noexcept;

  byte_output(uint8_t *data, size_t capacity, size_t length, room_source more_room, void *context) noexcept
      : data_(data), capacity_(data == nullptr ? SIZE_MAX : capacity), length_(length), more_room_(more_room),
        context_(context) {}

  int32_t reserve(size_t count) noexcept {
    if (capacity_ - length_ >= count) return PRT_OK;
    return more_room_ == nullptr ? ZOLT_FAIL(PRT_ERR_BUFFER) : more_room_(context_, *this, count);
  }
  // After a reserve that granted the room.
  void put(uint8_t byte) noexcept {
    if (data_ != nullptr) data_[length_] = byte;
    ++length_;
  }
  void put(const uint8_t *bytes, size_t count) noexcept {
    if (data_ != nullptr) std::memcpy(data_ + length_, bytes, count);
    length_ += count;
  }
  void rebind(uint8_t *data, size_t capacity) noexcept {
    data_ = data;
    capacity_ = data == nullptr ? SIZE_MAX : capacity;
  }
  uint8_t *data() const noexcept { return data_; }
  size_t length() const noexcept { return length_; }
  size_t room() const noexcept { return capacity_ - length_; }
  // Marks `count` bytes written straight into data() + length().
  void advance(size_t count) noexcept { length_ += count; }

 private:
  uint8_t *data_;
  size_t capacity_;
  size_t length_;
  room_source more_room_;
  void *context_;
};

// What a character takes when encoded: cells (0 for a combining mark and for tab, line feed and
// carriage return) and whether it goes out in the double-byte mode. An unshowable character is
// measured as the replacement that stands for it.
struct character_width {
  uint32_t cells;
  bool double_byte;
};
character_width measure(const encoder_setup &setup, uint32_t c) noexcept;

struct encode_counts {
  uint32_t unshowable = 0;
  uint64_t cells = 0;
};

// Encodes `length` bytes of UTF-8. On success `side` is where the printer is left; on failure the
// output holds a partial encoding that the caller discards, and `side` is unchanged.
int32_t encode(const encoder_setup &setup, const uint8_t *text, size_t length, printer_side &side, byte_output &out,
               encode_counts &counts) noexcept;

}  // namespace zolt::text
