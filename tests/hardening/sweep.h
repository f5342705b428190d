// What the fault sweeps compare before and after an operation that failed: the helper's buffer,
// length and capacity, the allocation count and the open file descriptors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zolt/zolt_helper.h"

namespace zolt::test::hardening {

// Entries of /proc/self/fd (the directory's own descriptor is counted the same way each time).
int open_descriptors();

// The helper as a caller sees it.
struct helper_state {
  const uint8_t *buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t data_length = 0;
  std::vector<uint8_t> bytes;  // all `capacity` bytes

  static helper_state of(const zolt_helper *helper);
  bool operator==(const helper_state &other) const = default;
};

std::string describe(const helper_state &state);

// The figures each sweep reports, printed once at the end of the program.
void report(const std::string &sweep, const std::string &operation, uint64_t sites);

}  // namespace zolt::test::hardening
