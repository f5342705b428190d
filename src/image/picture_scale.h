// Scaling in linear light, each axis by itself: area averaging when shrinking (every source pixel
// counts by the part of it an output pixel covers), bilinear when enlarging. The weights of each
// output column are worked out once; rows stream through, at most two of them held.
#pragma once

#include "image/picture_rows.h"

namespace zolt {

class scaled_rows final : public picture_rows {
 public:
  // PRT_ERR_NO_MEMORY when the tables or rows cannot be had.
  int32_t open(picture_rows &source, int32_t width, int32_t height) noexcept;
  int32_t read_row(float *out) noexcept override;

 private:
  struct taps {
    int32_t first;      // source column of the first weight
    uint32_t count;     // weights
    uint32_t weight_at; // index into weights_
  };

  int32_t next_source_row(float *out) noexcept;
  void resample(const float *in, float *out) const noexcept;
  int32_t read_shrunk(float *out) noexcept;
  int32_t read_enlarged(float *out) noexcept;

  picture_rows *source_ = nullptr;
  owned<taps> taps_;
  owned<float> weights_;
  owned<float> source_row_;  // one source row, as it comes
  owned<float> held_;        // two resampled rows: the one straddling (shrinking), or the pair (enlarging)
  int32_t next_output_ = 0;
  int32_t source_rows_read_ = 0;
  int32_t first_held_ = -1;  // enlarging: source index of held_[0]
  bool carry_ = false;       // shrinking: held_[0] is a source row that reaches into the next output row
};

}  // namespace zolt
