/*
 * Repeats an operation with the failing allocation moved one further each time, until a run meets
 * no failure. An operation that makes three allocations and stops at the first failure has three
 * failed runs, then a clean fourth, and 3 is returned.
 */
#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include "zolt/zolt_result.h"

namespace zolt::test {

namespace {

void default_check(const sweep_run &run) {
  EXPECT_EQ(run.result, run.injected ? int32_t{PRT_ERR_NO_MEMORY} : int32_t{PRT_OK})
      << (run.injected ? "the failed run" : "the run without a failed allocation");
}

}  // namespace

uint64_t sweep_allocations(const allocation_sweep &sweep) {
  allocation_faults &faults = *sweep.faults;
  for (uint64_t n = 1; n <= sweep.most_sites; ++n) {
    sweep.prepare();
    // Taken after prepare(), so that blocks made there do not count as leaks.
    const int64_t live = faults.live_blocks();
    if (sweep.persistent) {
      faults.fail_from(n);
    } else {
      faults.fail_nth(n);
    }
    const int32_t result = sweep.run();
    const bool injected = faults.injected();
    // Disarming clears injected(), so it comes after that is read, and before the check, whose own
    // allocations must not fail.
    faults.fail_nth(0);

    SCOPED_TRACE(sweep.name + (sweep.persistent ? ", allocations from " : ", allocation ") + std::to_string(n));
    (sweep.check ? sweep.check : default_check)({n, injected, result});
    if (!injected) return n - 1;
    EXPECT_EQ(faults.live_blocks(), live - sweep.released) << "leaked";
  }
  ADD_FAILURE() << sweep.name << ": more than " << sweep.most_sites << " allocations";
  return sweep.most_sites;
}

}  // namespace zolt::test
