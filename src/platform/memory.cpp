#include "platform/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<uint64_t> fail_countdown{0};
std::atomic<bool> failure_injected{false};
std::atomic<int64_t> live_blocks{0};

// One step of the test countdown: true when this allocation is the one to fail.
bool injected_failure() noexcept {
  uint64_t left = fail_countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (fail_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left == 1) {
        failure_injected.store(true, std::memory_order_relaxed);
        return true;
      }
      return false;
    }
  }
  return false;
}

}  // namespace

extern "C" {

void *zolt_mem_alloc(size_t size) noexcept {
  if (injected_failure()) return nullptr;
  void *block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) live_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void *zolt_mem_alloc_zeroed(size_t size) noexcept {
  if (injected_failure()) return nullptr;
  void *block = std::calloc(size == 0 ? 1 : size, 1);
  if (block != nullptr) live_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void *zolt_mem_resize(void *block, size_t size) noexcept {
  if (block == nullptr) return zolt_mem_alloc(size);
  if (injected_failure()) return nullptr;
  return std::realloc(block, size == 0 ? 1 : size);
}

void zolt_mem_release(void *block) noexcept {
  if (block == nullptr) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

void zolt_mem_fail_nth(uint64_t n) noexcept {
  failure_injected.store(false, std::memory_order_relaxed);
  fail_countdown.store(n, std::memory_order_relaxed);
}

bool zolt_mem_failure_injected() noexcept { return failure_injected.load(std::memory_order_relaxed); }

int64_t zolt_mem_live_blocks() noexcept { return live_blocks.load(std::memory_order_relaxed); }

}  // extern "C"
