/*
 * Converts between hex text and bytes, copies out what a helper has assembled, and wraps new
 * helpers in owning pointers. Problems are reported as non-fatal test failures, so the caller runs
 * on with an empty or partial result, or with a null pointer.
 */
#include "support/bytes.h"

#include <cctype>
#include <cstdio>

#include <gtest/gtest.h>

namespace zolt::test {

bytes hex(const std::string &text) {
  bytes out;
  // The first digit of a pair waits here, and -1 means none is waiting. Blanks are skipped even
  // inside a pair, so "1 B" reads as 1B.
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
    if (digit < 0) {
      ADD_FAILURE() << "not a hex digit in \"" << text << "\"";
      return {};
    }
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) ADD_FAILURE() << "odd number of hex digits in \"" << text << "\"";
  return out;
}

std::string to_hex(const uint8_t *data, size_t count) {
  std::string out;
  // A blank, two digits and the terminating zero.
  char digits[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", data[i]);
    out += digits;
  }
  return out;
}

std::string to_hex(const bytes &data) { return to_hex(data.data(), data.size()); }

bytes data_of(const zolt_helper *helper) {
  if (helper == nullptr || helper->buffer == nullptr) return {};
  // A copy, so it stays valid after the helper is changed or destroyed.
  return bytes(helper->buffer, helper->buffer + helper->data_length);
}

helper_ptr growable_helper(uint32_t model_id) {
  zolt_helper *helper = nullptr;
  EXPECT_EQ(zolt_helper_creator2(&helper, model_id), PRT_OK);
  return helper_ptr(helper);
}

helper_ptr caller_helper(uint32_t model_id, uint8_t *buffer, uint32_t capacity) {
  zolt_helper *helper = zolt_helper_creator(model_id, buffer, capacity);
  EXPECT_NE(helper, nullptr);
  return helper_ptr(helper);
}

}  // namespace zolt::test
