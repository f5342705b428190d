// The IO library's own allocation functions: it is a library of its own and does not use the
// printer library's. Tests can make the nth allocation fail and count the live blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt::io {

void *io_alloc_zeroed(size_t size) noexcept;
// Like realloc: on failure the old block is kept and null is returned.
void *io_resize(void *block, size_t size) noexcept;
void io_release(void *block) noexcept;

// Test hooks: the nth allocation from now fails (1: the next one), 0 disarms; blocks still alive.
void io_fail_nth(uint64_t n) noexcept;
int64_t io_live_blocks() noexcept;

// A zero-filled T in its own block, or null.
template <class T>
T *io_new() noexcept {
  return static_cast<T *>(io_alloc_zeroed(sizeof(T)));
}

}  // namespace zolt::io
