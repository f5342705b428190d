/*
 * Turns rows of 8-bit, 16-bit and one-bit pixels into linear luminance, 0 black to 1 white. The
 * 8-bit and 16-bit converters share one table of 256 decoded sRGB values, built on first use and
 * only read afterwards. Colours are decoded channel by channel and then weighted; pixels with
 * alpha are blended with white last, in linear light.
 */
#include "image/linear_light.h"

#include <cmath>

namespace zolt {
namespace {

struct srgb_table {
  float linear[256];
  srgb_table() noexcept {
    for (int i = 0; i < 256; ++i) linear[i] = srgb_to_linear(static_cast<float>(i) / 255.0f);
  }
};

const srgb_table &table() noexcept {
  // A local static is built once, on the first call, even when several threads make that call
  // together.
  static const srgb_table built;
  return built;
}

inline float composite_on_white(float linear, uint8_t alpha) noexcept {
  const float a = static_cast<float>(alpha) * (1.0f / 255.0f);
  // Alpha 255 keeps the value and alpha 0 gives 1, white paper, whatever the pixel's colour.
  return linear * a + (1.0f - a);
}

}  // namespace

float srgb_to_linear(float encoded) noexcept {
  return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float linear) noexcept {
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

const float *srgb_to_linear_table() noexcept { return table().linear; }

void grey8_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = table().linear;
  for (int32_t x = 0; x < count; ++x) out[x] = lin[pixels[x]];
}

void grey_alpha_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = table().linear;
  for (int32_t x = 0; x < count; ++x, pixels += 2) out[x] = composite_on_white(lin[pixels[0]], pixels[1]);
}

void rgb_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = table().linear;
  for (int32_t x = 0; x < count; ++x, pixels += 3) {
    out[x] = luminance_red * lin[pixels[0]] + luminance_green * lin[pixels[1]] + luminance_blue * lin[pixels[2]];
  }
}

void bgr_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = table().linear;
  for (int32_t x = 0; x < count; ++x, pixels += 3) {
    out[x] = luminance_red * lin[pixels[2]] + luminance_green * lin[pixels[1]] + luminance_blue * lin[pixels[0]];
  }
}

void rgba_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = table().linear;
  for (int32_t x = 0; x < count; ++x, pixels += 4) {
    const float y = luminance_red * lin[pixels[0]] + luminance_green * lin[pixels[1]] + luminance_blue * lin[pixels[2]];
    out[x] = composite_on_white(y, pixels[3]);
  }
}

void samples16_to_linear(const uint16_t *samples, int32_t count, uint32_t channels, float *out) noexcept {
  const float *lin = table().linear;
  // v / 65535 is (v / 257) / 255 and a fraction of one 8-bit step; 65535 itself is the last entry.
  const auto linear = [lin](uint32_t v) noexcept {
    // For v = 1000, step is 3 and the remainder 229, so the result lies 229/257, about 0.89, of
    // the way from entry 3 to entry 4.
    const uint32_t step = v / 257;
    const float within = static_cast<float>(v % 257) * (1.0f / 257.0f);
    // Only 65535 gives step 255; without the test it would read entry 256, past the end of the
    // table.
    return step < 255 ? lin[step] + (lin[step + 1] - lin[step]) * within : lin[255];
  };
  // With 2 or 4 channels the last sample is alpha; otherwise a is 1 and the blend below leaves y
  // unchanged.
  const bool alpha = channels == 2 || channels == 4;
  for (int32_t x = 0; x < count; ++x, samples += channels) {
    const float y = channels >= 3 ? luminance_red * linear(samples[0]) + luminance_green * linear(samples[1]) +
                                        luminance_blue * linear(samples[2])
                                  : linear(samples[0]);
    const float a = alpha ? static_cast<float>(samples[channels - 1]) * (1.0f / 65535.0f) : 1.0f;
    out[x] = y * a + (1.0f - a);
  }
}

void bits_to_linear(const uint8_t *bits, int32_t count, bool set_is_black, float *out) noexcept {
  const float set = set_is_black ? 0.0f : 1.0f;
  const float clear = 1.0f - set;
  // Pixel 10 is in byte 1 (10 >> 3) and is shifted down by 7 - 2 = 5 places.
  for (int32_t x = 0; x < count; ++x) out[x] = (bits[x >> 3] >> (7 - (x & 7)) & 1) != 0 ? set : clear;
}

}  // namespace zolt
