// The run of plain ASCII at the start of some bytes (printable 20-7E, and the tab, line feed and
// carriage return every table passes on): the encoder's fast path, since most receipt text is ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zolt::text {

inline bool is_plain_control(uint8_t byte) noexcept { return byte == '\t' || byte == '\n' || byte == '\r'; }
inline bool is_plain_ascii(uint8_t byte) noexcept { return (byte >= 0x20 && byte < 0x7F) || is_plain_control(byte); }

#if defined(__SSE2__)
struct plain_masks {
  __m128i one = _mm_set1_epi8(1);
  __m128i space = _mm_set1_epi8(0x20);
  __m128i tab = _mm_set1_epi8('\t');
  __m128i line_feed = _mm_set1_epi8('\n');
  __m128i carriage_return = _mm_set1_epi8('\r');

  __m128i controls(__m128i chunk) const noexcept {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, line_feed)),
                        _mm_cmpeq_epi8(chunk, carriage_return));
  }
  // Adding 1 takes 7F and every byte from 80 up to 80 or beyond: as signed bytes, below 21.
  __m128i printable(__m128i chunk) const noexcept { return _mm_cmpgt_epi8(_mm_add_epi8(chunk, one), space); }
};
#endif

struct ascii_run {
  size_t length;
  size_t controls;  // tabs, line feeds and carriage returns among them (they take no cell)
};

// Past the first 64 bytes of a run: the widest vectors the processor has (chosen once).
ascii_run long_copy_plain_ascii(const uint8_t *bytes, size_t count, uint8_t *target) noexcept;

inline constexpr size_t short_run = 64;

// The run at the start of `bytes` (at most `count` of them), copied to target if there is one,
// writing nothing beyond it.
inline ascii_run copy_plain_ascii(const uint8_t *bytes, size_t count, uint8_t *target) noexcept {
  size_t at = 0;
  size_t controls = 0;
#if defined(__SSE2__)
  const plain_masks m;
  const __m128i zero = _mm_setzero_si128();
  // Control lanes are -1: subtracting them counts per lane, summed before a lane can overflow.
  __m128i counted = zero;
  int rounds = 0;
  auto drain = [&] {
    const __m128i sums = _mm_sad_epu8(counted, zero);
    controls += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    counted = zero;
    rounds = 0;
  };
  for (; at + 16 <= count; at += 16) {
    if (at == short_run) {
      drain();
      const ascii_run rest = long_copy_plain_ascii(bytes + at, count - at, target == nullptr ? nullptr : target + at);
      return {at + rest.length, controls + rest.controls};
    }
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
    const __m128i control = m.controls(chunk);
    const auto plain = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(m.printable(chunk), control)));
    if (plain != 0xFFFFu) break;
    if (target != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at), chunk);
    counted = _mm_sub_epi8(counted, control);
    if (++rounds == 255) drain();
  }
  drain();
#endif
  for (; at < count; ++at) {
    const uint8_t byte = bytes[at];
    if (!is_plain_ascii(byte)) break;
    controls += is_plain_control(byte) ? 1 : 0;
    if (target != nullptr) target[at] = byte;
  }
  return {at, controls};
}

}  // namespace zolt::text
