// Where a failure was made: noted per thread while tracing is on, read with zolt_last_error_origin.
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/result_flow.h"
#include "support/bytes.h"
#include "zolt/zolt.h"
#include "zolt/zolt_io_memory.h"

namespace {

struct origin {
  int32_t code;
  std::string file;
  uint32_t line;
};

origin last_origin() {
  const char *file = nullptr;
  uint32_t line = 0;
  const int32_t code = zolt_last_error_origin(&file, &line);
  return {code, file, line};
}

class ErrorOrigin : public ::testing::Test {
 protected:
  void SetUp() override { zolt_trace_errors(1); }
  void TearDown() override { zolt_trace_errors(-1); }
};

TEST_F(ErrorOrigin, NamesTheGeneratorThatRefusedAnArgument) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_cut_and_feed_paper(helper.get(), 2, 0), PRT_ERR_PARAM);
  const origin refused = last_origin();
  EXPECT_EQ(refused.code, PRT_ERR_PARAM);
  EXPECT_EQ(refused.file, "src/helper/print_feed_cut.cpp");
  EXPECT_GT(refused.line, 0u);
  // A label model has no receipt commands: the same generator, its class test.
  auto label = zolt::test::growable_helper(0x3001);
  ASSERT_EQ(zolt_helper_add_cut_and_feed_paper(label.get(), 0, 0), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(last_origin().code, PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(last_origin().file, "src/helper/print_feed_cut.cpp");
  // The commands of the fixed table are refused where the table is walked.
  ASSERT_EQ(zolt_helper_add_cut_paper(helper.get(), 2), PRT_ERR_PARAM);
  EXPECT_EQ(last_origin().file, "src/helper/fixed_command.cpp");
}

TEST_F(ErrorOrigin, NamesThePrinterAndPortChecks) {
  PRT_HANDLE printer = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  EXPECT_EQ(PrtFeedLine(printer, 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(last_origin().code, PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(last_origin().file, "src/printer/printer.h");
  PrtPrinterDestroy(printer);

  zolt_io_port *port = nullptr;
  ASSERT_EQ(zolt_io_port_creator(&port, "memory:error-origin"), PRT_OK);
  ASSERT_EQ(port->methods->open(port), PRT_OK);
  EXPECT_EQ(port->methods->open(port), PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(last_origin().code, PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(last_origin().file, "io/port_object.cpp");
  port->methods->close(port);
  zolt_io_port_destroy(port);
  zolt_io_memory_remove("error-origin");
}

TEST_F(ErrorOrigin, IsKeptPerThreadAndOnlyWhileTracing) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_feed_paper(helper.get(), -1), PRT_ERR_PARAM);
  std::thread([] {
    EXPECT_EQ(last_origin().code, PRT_OK) << "another thread has a record of its own";
    auto other = zolt::test::growable_helper(0x3001);
    EXPECT_EQ(zolt_helper_add_feed_paper(other.get(), 0), PRT_ERR_MODEL_TYPE);
    EXPECT_EQ(last_origin().code, PRT_ERR_MODEL_TYPE);
  }).join();
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM);

  zolt_trace_errors(0);
  EXPECT_EQ(PrtFeedLine(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM) << "nothing is noted while tracing is off";
  EXPECT_EQ(last_origin().file, "src/helper/print_feed_cut.cpp");
  EXPECT_EQ(zolt_last_error_origin(nullptr, nullptr), PRT_ERR_PARAM);
}

TEST_F(ErrorOrigin, FollowsTheEnvironmentInReleaseBuilds) {
  ASSERT_EQ(setenv("ZOLT_TRACE_ERRORS", "1", 1), 0);
  zolt_trace_errors(-1);
  EXPECT_EQ(PrtFeedLine(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(last_origin().code, PRT_ERR_HANDLE);

  ASSERT_EQ(setenv("ZOLT_TRACE_ERRORS", "0", 1), 0);
  zolt_trace_errors(-1);
  auto helper = zolt::test::growable_helper(0x1001);
  EXPECT_EQ(zolt_helper_add_feed_paper(helper.get(), -1), PRT_ERR_PARAM);
#ifdef NDEBUG
  EXPECT_EQ(last_origin().code, PRT_ERR_HANDLE) << "a release build notes nothing unless asked";
#else
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM) << "a debug build always notes";
#endif
  unsetenv("ZOLT_TRACE_ERRORS");
}

}  // namespace
