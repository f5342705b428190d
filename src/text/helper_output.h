// Encoded bytes onto a helper's buffer, for the UTF-8 text and layout operations.
#pragma once

#include "text/text_encoder.h"

namespace zolt::text {

// Appends at the helper's data length. A growable buffer grows by half again (at least what is
// asked), so that a text needing more than its own length (many switches) costs few growths; a
// caller's buffer cannot grow. The helper's data length is not moved: the caller sets it from
// out.length() once done, failed or not (its rollback point clears up to that length).
byte_output helper_output(zolt_helper *helper) noexcept;

// A caller's block that may be too small: the rest is then only counted, to report the size needed.
struct counted_block {
  bool overflowed = false;
  byte_output out;
  counted_block(uint8_t *data, uint32_t size) noexcept;
  counted_block(const counted_block &) = delete;
  counted_block &operator=(const counted_block &) = delete;
};

}  // namespace zolt::text
