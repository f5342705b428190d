// The operations every port kind shares, as one parameterised test (shared_operations_test.cpp).
// A kind that needs no outside party runs it from its own test file, with a description whose own
// read timeout is 5 s (the test times shorter waits within it):
//   INSTANTIATE_TEST_SUITE_P(Null, SharedOperations, testing::Values("null:?timeout=5000"), kind_name);
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace zolt::test {

class SharedOperations : public testing::TestWithParam<std::string> {};

// The test's name: the description's scheme.
inline std::string kind_name(const testing::TestParamInfo<std::string> &kind) {
  return kind.param.substr(0, kind.param.find(':'));
}

}  // namespace zolt::test
