/*
 * Puts a counting and failing layer between two libraries and their C library allocators. A static
 * initializer installs one table per library, and each allocating entry of a table first asks its
 * allocation_faults object whether to fail, reaching the base allocator only when the answer is
 * no. The plain functions at the end arm and read those same two objects, which share no state
 * with each other.
 */
#include "support/allocation_faults.h"

#include "allocation.h"
#include "platform/memory.h"

namespace zolt::test {

// With a countdown of 3 two calls pass, and the one that takes it from 1 to 0 fails. Counting down
// by compare-exchange lets exactly one of several concurrent callers take that last step.
bool allocation_faults::next_fails() noexcept {
  if (failing_.load(std::memory_order_relaxed)) {
    failures_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  uint64_t left = countdown_.load(std::memory_order_relaxed);
  while (left != 0) {
    // A failed exchange reloads `left`, and the loop tests it for zero again, so a countdown that
    // another thread has used up never wraps below zero.
    if (!countdown_.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) continue;
    if (left != 1) return false;
    if (persistent_.load(std::memory_order_relaxed)) failing_.store(true, std::memory_order_relaxed);
    failures_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  return false;
}

// The live count is left alone, because blocks handed out before arming are still to be released.
void allocation_faults::arm(uint64_t n, bool persistent) noexcept {
  countdown_.store(0, std::memory_order_relaxed);
  failing_.store(false, std::memory_order_relaxed);
  failures_.store(0, std::memory_order_relaxed);
  persistent_.store(persistent && n != 0, std::memory_order_relaxed);
  countdown_.store(n, std::memory_order_relaxed);
}

namespace {

allocation_faults printer_faults;
allocation_faults io_faults;

// The entries of a table that fails and counts for `faults`, then calls `base`. Only the entries a
// library's table has are used.
template <allocation_faults &faults, const auto &base>
struct faulty {
  static void *counted(void *block) noexcept {
    // The base allocator may itself run out, and a null result is no block to count.
    if (block != nullptr) faults.handed_out();
    return block;
  }
  static void *allocate(size_t size) noexcept { return faults.next_fails() ? nullptr : counted(base.allocate(size)); }
  static void *allocate_zeroed(size_t size) noexcept {
    return faults.next_fails() ? nullptr : counted(base.allocate_zeroed(size));
  }
  static void *resize(void *block, size_t size) noexcept {
    // A refused resize never reaches the base, so the old block stays valid and stays counted.
    return faults.next_fails() ? nullptr : base.resize(block, size);
  }
  static void release(void *block) noexcept {
    faults.taken_back();
    base.release(block);
  }
};

using printer_faulty = faulty<printer_faults, zolt::c_library_allocator>;
const zolt::allocator_table printer_table = {printer_faulty::allocate, printer_faulty::allocate_zeroed,
                                             printer_faulty::resize, printer_faulty::release};
using io_faulty = faulty<io_faults, zolt::io::c_library_allocator>;
const zolt::io::allocator_table io_table = {io_faulty::allocate_zeroed, io_faulty::resize, io_faulty::release};

// Before main, so that every block the libraries hand out is counted.
[[maybe_unused]] const bool installed = [] {
  zolt::install_allocator(&printer_table);
  zolt::io::install_allocator(&io_table);
  return true;
}();

}  // namespace

allocation_faults &printer_allocations() noexcept { return printer_faults; }
allocation_faults &io_allocations() noexcept { return io_faults; }

}  // namespace zolt::test

void zolt_mem_fail_nth(uint64_t n) noexcept { zolt::test::printer_allocations().fail_nth(n); }
void zolt_mem_fail_from(uint64_t n) noexcept { zolt::test::printer_allocations().fail_from(n); }
bool zolt_mem_failure_injected() noexcept { return zolt::test::printer_allocations().injected(); }
int64_t zolt_mem_live_blocks() noexcept { return zolt::test::printer_allocations().live_blocks(); }

namespace zolt::io {
void io_fail_nth(uint64_t n) noexcept { zolt::test::io_allocations().fail_nth(n); }
void io_fail_from(uint64_t n) noexcept { zolt::test::io_allocations().fail_from(n); }
bool io_failure_injected() noexcept { return zolt::test::io_allocations().injected(); }
int64_t io_live_blocks() noexcept { return zolt::test::io_allocations().live_blocks(); }
}  // namespace zolt::io
