// BMP files of every depth (1, 4, 8, 16, 24, 32 bits), bottom-up or top-down rows, run-length RLE8 and
// RLE4, bit fields, read with the headers of the core reader. Plain rows are read in bands,
// from the bottom of the file up when the rows are stored bottom-up; run-length files are decoded
// whole first. A PNG or JPEG inside (compression 4 or 5) is handed back to be decoded as a file.
#pragma once

#include "image/bitmap_file.h"
#include "image/byte_source.h"
#include "image/picture_format.h"
#include "image/picture_rows.h"

namespace zolt {

class bmp_decoder final : public picture_rows {
 public:
  // PRT_ERR_IMAGE_READ for damaged or unknown forms, PRT_ERR_IMAGE_SIZE above the ceiling.
  int32_t open(byte_source &source) noexcept;
  int32_t read_row(float *out) noexcept override;

  // After open: the format of a picture inside (unknown for none) and where it is in the file.
  picture_format embedded() const noexcept { return embedded_; }
  uint64_t embedded_start() const noexcept { return file_.pixel_offset; }
  uint64_t embedded_length() const noexcept { return header_.image_size; }

 private:
  int32_t read_masks() noexcept;
  int32_t read_palette() noexcept;
  int32_t decode_run_length() noexcept;
  int32_t load_band(int32_t stored) noexcept;
  void convert(const uint8_t *row, float *out) const noexcept;

  byte_source *source_ = nullptr;
  bitmap_file_header file_{};
  bitmap_header header_{};
  picture_format embedded_ = picture_format::unknown;
  bool bottom_up_ = true;
  uint64_t stride_ = 0;
  uint32_t masks_[4] = {};   // red, green, blue, alpha (16 and 32 bits)
  float palette_[256] = {};  // linear light of each index
  owned<uint8_t> pixels_;    // a band of stored rows, or every index of a run-length file
  int32_t band_first_ = -1;  // stored row of the band's first row
  int32_t band_rows_ = 0;    // rows a band holds
  int32_t band_loaded_ = 0;  // rows of the band read
  int32_t next_row_ = 0;
};

}  // namespace zolt
