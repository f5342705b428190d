// Strict UTF-8 decoding (Unicode's well-formed byte sequences, its table 3-7).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt::text {

struct decoded {
  uint32_t character;  // valid only when `valid`
  uint32_t length;     // bytes taken: the sequence, or the maximal ill-formed part (at least one)
  bool valid;
};

// Decodes the sequence at `at` (left > 0). An ill-formed sequence reports its maximal part that is
// a prefix of some well-formed sequence, or the single byte: so each such part counts once, as
// Unicode recommends for replacement.
inline decoded decode_utf8(const uint8_t *at, size_t left) noexcept {
  const uint8_t lead = at[0];
  if (lead < 0x80) return {lead, 1, true};
  uint32_t count;  // continuation bytes
  uint32_t value;
  uint8_t low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above 10FFFF
  } else {
    return {0, 1, false};  // continuation byte, C0, C1, F5-FF
  }
  for (uint32_t i = 1; i <= count; ++i) {
    if (i >= left || at[i] < low || at[i] > high) return {0, i, false};
    value = value << 6 | (at[i] & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {value, count + 1, true};
}

}  // namespace zolt::text
