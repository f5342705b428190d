// The allocation fault simulator the tests install into both libraries: the transient and the
// persistent countdown, the live-block count, one countdown per library, and the C library's table
// back once the simulator's is removed.
#include <gtest/gtest.h>

#include "allocation.h"
#include "platform/memory.h"
#include "support/allocation_faults.h"

namespace {

using zolt::test::allocation_faults;

// One library's allocation functions beside the simulator that counts for them, so the same test
// body runs over both. The simulator is held by reference because its countdown and live count are
// shared state.
struct library {
  const char *name;
  allocation_faults &faults;
  void *(*allocate)(size_t size) noexcept;
  void *(*resize)(void *block, size_t size) noexcept;
  void (*release)(void *block) noexcept;
};

const library libraries[] = {
    {"printer library", zolt::test::printer_allocations(), zolt_mem_alloc, zolt_mem_resize, zolt_mem_release},
    {"IO library", zolt::test::io_allocations(), zolt::io::io_alloc_zeroed, zolt::io::io_resize, zolt::io::io_release},
};

TEST(AllocationFaults, TransientCountdownFailsExactlyTheNth) {
  for (const library &l : libraries) {
    SCOPED_TRACE(l.name);
    // Blocks from elsewhere may already be alive, so the checks compare against this starting
    // count and not against zero.
    const int64_t live = l.faults.live_blocks();
    // The count runs over allocations and resizes alike: a is the 1st, b the 2nd, and the resize
    // of a the 3rd.
    l.faults.fail_nth(3);
    void *a = l.allocate(8);
    void *b = l.allocate(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << "a size of 0 is a block of its own";
    EXPECT_FALSE(l.faults.injected());
    EXPECT_EQ(l.resize(a, 64), nullptr) << "the third allocation fails, the block stays";
    EXPECT_TRUE(l.faults.injected());
    void *c = l.allocate(8);
    EXPECT_NE(c, nullptr) << "a transient countdown fails once";
    // Resizing a null block makes a new one, so it adds to the live count as an allocation does.
    void *grown = l.resize(nullptr, 16);
    EXPECT_NE(grown, nullptr);
    // The four are a, b, c and grown; the failed resize neither added a block nor took one away.
    EXPECT_EQ(l.faults.live_blocks(), live + 4);
    for (void *block : {a, b, c, grown}) l.release(block);
    // Releasing null must be accepted and must not lower the count.
    l.release(nullptr);
    EXPECT_EQ(l.faults.live_blocks(), live);
    // Arming with 0 switches the countdown off and clears the injected flag as well.
    l.faults.fail_nth(0);
    EXPECT_FALSE(l.faults.injected());
  }
}

TEST(AllocationFaults, PersistentCountdownFailsFromTheNthOn) {
  for (const library &l : libraries) {
    SCOPED_TRACE(l.name);
    const int64_t live = l.faults.live_blocks();
    l.faults.fail_from(2);
    void *a = l.allocate(8);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(l.faults.injected());
    EXPECT_EQ(l.allocate(8), nullptr);
    EXPECT_EQ(l.allocate(8), nullptr) << "every allocation after the nth fails too";
    EXPECT_EQ(l.resize(a, 64), nullptr);
    EXPECT_TRUE(l.faults.injected());
    // Disarmed before b is allocated, since a persistent countdown would otherwise go on failing.
    l.faults.fail_nth(0);
    void *b = l.allocate(8);
    EXPECT_NE(b, nullptr) << "disarmed";
    // The failed resize left a valid, so it still has to be released for the count to return to
    // its start.
    l.release(a);
    l.release(b);
    EXPECT_EQ(l.faults.live_blocks(), live);
  }
}

TEST(AllocationFaults, EachLibraryHasItsOwnCountdown) {
  // Arms the printer library alone, from its very first allocation.
  zolt_mem_fail_from(1);
  void *io_block = zolt::io::io_alloc_zeroed(8);
  EXPECT_NE(io_block, nullptr);
  EXPECT_FALSE(zolt::io::io_failure_injected());
  // This failure proves the countdown was armed all along, so the IO library's success above
  // wasn't down to a countdown that never started.
  EXPECT_EQ(zolt_mem_alloc(8), nullptr);
  zolt_mem_fail_nth(0);
  zolt::io::io_release(io_block);
}

TEST(AllocationFaults, WithoutTheSimulatorTheCLibraryAllocates) {
  // Installing null puts the C library's table in force and returns the one it replaces, which is
  // kept for putting back at the end.
  const zolt::allocator_table *simulator = zolt::install_allocator(nullptr);
  const zolt::io::allocator_table *io_simulator = zolt::io::install_allocator(nullptr);
  // Both countdowns would fail the very next allocation if the simulator were still installed.
  zolt_mem_fail_nth(1);
  zolt::io::io_fail_nth(1);
  void *block = zolt_mem_alloc(8);
  void *io_block = zolt::io::io_alloc_zeroed(8);
  EXPECT_NE(block, nullptr);
  EXPECT_NE(io_block, nullptr);
  EXPECT_FALSE(zolt_mem_failure_injected()) << "the countdown is not the library's";
  // Released before the simulator returns, so that each block goes back through the table it came
  // from.
  zolt_mem_release(block);
  zolt::io::io_release(io_block);
  zolt_mem_fail_nth(0);
  zolt::io::io_fail_nth(0);
  // Puts the simulator back for the tests that follow, and the returned pointer shows which table
  // was in force meanwhile.
  EXPECT_EQ(zolt::install_allocator(simulator), &zolt::c_library_allocator);
  EXPECT_EQ(zolt::io::install_allocator(io_simulator), &zolt::io::c_library_allocator);
}

}  // namespace
