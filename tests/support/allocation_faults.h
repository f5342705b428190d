// Allocation faults for the tests and fuzz targets, as SQLite's fault simulator does them: before
// main, the printer library's and the IO library's allocator tables are replaced by tables that
// count the live blocks and fail the allocations a countdown picks, then hand on to the C library.
// Linked in by using any function below.
//
// A countdown is transient (the nth allocation from now fails, the later ones succeed) or
// persistent (the nth and every later one fail until it is disarmed). Countdowns are process-wide;
// resizing counts as an allocation, releasing never fails.
#pragma once

#include <atomic>
#include <cstdint>

namespace zolt::test {

class allocation_faults {
 public:
  // The nth allocation from now fails (1: the next one); 0 disarms. Clears injected().
  void fail_nth(uint64_t n) noexcept { arm(n, false); }
  // The nth allocation from now and every later one fail, until fail_nth(0).
  void fail_from(uint64_t n) noexcept { arm(n, true); }
  // An allocation failed since the countdown was last armed or disarmed.
  bool injected() const noexcept { return failures_.load(std::memory_order_relaxed) != 0; }
  // Blocks handed out and not yet released.
  int64_t live_blocks() const noexcept { return live_.load(std::memory_order_relaxed); }

  // For the allocator tables: one step of the countdown, true when this allocation is to fail.
  bool next_fails() noexcept;
  void handed_out() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
  void taken_back() noexcept { live_.fetch_sub(1, std::memory_order_relaxed); }

 private:
  void arm(uint64_t n, bool persistent) noexcept;

  std::atomic<uint64_t> countdown_{0};
  std::atomic<bool> persistent_{false};
  std::atomic<bool> failing_{false};  // a persistent countdown has run out
  std::atomic<uint64_t> failures_{0};
  std::atomic<int64_t> live_{0};
};

allocation_faults &printer_allocations() noexcept;
allocation_faults &io_allocations() noexcept;

}  // namespace zolt::test

// The printer library's countdown, by the names the tests use.
void zolt_mem_fail_nth(uint64_t n) noexcept;
void zolt_mem_fail_from(uint64_t n) noexcept;
bool zolt_mem_failure_injected() noexcept;
int64_t zolt_mem_live_blocks() noexcept;

// The IO library's.
namespace zolt::io {
void io_fail_nth(uint64_t n) noexcept;
void io_fail_from(uint64_t n) noexcept;
bool io_failure_injected() noexcept;
int64_t io_live_blocks() noexcept;
}  // namespace zolt::io
