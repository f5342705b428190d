// The length of the run of printable ASCII (20-7E) at the start of some bytes, copied on the way
// when a target is given: the encoder's fast path, since most receipt text is ASCII.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zolt::text {

// Scans at most `count` bytes; with a target, writes the run there and nothing beyond it.
inline size_t printable_ascii_run(const uint8_t *bytes, size_t count, uint8_t *target) noexcept {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  for (; at + 16 <= count; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
    // As signed bytes, printable ASCII is above 1F and below 7F; bytes from 80 up are negative.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(chunk, below), _mm_cmplt_epi8(chunk, above));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(printable));
    if (mask != 0xFFFFu) {
      const auto run = static_cast<size_t>(std::countr_zero(~mask));
      if (target != nullptr) std::memcpy(target + at, bytes + at, run);
      return at + run;
    }
    if (target != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at), chunk);
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    for (; at + 8 <= count; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      // A byte is flagged when its high bit is set, when it is below 20 or when it is 7F; borrows
      // only reach bytes above the first flagged one, so the lowest flag is exact.
      const uint64_t low = (word - 0x20 * ones) & ~word;
      const uint64_t del = ((word ^ 0x7F * ones) - ones) & ~(word ^ 0x7F * ones);
      const uint64_t flags = (word | low | del) & highs;
      if (flags != 0) {
        const auto run = static_cast<size_t>(std::countr_zero(flags) / 8);
        if (target != nullptr) std::memcpy(target + at, bytes + at, run);
        return at + run;
      }
      if (target != nullptr) std::memcpy(target + at, &word, 8);
    }
  }
#endif
  for (; at < count; ++at) {
    const uint8_t byte = bytes[at];
    if (byte < 0x20 || byte > 0x7E) break;
    if (target != nullptr) target[at] = byte;
  }
  return at;
}

}  // namespace zolt::text
