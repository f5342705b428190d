#include "image/dither.h"

#include <cmath>
#include <cstring>

#include "foundation/result_flow.h"
#include "image/linear_light.h"
#include "image/picture_rows.h"

namespace zolt {
namespace {

constexpr uint32_t margin = 2;

// The classic recursive 8 x 8 Bayer matrix: rank of each cell, 0 to 63.
constexpr uint8_t bayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// Atkinson passes on three quarters of the error, so by itself it turns the darkest and the lightest
// eighth of linear light solid and steepens the rest. Its mean light on flat areas, measured at these
// inputs (and mirrored about mid-grey), is inverted here, so that the tone it is given comes out.
constexpr float atkinson_made[] = {0.0f, 0.0496f, 0.0894f, 0.123f, 0.1729f, 0.249f, 0.3752f, 0.5f};
constexpr float atkinson_given[] = {0.125f, 0.15f, 0.175f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f};

float atkinson_input(float light) noexcept {
  const bool upper = light > 0.5f;
  const float want = upper ? 1.0f - light : light < 0 ? 0 : light;
  uint32_t k = 1;
  while (k + 1 < sizeof atkinson_made / sizeof atkinson_made[0] && atkinson_made[k] < want) ++k;
  const float f = (want - atkinson_made[k - 1]) / (atkinson_made[k] - atkinson_made[k - 1]);
  const float given = atkinson_given[k - 1] + f * (atkinson_given[k] - atkinson_given[k - 1]);
  return upper ? 1.0f - given : given;
}

inline void set_dot(uint8_t *dots, uint32_t at) noexcept { dots[at >> 3] |= static_cast<uint8_t>(0x80u >> (at & 7)); }

}  // namespace

int32_t ditherer::open(const tone_settings &settings, int32_t width) noexcept {
  settings_ = settings;
  width_ = width;
  level_ = srgb_to_linear(static_cast<float>(settings.threshold) / 255.0f);
  shaped_ = settings.contrast != 1.0f || settings.brightness != 0.0f || settings.gamma != 1.0f || settings.invert;
  if (shaped_) {
    if (!allocate(tone_, tone_steps + 1)) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
    // In the perceptual (sRGB) scale, where users judge contrast and brightness.
    for (uint32_t i = 0; i <= tone_steps; ++i) {
      float p = linear_to_srgb(static_cast<float>(i) / tone_steps);
      p = (p - 0.5f) * settings.contrast + 0.5f + settings.brightness;
      p = p < 0 ? 0 : p > 1 ? 1 : p;
      p = std::pow(p, 1.0f / settings.gamma);
      if (settings.invert) p = 1.0f - p;
      tone_.get()[i] = srgb_to_linear(p);
    }
  }
  const uint64_t row = uint64_t(width) + 2 * margin;
  if (!allocate(errors_, 3 * row)) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  std::memset(errors_.get(), 0, sizeof(float) * size_t(3 * row));
  return PRT_OK;
}

void ditherer::apply_tone(float *light) const noexcept {
  const float *tone = tone_.get();
  for (int32_t x = 0; x < width_; ++x) {
    float v = light[x];
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    light[x] = tone[static_cast<uint32_t>(v * tone_steps + 0.5f)];
  }
}

void ditherer::row(float *light, uint8_t *dots, uint32_t pad) noexcept {
  if (shaped_) apply_tone(light);
  const int32_t w = width_;
  const uint64_t stride = uint64_t(w) + 2 * margin;
  float *base = errors_.get();
  // Rows of error for this row, the next and the one after, rotating.
  float *now = base + (uint64_t(y_) % 3) * stride + margin;
  float *next = base + (uint64_t(y_ + 1) % 3) * stride + margin;
  float *after = base + (uint64_t(y_ + 2) % 3) * stride + margin;
  const bool forward = (y_ & 1) == 0;
  const int32_t step = forward ? 1 : -1;
  const int32_t start = forward ? 0 : w - 1;

  switch (settings_.method) {
    case ZOLT_DITHER_THRESHOLD:
      for (int32_t x = 0; x < w; ++x) {
        if (light[x] < level_) set_dot(dots, pad + uint32_t(x));
      }
      break;
    case ZOLT_DITHER_BAYER: {
      const uint8_t *ranks = bayer[y_ & 7];
      for (int32_t x = 0; x < w; ++x) {
        if (light[x] < (ranks[x & 7] + 0.5f) * (1.0f / 64.0f)) set_dot(dots, pad + uint32_t(x));
      }
      break;
    }
    case ZOLT_DITHER_ATKINSON:
      for (int32_t i = 0, x = start; i < w; ++i, x += step) {
        const float v = atkinson_input(light[x]) + now[x];
        const float out = v < 0.5f ? 0.0f : 1.0f;
        if (out == 0.0f) set_dot(dots, pad + uint32_t(x));
        const float e = (v - out) * 0.125f;
        now[x + step] += e;
        now[x + 2 * step] += e;
        next[x - step] += e;
        next[x] += e;
        next[x + step] += e;
        after[x] += e;
      }
      break;
    default:  // Floyd-Steinberg
      for (int32_t i = 0, x = start; i < w; ++i, x += step) {
        const float v = light[x] + now[x];
        const float out = v < 0.5f ? 0.0f : 1.0f;
        if (out == 0.0f) set_dot(dots, pad + uint32_t(x));
        const float e = v - out;
        now[x + step] += e * (7.0f / 16.0f);
        next[x - step] += e * (3.0f / 16.0f);
        next[x] += e * (5.0f / 16.0f);
        next[x + step] += e * (1.0f / 16.0f);
      }
      break;
  }
  // This row's errors are spent: the row becomes the one after next.
  std::memset(now - margin, 0, sizeof(float) * size_t(stride));
  ++y_;
}

}  // namespace zolt
