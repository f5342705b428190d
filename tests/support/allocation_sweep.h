// The allocation sweep: an operation run once with each of its allocations failed in turn (the 1st,
// the 2nd, ... until a run needs no failed allocation), under a transient or a persistent countdown
// (support/allocation_faults.h). The sweep checks that no failed run keeps a block; the caller's
// check says what else a failed run must leave as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/allocation_faults.h"

namespace zolt::test {

struct sweep_run {
  uint64_t n;      // the allocation that was to fail
  bool injected;   // it failed: the operation makes n allocations or more
  int32_t result;  // what the operation returned
};

struct allocation_sweep {
  std::string name;
  std::function<void()> prepare = [] {};  // before each run, with no countdown armed
  std::function<int32_t()> run;           // the operation
  // After each run, before the blocks are counted (release here what the run keeps by design).
  // The default wants PRT_ERR_NO_MEMORY from a failed run and PRT_OK from the last one.
  std::function<void(const sweep_run &)> check = nullptr;
  allocation_faults *faults = &printer_allocations();
  bool persistent = false;  // every allocation after the nth fails too
  int64_t released = 0;     // blocks a failed run releases by design
  uint64_t most_sites = 64;
};

// Runs the sweep; returns the number of allocation sites (failed runs).
uint64_t sweep_allocations(const allocation_sweep &sweep);

}  // namespace zolt::test
