// The 24-bit row packer. A dot is printed when blue + green + red is below 384 (grey below 128).
// The x86 vector forms gather each pixel's three bytes into a 16-bit lane with byte shuffles, add
// them, compare, and collect the results with a byte mask; lanes are laid out in reverse within each
// group of eight so that the mask comes out with the leftmost pixel in the high bit (the AVX-512 form
// takes 64 pixels at a time with two-register byte permutes, and its tail spreads whole pixels into
// 32-bit lanes with one permute). The AArch64 form separates the channels with a structured load.
// Each is chosen only where the processor runs it.
#include "image/dot_kernels.h"

#include <cstring>

#include "image/dot_conversion.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZOLT_X86_VECTORS 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define ZOLT_NEON_VECTORS 1
#endif

namespace zolt {
namespace {

void pack_scalar(const uint8_t *pixel, int32_t count, uint8_t *out) noexcept {
  const auto dark = [](const uint8_t *p) noexcept -> uint32_t { return dot_is_dark(p[0], p[1], p[2]) ? 1u : 0u; };
  int32_t x = 0;
  for (; x + 8 <= count; x += 8, pixel += 24) {
    *out++ = static_cast<uint8_t>(dark(pixel) << 7 | dark(pixel + 3) << 6 | dark(pixel + 6) << 5 |
                                  dark(pixel + 9) << 4 | dark(pixel + 12) << 3 | dark(pixel + 15) << 2 |
                                  dark(pixel + 18) << 1 | dark(pixel + 21));
  }
  if (x == count) return;
  uint32_t byte = 0;
  for (uint32_t bit = 0x80; x < count; ++x, bit >>= 1, pixel += 3) {
    if (dark(pixel) != 0) byte |= bit;
  }
  *out = static_cast<uint8_t>(byte);
}

#if defined(ZOLT_X86_VECTORS)

// Shuffle controls for one group of 16 pixels (48 bytes, loaded as 16-byte parts at 0, 16 and 32).
// Half h holds pixels 8h to 8h + 7, pixel 8h + 7 - j in 16-bit lane j. `pair` takes blue and green
// into the lane's two bytes (summed by a multiply-add), `red` the red byte alone.
struct group_controls {
  alignas(16) int8_t pair[2][2][16];  // [half][part: first or second load of the half]
  alignas(16) int8_t red[2][2][16];
};

constexpr int8_t zero_lane = -128;

constexpr group_controls make_controls() noexcept {
  group_controls c{};
  for (int half = 0; half < 2; ++half) {
    for (int part = 0; part < 2; ++part) {
      const int load_start = 16 * (half + part);  // half 0: loads 0 and 16; half 1: loads 16 and 32
      for (int lane = 0; lane < 8; ++lane) {
        const int pixel = 8 * half + 7 - lane;
        for (int channel = 0; channel < 3; ++channel) {
          const int at = 3 * pixel + channel - load_start;
          const auto source = static_cast<int8_t>(at >= 0 && at < 16 ? at : zero_lane);
          if (channel < 2) {
            c.pair[half][part][2 * lane + channel] = source;
          } else {
            c.red[half][part][2 * lane] = source;
            c.red[half][part][2 * lane + 1] = zero_lane;
          }
        }
      }
    }
  }
  return c;
}

constexpr group_controls controls = make_controls();

// Loads a 16-byte control into a vector (both lanes of a 256-bit one).
__attribute__((target("ssse3"))) inline __m128i control_128(const int8_t *bytes) noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
}

__attribute__((target("ssse3"))) void pack_ssse3(const uint8_t *pixel, int32_t count, uint8_t *out) noexcept {
  const __m128i pair_lo_a = control_128(controls.pair[0][0]), pair_lo_b = control_128(controls.pair[0][1]);
  const __m128i pair_hi_b = control_128(controls.pair[1][0]), pair_hi_c = control_128(controls.pair[1][1]);
  const __m128i red_lo_a = control_128(controls.red[0][0]), red_lo_b = control_128(controls.red[0][1]);
  const __m128i red_hi_b = control_128(controls.red[1][0]), red_hi_c = control_128(controls.red[1][1]);
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i limit = _mm_set1_epi16(384);
  int32_t x = 0;
  for (; x + 16 <= count; x += 16, pixel += 48, out += 2) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel + 32));
    const __m128i pair_lo = _mm_or_si128(_mm_shuffle_epi8(a, pair_lo_a), _mm_shuffle_epi8(b, pair_lo_b));
    const __m128i pair_hi = _mm_or_si128(_mm_shuffle_epi8(b, pair_hi_b), _mm_shuffle_epi8(c, pair_hi_c));
    const __m128i red_lo = _mm_or_si128(_mm_shuffle_epi8(a, red_lo_a), _mm_shuffle_epi8(b, red_lo_b));
    const __m128i red_hi = _mm_or_si128(_mm_shuffle_epi8(b, red_hi_b), _mm_shuffle_epi8(c, red_hi_c));
    const __m128i sum_lo = _mm_add_epi16(_mm_maddubs_epi16(pair_lo, ones), red_lo);
    const __m128i sum_hi = _mm_add_epi16(_mm_maddubs_epi16(pair_hi, ones), red_hi);
    const __m128i dark = _mm_packs_epi16(_mm_cmpgt_epi16(limit, sum_lo), _mm_cmpgt_epi16(limit, sum_hi));
    const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(dark));
    std::memcpy(out, &bits, 2);  // little-endian: pixels 0 to 7 first
  }
  if (x < count) pack_scalar(pixel, count - x, out);
}

__attribute__((target("avx2"))) inline __m256i control_256(const int8_t *bytes) noexcept {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(bytes)));
}

__attribute__((target("avx2"))) inline __m256i load_two_groups(const uint8_t *at) noexcept {
  // The same 16-byte part of two consecutive groups, one per 128-bit lane.
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 48)), 1);
}

// Two groups of 16 pixels at once, one in each 128-bit lane (the shuffles work within lanes).
__attribute__((target("avx2"))) void pack_avx2(const uint8_t *pixel, int32_t count, uint8_t *out) noexcept {
  const __m256i pair_lo_a = control_256(controls.pair[0][0]), pair_lo_b = control_256(controls.pair[0][1]);
  const __m256i pair_hi_b = control_256(controls.pair[1][0]), pair_hi_c = control_256(controls.pair[1][1]);
  const __m256i red_lo_a = control_256(controls.red[0][0]), red_lo_b = control_256(controls.red[0][1]);
  const __m256i red_hi_b = control_256(controls.red[1][0]), red_hi_c = control_256(controls.red[1][1]);
  const __m256i ones = _mm256_set1_epi8(1);
  const __m256i limit = _mm256_set1_epi16(384);
  int32_t x = 0;
  for (; x + 32 <= count; x += 32, pixel += 96, out += 4) {
    const __m256i a = load_two_groups(pixel);
    const __m256i b = load_two_groups(pixel + 16);
    const __m256i c = load_two_groups(pixel + 32);
    const __m256i pair_lo = _mm256_or_si256(_mm256_shuffle_epi8(a, pair_lo_a), _mm256_shuffle_epi8(b, pair_lo_b));
    const __m256i pair_hi = _mm256_or_si256(_mm256_shuffle_epi8(b, pair_hi_b), _mm256_shuffle_epi8(c, pair_hi_c));
    const __m256i red_lo = _mm256_or_si256(_mm256_shuffle_epi8(a, red_lo_a), _mm256_shuffle_epi8(b, red_lo_b));
    const __m256i red_hi = _mm256_or_si256(_mm256_shuffle_epi8(b, red_hi_b), _mm256_shuffle_epi8(c, red_hi_c));
    const __m256i sum_lo = _mm256_add_epi16(_mm256_maddubs_epi16(pair_lo, ones), red_lo);
    const __m256i sum_hi = _mm256_add_epi16(_mm256_maddubs_epi16(pair_hi, ones), red_hi);
    // Packing works within lanes too: lane 0 holds the first group's 16 results, lane 1 the second's.
    const __m256i dark =
        _mm256_packs_epi16(_mm256_cmpgt_epi16(limit, sum_lo), _mm256_cmpgt_epi16(limit, sum_hi));
    const auto bits = static_cast<uint32_t>(_mm256_movemask_epi8(dark));
    std::memcpy(out, &bits, 4);
  }
  if (x < count) pack_ssse3(pixel, count - x, out);
}

// 16 pixels at a time with whole-register byte permutes: the 48 bytes of a group (a masked load,
// so nothing past the row is touched) are spread into 16 lanes of blue, green, red and 0, summed by
// two multiply-adds and compared; lanes are in reverse within each group of eight, so that the
// comparison mask is the row's two bytes as they are.
struct spread_control {
  alignas(64) uint8_t index[64];
  uint64_t keep;  // bytes of the spread that are pixels (the fourth of each lane is 0)
};

constexpr spread_control make_spread() noexcept {
  spread_control c{};
  for (int lane = 0; lane < 16; ++lane) {
    const int pixel = lane < 8 ? 7 - lane : 23 - lane;
    for (int k = 0; k < 4; ++k) {
      c.index[4 * lane + k] = static_cast<uint8_t>(k < 3 ? 3 * pixel + k : 0);
      if (k < 3) c.keep |= uint64_t{1} << (4 * lane + k);
    }
  }
  return c;
}

constexpr spread_control spread = make_spread();

// 64 pixels (192 bytes, loaded as 64-byte parts a, b, c) as two halves of 32: half h comes from the
// parts h and h + 1 by two-register byte permutes, pixel 8k + 7 - j of the half in 16-bit lane
// 8k + j. `pair` takes blue and green into the lane's two bytes, `red` the red byte into its low one
// (the high one is zeroed by the permute's mask).
struct wide_control {
  alignas(64) uint8_t pair[2][64];
  alignas(64) uint8_t red[2][64];
};

constexpr wide_control make_wide() noexcept {
  wide_control c{};
  for (int half = 0; half < 2; ++half) {
    for (int lane = 0; lane < 32; ++lane) {
      // Byte of the pixel's blue within the two parts the half is permuted from.
      const int at = 3 * (lane / 8 * 8 + 7 - lane % 8) + 32 * half;
      c.pair[half][2 * lane] = static_cast<uint8_t>(at);
      c.pair[half][2 * lane + 1] = static_cast<uint8_t>(at + 1);
      c.red[half][2 * lane] = static_cast<uint8_t>(at + 2);
    }
  }
  return c;
}

constexpr wide_control wide = make_wide();

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void pack_avx512(const uint8_t *pixel, int32_t count,
                                                                         uint8_t *out) noexcept {
  const __m512i ones_8 = _mm512_set1_epi8(1);
  int32_t x = 0;
  {
    const __m512i pair_lo = _mm512_load_si512(wide.pair[0]), red_lo = _mm512_load_si512(wide.red[0]);
    const __m512i pair_hi = _mm512_load_si512(wide.pair[1]), red_hi = _mm512_load_si512(wide.red[1]);
    const __m512i limit = _mm512_set1_epi16(384);
    constexpr __mmask64 low_bytes = 0x5555555555555555u;
    for (; x + 64 <= count; x += 64, pixel += 192, out += 8) {
      const __m512i a = _mm512_loadu_si512(pixel);
      const __m512i b = _mm512_loadu_si512(pixel + 64);
      const __m512i c = _mm512_loadu_si512(pixel + 128);
      const __m512i sum_lo = _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_permutex2var_epi8(a, pair_lo, b), ones_8),
                                              _mm512_maskz_permutex2var_epi8(low_bytes, a, red_lo, b));
      const __m512i sum_hi = _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_permutex2var_epi8(b, pair_hi, c), ones_8),
                                              _mm512_maskz_permutex2var_epi8(low_bytes, b, red_hi, c));
      const uint64_t bits = _cvtmask64_u64(
          _mm512_kunpackd(_mm512_cmplt_epu16_mask(sum_hi, limit), _mm512_cmplt_epu16_mask(sum_lo, limit)));
      std::memcpy(out, &bits, 8);  // little-endian: pixels 0 to 7 first
    }
  }
  const __m512i index = _mm512_load_si512(spread.index);
  const __m512i ones_16 = _mm512_set1_epi16(1);
  const __m512i limit = _mm512_set1_epi32(384);
  constexpr __mmask64 group_bytes = (__mmask64{1} << 48) - 1;
  for (; x + 16 <= count; x += 16, pixel += 48, out += 2) {
    const __m512i bytes = _mm512_maskz_loadu_epi8(group_bytes, pixel);
    const __m512i lanes = _mm512_maskz_permutexvar_epi8(spread.keep, index, bytes);
    const __m512i sums = _mm512_madd_epi16(_mm512_maddubs_epi16(lanes, ones_8), ones_16);
    const auto dark = static_cast<uint16_t>(_mm512_cmplt_epi32_mask(sums, limit));
    std::memcpy(out, &dark, 2);
  }
  if (x < count) pack_avx2(pixel, count - x, out);
}

#endif  // ZOLT_X86_VECTORS

#if defined(ZOLT_NEON_VECTORS)

// 16 pixels at a time: the three channels come apart in one structured load, and each byte of the
// result is the sum of its eight lanes' bit weights.
void pack_neon(const uint8_t *pixel, int32_t count, uint8_t *out) noexcept {
  const uint16x8_t limit = vdupq_n_u16(384);
  static constexpr uint8_t weight_bytes[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  const uint8x8_t weights = vld1_u8(weight_bytes);
  int32_t x = 0;
  for (; x + 16 <= count; x += 16, pixel += 48, out += 2) {
    const uint8x16x3_t channels = vld3q_u8(pixel);
    const uint16x8_t sum_lo = vaddw_u8(vaddl_u8(vget_low_u8(channels.val[0]), vget_low_u8(channels.val[1])),
                                       vget_low_u8(channels.val[2]));
    const uint16x8_t sum_hi = vaddw_high_u8(vaddl_high_u8(channels.val[0], channels.val[1]), channels.val[2]);
    const uint8x8_t dark_lo = vmovn_u16(vcltq_u16(sum_lo, limit));
    const uint8x8_t dark_hi = vmovn_u16(vcltq_u16(sum_hi, limit));
    out[0] = vaddv_u8(vand_u8(dark_lo, weights));
    out[1] = vaddv_u8(vand_u8(dark_hi, weights));
  }
  if (x < count) pack_scalar(pixel, count - x, out);
}

#endif  // ZOLT_NEON_VECTORS

#if defined(ZOLT_X86_VECTORS)
bool runs(const char *feature) noexcept {
  __builtin_cpu_init();
  if (std::strcmp(feature, "avx2") == 0) return __builtin_cpu_supports("avx2");
  if (std::strcmp(feature, "ssse3") == 0) return __builtin_cpu_supports("ssse3");
  if (std::strcmp(feature, "avx512bw") == 0) return __builtin_cpu_supports("avx512bw");
  if (std::strcmp(feature, "avx512vbmi") == 0) return __builtin_cpu_supports("avx512vbmi");
  return false;
}
#endif

}  // namespace

const row_packer_entry *row_packers(int32_t *count) noexcept {
  static const row_packer_entry entries[] = {
      {"plain", pack_scalar, true},
#if defined(ZOLT_X86_VECTORS)
      {"ssse3", pack_ssse3, runs("ssse3")},
      {"avx2", pack_avx2, runs("avx2") && runs("ssse3")},
      {"avx512", pack_avx512, runs("avx512bw") && runs("avx512vbmi") && runs("avx2") && runs("ssse3")},
#endif
#if defined(ZOLT_NEON_VECTORS)
      {"neon", pack_neon, true},  // part of every AArch64 processor
#endif
  };
  if (count != nullptr) *count = static_cast<int32_t>(sizeof entries / sizeof entries[0]);
  return entries;
}

true_colour_row_packer best_row_packer() noexcept {
  static const true_colour_row_packer best = [] {
    int32_t count = 0;
    const row_packer_entry *entries = row_packers(&count);
    true_colour_row_packer chosen = entries[0].pack;
    for (int32_t i = 1; i < count; ++i) {
      if (entries[i].available) chosen = entries[i].pack;
    }
    return chosen;
  }();
  return best;
}

}  // namespace zolt
