/*
 * Resizes a picture while streaming it, one output row per call. open works out the column weights
 * once; afterwards read_row picks shrinking, enlarging or plain passing by comparing heights, and
 * each path draws source rows through next_source_row, which fits the width before rows are
 * blended vertically. Rows come strictly top to bottom, and the source is only pointed to, so it
 * must outlive this object. The row counters are not reset by open, so one object serves one
 * picture.
 */
#include "image/picture_scale.h"

#include <cmath>
#include <cstring>

#include "helper/command.h"

namespace zolt {

int32_t scaled_rows::open(picture_rows &source, int32_t width, int32_t height) noexcept {
  source_ = &source;
  width_ = width;
  height_ = height;
  const int32_t from = source.width();
  if (!allocate(taps_, uint64_t(width)) || !allocate(source_row_, uint64_t(from)) ||
      !allocate(held_, 2 * uint64_t(width))) {
    return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  }
  // Shrinking: output column x covers source [x s, (x + 1) s); enlarging: it samples between the two
  // source columns around its centre.
  const double s = double(from) / width;
  // When shrinking, a column touches fewer than s + 2 source columns, which sums to at most from +
  // 2 * width. For 5 to 3 that allows 11 weights, and 7 are used.
  const uint64_t most = from > width ? uint64_t(from) + 2 * uint64_t(width) : 2 * uint64_t(width);
  if (!allocate(weights_, most)) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  uint32_t at = 0;
  for (int32_t x = 0; x < width; ++x) {
    taps &t = taps_.get()[x];
    t.weight_at = at;
    if (from > width) {
      const double left = x * s;
      const double right = (x + 1) * s;
      t.first = static_cast<int32_t>(left);
      int32_t last = static_cast<int32_t>(std::ceil(right)) - 1;
      // Rounding in (x + 1) * s may push the right edge just past the source, and the clamp keeps
      // resample inside the row.
      if (last >= from) last = from - 1;
      t.count = static_cast<uint32_t>(last - t.first + 1);
      for (int32_t i = t.first; i <= last; ++i) {
        // Weights are the covered share of each source column and add up to 1. For 5 to 3, output
        // column 1 spans 1.667 to 3.333 and weighs source columns 1, 2 and 3 by 0.2, 0.6 and 0.2.
        const double covered = std::fmin(i + 1.0, right) - std::fmax(double(i), left);
        weights_.get()[at++] = static_cast<float>(covered / s);
      }
    } else {
      // Maps pixel centres: for 2 to 4, output column 1 falls at 1.5 * 0.5 - 0.5 = 0.25 and mixes
      // the two source columns 0.75 to 0.25. Column 0 would fall at -0.25 and is held at the edge.
      double u = (x + 0.5) * s - 0.5;
      if (u < 0) u = 0;
      int32_t i = static_cast<int32_t>(u);
      if (i > from - 1) i = from - 1;
      const float f = i + 1 < from ? static_cast<float>(u - i) : 0.0f;
      t.first = i;
      // The last source column has no right neighbour, so it gets a single tap of weight 1.
      t.count = i + 1 < from ? 2 : 1;
      weights_.get()[at++] = 1.0f - f;
      if (t.count == 2) weights_.get()[at++] = f;
    }
  }
  return PRT_OK;
}

void scaled_rows::resample(const float *in, float *out) const noexcept {
  if (source_->width() == width_) {
    std::memcpy(out, in, sizeof(float) * size_t(width_));
    return;
  }
  const taps *t = taps_.get();
  const float *w = weights_.get();
  for (int32_t x = 0; x < width_; ++x) {
    const float *from = in + t[x].first;
    const float *weight = w + t[x].weight_at;
    float sum = 0;
    for (uint32_t k = 0; k < t[x].count; ++k) sum += weight[k] * from[k];
    out[x] = sum;
  }
}

int32_t scaled_rows::next_source_row(float *out) noexcept {
  ZOLT_TRY(source_->read_row(source_row_.get()));
  // Counts only rows read successfully; the latest row's index is therefore source_rows_read_ - 1,
  // as read_shrunk relies on.
  ++source_rows_read_;
  resample(source_row_.get(), out);
  return PRT_OK;
}

// Output row r covers source rows [r t, (r + 1) t); a source row on the boundary counts for both.
int32_t scaled_rows::read_shrunk(float *out) noexcept {
  const double t = double(source_->height()) / height_;
  const double top = next_output_ * t;
  // The last output row ends exactly at the source height, so rounding cannot cut off part of the
  // final source row.
  const double bottom = next_output_ + 1 == height_ ? source_->height() : (next_output_ + 1) * t;
  float *row = held_.get();
  std::memset(out, 0, sizeof(float) * size_t(width_));
  auto add = [&](int32_t y) {
    const float weight = static_cast<float>((std::fmin(y + 1.0, bottom) - std::fmax(double(y), top)) / t);
    for (int32_t x = 0; x < width_; ++x) out[x] += weight * row[x];
  };
  // The held row was read by the previous call and now adds its remaining part. For 5 rows to 3,
  // source row 1 gives 0.4 to output row 0 and 0.2 to output row 1.
  if (carry_) add(source_rows_read_ - 1);
  carry_ = false;
  while (source_rows_read_ < source_->height() && source_rows_read_ < bottom) {
    ZOLT_TRY(next_source_row(row));
    add(source_rows_read_ - 1);
    // A row ending exactly on the boundary is used up and not carried.
    if (source_rows_read_ > bottom) carry_ = true;
  }
  return PRT_OK;
}

int32_t scaled_rows::read_enlarged(float *out) noexcept {
  const int32_t from = source_->height();
  double v = (next_output_ + 0.5) * from / height_ - 0.5;
  if (v < 0) v = 0;
  int32_t i = static_cast<int32_t>(v);
  if (i > from - 1) i = from - 1;
  const int32_t j = i + 1 < from ? i + 1 : i;
  const float f = static_cast<float>(v - i);
  float *a = held_.get();
  float *b = held_.get() + width_;
  // Keep source rows i and j in a and b.
  while (first_held_ < i) {
    // Moves the window down one row by reusing b as the new a. On the first pass nothing is held
    // yet, so a is read from the source instead.
    if (first_held_ >= 0) std::memcpy(a, b, sizeof(float) * size_t(width_));
    ++first_held_;
    if (first_held_ == 0) ZOLT_TRY(next_source_row(a));
    if (source_rows_read_ < from) {
      ZOLT_TRY(next_source_row(b));
    } else {
      // Past the last source row, b repeats a, which also covers a source of a single row.
      std::memcpy(b, a, sizeof(float) * size_t(width_));
    }
  }
  if (j == i) {
    std::memcpy(out, a, sizeof(float) * size_t(width_));
  } else {
    for (int32_t x = 0; x < width_; ++x) out[x] = a[x] + f * (b[x] - a[x]);
  }
  return PRT_OK;
}

int32_t scaled_rows::read_row(float *out) noexcept {
  if (next_output_ >= height_) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  int32_t result = PRT_OK;
  if (source_->height() == height_) {
    result = next_source_row(out);
  } else if (source_->height() > height_) {
    result = read_shrunk(out);
  } else {
    result = read_enlarged(out);
  }
  // Advances even after a failure, so a failed row is not tried again.
  ++next_output_;
  return result;
}

}  // namespace zolt
