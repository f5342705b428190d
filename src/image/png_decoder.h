// PNG through libpng: any colour type and depth, interlaced or not, with libpng's own limits set
// and its memory from the allocation stand-in. Rows are read one at a time, except for interlaced
// files, which are held whole (within the picture ceiling) until their last pass.
#pragma once

#include <png.h>

#include "image/byte_source.h"
#include "image/picture_rows.h"

namespace zolt {

class png_decoder final : public picture_rows {
 public:
  ~png_decoder() override;
  // Reads the header and checks the size against the ceiling; PRT_ERR_IMAGE_READ for a damaged
  // file, PRT_ERR_IMAGE_SIZE for one too large.
  int32_t open(byte_source &source) noexcept;
  int32_t read_row(float *out) noexcept override;

 private:
  int32_t read_next() noexcept;
  int32_t read_whole() noexcept;

  byte_source *source_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  uint32_t channels_ = 0;
  uint32_t sample_bytes_ = 1;
  size_t row_bytes_ = 0;
  int32_t next_row_ = 0;
  bool interlaced_ = false;
  owned<uint8_t> rows_;  // one row, or every row of an interlaced file
};

}  // namespace zolt
