// Checked byte streams, kept for the virtual printer's agreement test.
//
// Every test that asserts an exact, valid command stream does so through EXPECT_STREAM (or calls
// record_stream for bytes it checked another way); exact bytes that are not valid printer input are
// checked with EXPECT_BYTES, which records nothing. When ZOLT_STREAM_DIR is set, each such stream is
// also written there as one file, so that the virtual printer can replay all of them and fail on any
// command it does not understand.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "zolt/zolt_helper.h"

namespace zolt::test {

// Writes the stream to $ZOLT_STREAM_DIR (if set), named after the running test.
void record_stream(const bytes &stream);

// Success when the helper holds exactly the bytes of `expected_hex`; the stream is then recorded.
testing::AssertionResult holds_stream(const zolt_helper *helper, const std::string &expected_hex);
testing::AssertionResult same_stream(const bytes &actual, const bytes &expected);

// Success when the helper holds exactly the bytes of `expected_hex`; nothing is recorded. For exact
// bytes that are not valid printer input (raw text bytes, a value the printer refuses), which the
// virtual printer would rightly flag.
testing::AssertionResult holds_bytes(const zolt_helper *helper, const std::string &expected_hex);

}  // namespace zolt::test

#define EXPECT_STREAM(helper, expected_hex) EXPECT_TRUE(::zolt::test::holds_stream((helper), (expected_hex)))
#define ASSERT_STREAM(helper, expected_hex) ASSERT_TRUE(::zolt::test::holds_stream((helper), (expected_hex)))
// Exact bytes that are not valid printer input, not replayed.
#define EXPECT_BYTES(helper, expected_hex) EXPECT_TRUE(::zolt::test::holds_bytes((helper), (expected_hex)))
