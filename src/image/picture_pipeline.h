// The road of a picture: options read and checked, the source opened by its format, the size
// planned for the model's paper, rows scaled and dithered into dots.
#pragma once

#include <cstdint>

#include "image/dither.h"
#include "platform/memory.h"
#include "zolt/zolt_image.h"

namespace zolt {

// The options as the pipeline uses them.
struct picture_plan {
  int32_t width = ZOLT_PICTURE_PAPER_WIDTH;
  int32_t height = 0;
  tone_settings tone;
  uint32_t align = ZOLT_PICTURE_ALIGN_CENTER;
  uint32_t output = ZOLT_PICTURE_OUTPUT_AUTO;
  uint32_t band_height = 0;
  uint32_t raster_mode = 0;
};

// NULL gives the defaults; PRT_ERR_PARAM for an unknown size or a value out of its range.
int32_t read_picture_options(const zolt_picture_options *options, picture_plan &plan) noexcept;

// The model's paper width in dots (576 without a capability record).
int32_t paper_width(const zolt_helper *helper) noexcept;

// Where a picture `width` dots wide sits on the paper: paper dots to its left, and dots a row (the
// paper's when centred or on the right, its own on the left).
struct placement {
  int32_t pad;
  int32_t total;
};
placement place_on_paper(uint32_t align, int32_t paper, int32_t width) noexcept;

// Dots whose rows are owned (zolt_mem_release).
struct owned_dots {
  zolt_dot_image image{};
  owned<uint8_t> rows;
  // Zero-filled rows for width x height; PRT_ERR_NO_MEMORY.
  int32_t make(int32_t width, int32_t height) noexcept;
};

// The picture as the helper's model prints it with the plan (its alignment padding included).
int32_t render_picture(const zolt_helper *helper, const zolt_picture_source &source, const picture_plan &plan,
                       owned_dots &out) noexcept;

}  // namespace zolt
