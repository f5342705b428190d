/*
 * Sends allocation requests through a table of four function pointers that can be swapped at run
 * time through one atomic pointer. The entry points turn a size of 0 into 1 and handle null blocks
 * themselves.
 */
#include "platform/memory.h"

#include <atomic>
#include <cstdlib>

namespace zolt {

namespace {

void *c_allocate(size_t size) noexcept { return std::malloc(size); }
void *c_allocate_zeroed(size_t size) noexcept { return std::calloc(size, 1); }
void *c_resize(void *block, size_t size) noexcept { return std::realloc(block, size); }
void c_release(void *block) noexcept { std::free(block); }

std::atomic<const allocator_table *> current{&c_library_allocator};

const allocator_table &table() noexcept { return *current.load(std::memory_order_acquire); }

}  // namespace

const allocator_table c_library_allocator = {c_allocate, c_allocate_zeroed, c_resize, c_release};

// Only the pointer is stored, so the table must outlive its use. The release half of the exchange
// lets a thread that loads the new pointer see the table's contents as well.
const allocator_table *install_allocator(const allocator_table *replacement) noexcept {
  return current.exchange(replacement != nullptr ? replacement : &c_library_allocator, std::memory_order_acq_rel);
}

}  // namespace zolt

extern "C" {

void *zolt_mem_alloc(size_t size) noexcept { return zolt::table().allocate(size == 0 ? 1 : size); }

void *zolt_mem_alloc_zeroed(size_t size) noexcept { return zolt::table().allocate_zeroed(size == 0 ? 1 : size); }

void *zolt_mem_resize(void *block, size_t size) noexcept {
  if (block == nullptr) return zolt_mem_alloc(size);
  return zolt::table().resize(block, size == 0 ? 1 : size);
}

void zolt_mem_release(void *block) noexcept {
  if (block != nullptr) zolt::table().release(block);
}

}  // extern "C"
