// Allocation stand-in: every allocation of the library goes through here, so that tests can make
// the Nth one fail and count what is still alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" {
void *zolt_mem_alloc(size_t size) noexcept;
void *zolt_mem_alloc_zeroed(size_t size) noexcept;
// Like realloc: on failure the old block is kept and null is returned.
void *zolt_mem_resize(void *block, size_t size) noexcept;
void zolt_mem_release(void *block) noexcept;

// Test hooks. Arms the countdown so that the nth allocation from now fails (1: the next one);
// 0 disarms it. The countdown is process-wide.
void zolt_mem_fail_nth(uint64_t n) noexcept;
// True once the armed countdown has made an allocation fail (cleared by zolt_mem_fail_nth).
bool zolt_mem_failure_injected() noexcept;
// Blocks handed out and not yet released.
int64_t zolt_mem_live_blocks() noexcept;
}

namespace zolt {

struct mem_releaser {
  void operator()(void *block) const noexcept { zolt_mem_release(block); }
};

// Owns a block from the allocation stand-in.
template <class T>
using owned = std::unique_ptr<T, mem_releaser>;

}  // namespace zolt
