// Byte-stream helpers for tests: hex notation both ways and helpers that clean up after themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zolt/zolt_helper.h"

namespace zolt::test {

using bytes = std::vector<uint8_t>;

// "1B 61 01" (blanks optional) to bytes; a malformed text fails the calling test.
bytes hex(const std::string &text);
// Bytes as "1B 61 01".
std::string to_hex(const bytes &data);
std::string to_hex(const uint8_t *data, size_t count);

// The command bytes assembled so far.
bytes data_of(const zolt_helper *helper);

struct helper_deleter {
  void operator()(zolt_helper *helper) const noexcept { zolt_helper_destroy(helper); }
};
using helper_ptr = std::unique_ptr<zolt_helper, helper_deleter>;

// A helper with its own growable buffer; fails the test when it cannot be made.
helper_ptr growable_helper(uint32_t model_id);
// A helper on a caller's buffer (which must outlive it).
helper_ptr caller_helper(uint32_t model_id, uint8_t *buffer, uint32_t capacity);

}  // namespace zolt::test
