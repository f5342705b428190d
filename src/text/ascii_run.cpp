// The long runs of plain ASCII, with 32-byte vectors where the processor has them.
#include "text/ascii_run.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZOLT_WIDE_ASCII 1
#endif

namespace zolt::text {
namespace {

#if defined(ZOLT_WIDE_ASCII)
// Printable as in plain_masks; tab, line feed and carriage return by a shuffle on the low four bits
// (a byte whose high bit is set shuffles to 0, which no byte from 80 up equals).
struct wide_masks {
  __m256i controls_by_low_bits, one, space;
};

__attribute__((target("avx2"))) inline wide_masks make_wide_masks() noexcept {
  const __m256i table = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1,  //
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1);
  return {table, _mm256_set1_epi8(1), _mm256_set1_epi8(0x20)};
}

__attribute__((target("avx2"))) inline __m256i wide_controls(const wide_masks &m, __m256i chunk) noexcept {
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(m.controls_by_low_bits, chunk), chunk);
}

__attribute__((target("avx2"))) inline __m256i wide_plain(const wide_masks &m, __m256i chunk, __m256i controls) noexcept {
  return _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_add_epi8(chunk, m.one), m.space), controls);
}

__attribute__((target("avx2"))) inline bool all_set(__m256i lanes) noexcept {
  return static_cast<uint32_t>(_mm256_movemask_epi8(lanes)) == 0xFFFFFFFFu;
}

__attribute__((target("avx2"))) ascii_run wide_copy(const uint8_t *bytes, size_t count, uint8_t *target) noexcept {
  const wide_masks m = make_wide_masks();
  const __m256i zero = _mm256_setzero_si256();
  __m256i counted = zero;
  size_t controls = 0;
  int rounds = 0;
  auto drain = [&]() __attribute__((target("avx2"))) {
    const __m256i sums = _mm256_sad_epu8(counted, zero);
    controls += static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    counted = zero;
    rounds = 0;
  };
  // Control lanes are -1: subtracting them counts per lane, summed before a lane can overflow.
  auto count_controls = [&](__m256i control) __attribute__((target("avx2"))) {
    counted = _mm256_sub_epi8(counted, control);
    if (++rounds == 255) drain();
  };
  size_t at = 0;
  // Two vectors a round while both are plain, then one.
  for (; at + 64 <= count; at += 64) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + at));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + at + 32));
    const __m256i first_controls = wide_controls(m, first);
    const __m256i second_controls = wide_controls(m, second);
    if (!all_set(_mm256_and_si256(wide_plain(m, first, first_controls), wide_plain(m, second, second_controls)))) break;
    if (target != nullptr) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + at), first);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + at + 32), second);
    }
    count_controls(first_controls);
    count_controls(second_controls);
  }
  for (; at + 32 <= count; at += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + at));
    const __m256i control = wide_controls(m, chunk);
    if (!all_set(wide_plain(m, chunk, control))) break;
    if (target != nullptr) _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + at), chunk);
    count_controls(control);
  }
  drain();
  // Less than a vector is left, or the run ends within the next one.
  const ascii_run rest = copy_plain_ascii(bytes + at, count - at, target == nullptr ? nullptr : target + at);
  return {at + rest.length, controls + rest.controls};
}

bool has_avx2() noexcept {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

}  // namespace

ascii_run long_copy_plain_ascii(const uint8_t *bytes, size_t count, uint8_t *target) noexcept {
#if defined(ZOLT_WIDE_ASCII)
  if (has_avx2()) return wide_copy(bytes, count, target);
#endif
  // The 16-byte loop of copy_plain_ascii itself, for the rest of the run.
  ascii_run whole{0, 0};
  while (whole.length < count) {
    const size_t step = count - whole.length < short_run ? count - whole.length : short_run;
    const ascii_run part = copy_plain_ascii(bytes + whole.length, step, target == nullptr ? nullptr : target + whole.length);
    whole.length += part.length;
    whole.controls += part.controls;
    if (part.length < step) break;
  }
  return whole;
}

}  // namespace zolt::text
