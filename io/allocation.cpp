#include "allocation.h"

#include <atomic>
#include <cstdlib>

namespace zolt::io {

namespace {

std::atomic<uint64_t> fail_countdown{0};
std::atomic<int64_t> live_blocks{0};

bool injected_failure() noexcept {
  uint64_t left = fail_countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (fail_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return left == 1;
  }
  return false;
}

}  // namespace

void *io_alloc_zeroed(size_t size) noexcept {
  if (injected_failure()) return nullptr;
  void *block = std::calloc(size == 0 ? 1 : size, 1);
  if (block != nullptr) live_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void *io_resize(void *block, size_t size) noexcept {
  if (block == nullptr) return io_alloc_zeroed(size);
  if (injected_failure()) return nullptr;
  return std::realloc(block, size == 0 ? 1 : size);
}

void io_release(void *block) noexcept {
  if (block == nullptr) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

void io_fail_nth(uint64_t n) noexcept { fail_countdown.store(n, std::memory_order_relaxed); }

int64_t io_live_blocks() noexcept { return live_blocks.load(std::memory_order_relaxed); }

}  // namespace zolt::io
