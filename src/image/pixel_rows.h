// Pixels the caller has in memory: grey, RGB, RGBA or one bit a pixel, with a stride.
#pragma once

#include "image/picture_rows.h"
#include "zolt/zolt_image.h"

namespace zolt {

class pixel_rows final : public picture_rows {
 public:
  // PRT_ERR_PARAM for an unknown layout, sizes below 1 or a stride shorter than a row;
  // PRT_ERR_IMAGE_SIZE above the picture ceiling.
  int32_t open(const zolt_picture_source &source) noexcept;
  int32_t read_row(float *out) noexcept override;

 private:
  const uint8_t *pixels_ = nullptr;
  uint32_t format_ = 0;
  uint64_t stride_ = 0;
  int32_t next_row_ = 0;
};

}  // namespace zolt
