// The IO library's own allocation functions: it is a library of its own and does not use the
// printer library's. They go through the allocator table, the C library's unless one was installed
// (tests install one that fails chosen allocations and counts live blocks:
// tests/support/allocation_faults.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt::io {

// A size of 0 allocates a block of its own, as for 1 byte.
void *io_alloc_zeroed(size_t size) noexcept;
// Like realloc: on failure the old block is kept and null is returned; a null block allocates.
void *io_resize(void *block, size_t size) noexcept;
// Releasing NULL does nothing.
void io_release(void *block) noexcept;

// What the functions above call: never with a size of 0, never with a null block. The IO library
// allocates zero-filled blocks only.
struct allocator_table {
  void *(*allocate_zeroed)(size_t size) noexcept;
  void *(*resize)(void *block, size_t size) noexcept;
  void (*release)(void *block) noexcept;
};

// calloc, realloc and free: the default, and what an installed table wraps.
extern const allocator_table c_library_allocator;

// Makes `table` the IO library's allocator (NULL: the C library's again) and returns the one it
// replaces. Internal: not exported from the shared library.
const allocator_table *install_allocator(const allocator_table *table) noexcept;

// A zero-filled T in its own block, or null.
template <class T>
T *io_new() noexcept {
  return static_cast<T *>(io_alloc_zeroed(sizeof(T)));
}

}  // namespace zolt::io
