// What every stage of the picture pipeline gives the next: the picture's size, then its rows top
// first, each as linear light (0 black to 1 white) with transparency already on white paper.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace zolt {

class picture_rows {
 public:
  virtual ~picture_rows() = default;
  int32_t width() const noexcept { return width_; }
  int32_t height() const noexcept { return height_; }
  // The next row into `out` (width() values). A failure ends the picture.
  virtual int32_t read_row(float *out) noexcept = 0;

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// A block of `count` values of T from the allocation stand-in, uninitialised; false without memory.
template <class T>
bool allocate(owned<T> &block, uint64_t count) noexcept {
  if (count > SIZE_MAX / sizeof(T)) return false;
  block.reset(static_cast<T *>(zolt_mem_alloc(static_cast<size_t>(count * sizeof(T)))));
  return block != nullptr;
}

}  // namespace zolt
