/*
 * Sends the IO library's allocations through one atomically swapped table pointer, settling sizes
 * of 0 and null blocks before the table sees them.
 */
#include "allocation.h"

#include <atomic>
#include <cstdlib>

namespace zolt::io {

namespace {

void *c_allocate_zeroed(size_t size) noexcept { return std::calloc(size, 1); }
void *c_resize(void *block, size_t size) noexcept { return std::realloc(block, size); }
void c_release(void *block) noexcept { std::free(block); }

std::atomic<const allocator_table *> current{&c_library_allocator};

const allocator_table &table() noexcept { return *current.load(std::memory_order_acquire); }

}  // namespace

const allocator_table c_library_allocator = {c_allocate_zeroed, c_resize, c_release};

// Blocks carry no mark of their table: one allocated before a swap is resized or released by the
// table installed after it.
const allocator_table *install_allocator(const allocator_table *replacement) noexcept {
  return current.exchange(replacement != nullptr ? replacement : &c_library_allocator, std::memory_order_acq_rel);
}

void *io_alloc_zeroed(size_t size) noexcept { return table().allocate_zeroed(size == 0 ? 1 : size); }

void *io_resize(void *block, size_t size) noexcept {
  if (block == nullptr) return io_alloc_zeroed(size);
  // With realloc behind the table, bytes gained by growing are not zeroed.
  return table().resize(block, size == 0 ? 1 : size);
}

void io_release(void *block) noexcept {
  if (block != nullptr) table().release(block);
}

}  // namespace zolt::io
