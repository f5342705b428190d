// Allocation stand-in: every allocation of the library goes through here, and from here through the
// allocator table, which is the C library's unless one was installed. Tests install a table that
// fails chosen allocations and counts live blocks (tests/support/allocation_faults.h), the way
// SQLite's fault simulator does; the library itself knows nothing of that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" {
// A size of 0 allocates a block of its own, as for 1 byte.
void *zolt_mem_alloc(size_t size) noexcept;
void *zolt_mem_alloc_zeroed(size_t size) noexcept;
// Like realloc: on failure the old block is kept and null is returned; a null block allocates.
void *zolt_mem_resize(void *block, size_t size) noexcept;
// Releasing NULL does nothing.
void zolt_mem_release(void *block) noexcept;
}

namespace zolt {

// What the allocation functions above call: never with a size of 0, never with a null block.
struct allocator_table {
  void *(*allocate)(size_t size) noexcept;
  void *(*allocate_zeroed)(size_t size) noexcept;
  void *(*resize)(void *block, size_t size) noexcept;
  void (*release)(void *block) noexcept;
};

// malloc, calloc, realloc and free: the default, and what an installed table wraps (a block may be
// released after the table that gave it was replaced).
extern const allocator_table c_library_allocator;

// Makes `table` the library's allocator (NULL: the C library's again) and returns the one it
// replaces. Internal: not exported from the shared library; tests link the static one.
const allocator_table *install_allocator(const allocator_table *table) noexcept;

struct mem_releaser {
  void operator()(void *block) const noexcept { zolt_mem_release(block); }
};

// Owns a block from the allocation stand-in.
template <class T>
using owned = std::unique_ptr<T, mem_releaser>;

}  // namespace zolt
