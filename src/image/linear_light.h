// Light as the eye adds it: sRGB values decoded to linear intensity before they are averaged, and the
// luminance of a colour. Tables, so that no pixel costs a call of pow.
#pragma once

#include <cstdint>

namespace zolt {

// Linear intensity of each 8-bit sRGB value, 0 black to 1 white.
const float *srgb_to_linear_table() noexcept;

float srgb_to_linear(float encoded) noexcept;
float linear_to_srgb(float linear) noexcept;

// Luminance weights of linear red, green and blue (Rec. 709 primaries, those of sRGB).
inline constexpr float luminance_red = 0.2126f;
inline constexpr float luminance_green = 0.7152f;
inline constexpr float luminance_blue = 0.0722f;

// Rows of pixels of one layout into linear luminance; alpha (0 transparent) composited on white paper.
void grey8_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept;
void grey_alpha_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept;
void rgb_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept;
void bgr_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept;
void rgba_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept;
// 16-bit samples in the host's byte order, `channels` a pixel (1 grey, 2 grey and alpha, 3 RGB,
// 4 RGBA), each decoded at its full precision: between the two 8-bit table entries around it.
void samples16_to_linear(const uint16_t *samples, int32_t count, uint32_t channels, float *out) noexcept;
// One bit a pixel, leftmost in the high bit; `set_is_black` says what a 1 is.
void bits_to_linear(const uint8_t *bits, int32_t count, bool set_is_black, float *out) noexcept;

}  // namespace zolt
