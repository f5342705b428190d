// The printer library's allocations, counted through its allocator table: while one of these
// lives, a table in front of the installed one (the fault simulator's, in these programs) counts
// every allocation and resize and hands it on.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/memory.h"

namespace bench {

class library_allocations {
 public:
  library_allocations() noexcept { next() = zolt::install_allocator(&counting); }
  ~library_allocations() { zolt::install_allocator(next()); }
  library_allocations(const library_allocations &) = delete;
  library_allocations &operator=(const library_allocations &) = delete;

  // Allocations and resizes since this was made.
  uint64_t count() const noexcept { return counter().load(std::memory_order_relaxed) - start_; }

 private:
  static std::atomic<uint64_t> &counter() noexcept {
    static std::atomic<uint64_t> all{0};
    return all;
  }
  static const zolt::allocator_table *&next() noexcept {
    static const zolt::allocator_table *table = nullptr;
    return table;
  }
  static void *allocate(size_t size) noexcept {
    counter().fetch_add(1, std::memory_order_relaxed);
    return next()->allocate(size);
  }
  static void *allocate_zeroed(size_t size) noexcept {
    counter().fetch_add(1, std::memory_order_relaxed);
    return next()->allocate_zeroed(size);
  }
  static void *resize(void *block, size_t size) noexcept {
    counter().fetch_add(1, std::memory_order_relaxed);
    return next()->resize(block, size);
  }
  static void release(void *block) noexcept { next()->release(block); }

  static constexpr zolt::allocator_table counting = {allocate, allocate_zeroed, resize, release};
  uint64_t start_ = counter().load(std::memory_order_relaxed);
};

}  // namespace bench
