// Tone to dots. The tone curve (contrast, brightness, gamma) is a table made once; the diffusion of
// each method is written out in the row loop, so a row costs no call and no allocation per pixel.
// Error diffusion runs serpentine (direction alternating by row) in linear light, so that the mean
// light of every area is what the dots reflect.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "zolt/zolt_image.h"

namespace zolt {

struct tone_settings {
  uint32_t method = ZOLT_DITHER_FLOYD_STEINBERG;
  uint32_t threshold = 128;  // sRGB level for ZOLT_DITHER_THRESHOLD
  float contrast = 1.0f;
  float brightness = 0.0f;
  float gamma = 1.0f;
  bool invert = false;
};

class ditherer {
 public:
  // For rows of `width` values; PRT_ERR_NO_MEMORY.
  int32_t open(const tone_settings &settings, int32_t width) noexcept;
  // One row of linear light (changed in place by the tone curve) into `dots`, whose bits from `pad`
  // on are set where a dot prints (the others are left as they are).
  void row(float *light, uint8_t *dots, uint32_t pad) noexcept;

 private:
  void apply_tone(float *light) const noexcept;

  static constexpr uint32_t tone_steps = 4096;
  tone_settings settings_;
  int32_t width_ = 0;
  int32_t y_ = 0;
  float level_ = 0.5f;  // linear light below which a pixel prints (threshold)
  bool shaped_ = false; // the tone curve is not the identity
  owned<float> tone_;   // tone_steps + 1 entries
  owned<float> errors_; // three rows of width + 4, with two values of margin on each side
};

}  // namespace zolt
