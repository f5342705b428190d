// Dithering measured: the mean light of every 8 x 8 block of dots against the source's in linear
// light, on a grey ramp and a photograph-like picture; and the threshold's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/bytes.h"
#include "zolt/zolt_image.h"

namespace {

double linear(uint8_t srgb) {
  const double v = srgb / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct source_picture {
  int32_t width, height;
  std::vector<uint8_t> rgb;
  double light(int32_t x, int32_t y) const {
    const uint8_t *p = rgb.data() + (size_t(y) * width + x) * 3;
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
  }
};

source_picture grey_ramp() {
  source_picture s{512, 128, {}};
  s.rgb.resize(size_t(s.width) * s.height * 3);
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x)
      for (int c = 0; c < 3; ++c) s.rgb[(size_t(y) * s.width + x) * 3 + c] = uint8_t(x / 2);
  return s;
}

// Smooth shading, a bright sky, deep shadows, a little texture and grain, in colour.
source_picture photograph() {
  source_picture s{480, 320, {}};
  s.rgb.resize(size_t(s.width) * s.height * 3);
  uint32_t noise = 99;
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      double v = 0.5 + 0.35 * std::sin(x / 41.0) * std::cos(y / 29.0) + 0.05 * std::sin((x + 2 * y) / 9.0);
      // A sky that fades into the scene, and a shadow falling over the right side.
      const double sky = y < 48 ? 1.0 : y < 80 ? (80 - y) / 32.0 : 0.0;
      v = sky * (0.86 + 0.1 * y / 80.0 + 0.03 * std::sin(x / 53.0)) + (1 - sky) * v;
      if (x > 380) v *= x > 420 ? 0.25 : 1.0 - 0.75 * (x - 380) / 40.0;
      v += ((noise >> 24) - 128.0) / 4096.0;
      v = v < 0 ? 0 : v > 1 ? 1 : v;
      uint8_t *p = s.rgb.data() + (size_t(y) * s.width + x) * 3;
      p[0] = uint8_t(255 * v);
      p[1] = uint8_t(255 * std::pow(v, 1.1));
      p[2] = uint8_t(255 * std::pow(v, 0.8));
    }
  }
  return s;
}

// The largest difference between a block's dot light (paper 1, dot 0) and its source light.
double worst_block(const source_picture &s, uint32_t method) {
  auto helper = zolt::test::growable_helper(0x1001);
  zolt_picture_options options;
  zolt_picture_options_init(&options);
  options.width = ZOLT_PICTURE_OWN_SIZE;
  options.align = ZOLT_PICTURE_ALIGN_LEFT;
  options.dither = method;
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_RGB24, s.width, s.height, 0, s.rgb.data());
  zolt_dot_image dots{};
  EXPECT_EQ(zolt_picture_render(helper.get(), &source, &options, &dots), PRT_OK);
  double worst = 0;
  for (int32_t by = 0; by + 8 <= s.height; by += 8) {
    for (int32_t bx = 0; bx + 8 <= s.width; bx += 8) {
      double source_light = 0;
      int set = 0;
      for (int32_t y = by; y < by + 8; ++y) {
        for (int32_t x = bx; x < bx + 8; ++x) {
          source_light += s.light(x, y);
          set += dots.rows[size_t(y) * dots.stride + x / 8] >> (7 - x % 8) & 1;
        }
      }
      worst = std::max(worst, std::fabs(source_light / 64 - (1.0 - set / 64.0)));
    }
  }
  zolt_dot_image_release(&dots);
  return worst;
}

TEST(DitherQuality, BlockMeansWithinSixPercentInLinearLight) {
  const source_picture ramp = grey_ramp();
  const source_picture photo = photograph();
  for (uint32_t method : {uint32_t{ZOLT_DITHER_FLOYD_STEINBERG}, uint32_t{ZOLT_DITHER_ATKINSON}, uint32_t{ZOLT_DITHER_BAYER}}) {
    EXPECT_LE(worst_block(ramp, method), 0.06) << "ramp, method " << method;
    EXPECT_LE(worst_block(photo, method), 0.06) << "photograph, method " << method;
  }
  // The measure can fail: thresholding a ramp is far off.
  EXPECT_GT(worst_block(ramp, ZOLT_DITHER_THRESHOLD), 0.3);
}

}  // namespace
