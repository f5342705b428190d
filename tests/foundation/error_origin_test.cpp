// Where a failure was made: noted per thread while tracing is on, read with zolt_last_error_origin.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/result_flow.h"
#include "support/bytes.h"
#include "zolt/zolt.h"
#include "zolt/zolt_io_memory.h"

namespace {

// Makes calls fail on purpose and checks which error code and source file were noted for the
// failure. The fixture turns tracing on before a test and gives the choice back afterwards.
// last_origin copies the note of the calling thread, so it has to run on the thread that failed
// and before another failure replaces the note. Refusals are made at several depths, from command
// generators down to a socket, and the last two tests cover threads and the tracing switch.
struct origin {
  int32_t code;
  std::string file;
  uint32_t line;
};

origin last_origin() {
  const char *file = nullptr;
  uint32_t line = 0;
  const int32_t code = zolt_last_error_origin(&file, &line);
  // A std::string cannot be built from null, so file must point to some text even when the thread
  // has noted no failure yet.
  return {code, file, line};
}

// Passing 1 forces tracing on, whatever the build or the environment says. Passing -1 drops the
// forced setting, so one test's choice does not reach the next.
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
  // The line only has to be set, so code may move within that source without upsetting the test.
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
  // The printer exists but no port was opened, so the open check stops the feed. That check stands
  // in a header, which is why the note names printer.h.
  EXPECT_EQ(PrtFeedLine(printer, 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(last_origin().code, PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(last_origin().file, "src/printer/printer.h");
  PrtPrinterDestroy(printer);

  zolt_io_port *port = nullptr;
  ASSERT_EQ(zolt_io_port_creator(&port, "memory:error-origin"), PRT_OK);
  ASSERT_EQ(port->methods->open(port), PRT_OK);
  // The refused second open leaves the port open from the first, so it is still closed before it
  // is destroyed.
  EXPECT_EQ(port->methods->open(port), PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(last_origin().code, PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(last_origin().file, "io/port_object.cpp");
  port->methods->close(port);
  zolt_io_port_destroy(port);
  zolt_io_memory_remove("error-origin");
}

// A loopback port nobody listens on: bound, read back and closed again.
uint16_t closed_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port number is 0 and bind lets the system pick a free one; getsockname then
  // reads back which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size), 0);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Refusals deep inside a port kind and inside the additions name their own place, not the layer
// that passed them on.
TEST_F(ErrorOrigin, NamesTheRefusalInsideAKindAndInAnAddition) {
  const std::string description = "socket://127.0.0.1:" + std::to_string(closed_loopback_port()) + "?connect_timeout=2000";
  PRT_HANDLE printer = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(printer, description.c_str()), PRT_ERR_IO_NETWORK);
  EXPECT_EQ(last_origin().code, PRT_ERR_IO_NETWORK);
  EXPECT_EQ(last_origin().file, "io/socket_port.cpp");
  PrtPrinterDestroy(printer);

  uint8_t out[16];
  uint32_t length = 0;
  // C0 80 is an overlong form of the zero character, which UTF-8 forbids although both bytes are
  // present.
  EXPECT_EQ(zolt_text_encode(nullptr, nullptr, "\xC0\x80", 2, nullptr, out, sizeof out, &length), PRT_ERR_PARAM);
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM);
  EXPECT_EQ(last_origin().file, "src/text/text_encoder.cpp") << "invalid UTF-8 is refused where it is read";

  auto helper = zolt::test::growable_helper(0x1001);
  const char not_a_picture[] = "GIF89a, which is not read";
  const zolt_picture_source source = zolt_picture_encoded(not_a_picture, sizeof not_a_picture);
  EXPECT_EQ(zolt_helper_add_picture(helper.get(), &source, nullptr), PRT_ERR_IMAGE_LOAD);
  EXPECT_EQ(last_origin().code, PRT_ERR_IMAGE_LOAD);
  EXPECT_EQ(last_origin().file, "src/image/picture_pipeline.cpp") << "a format it cannot read is told where it is sniffed";
  // The refused picture added nothing to the helper's data.
  EXPECT_EQ(helper->data_length, 0u);
}

TEST_F(ErrorOrigin, IsKeptPerThreadAndOnlyWhileTracing) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_feed_paper(helper.get(), -1), PRT_ERR_PARAM);
  // The new thread starts without a note and makes one of its own. It is joined before the first
  // thread looks again and still finds its PRT_ERR_PARAM.
  std::thread([] {
    EXPECT_EQ(last_origin().code, PRT_OK) << "another thread has a record of its own";
    auto other = zolt::test::growable_helper(0x3001);
    EXPECT_EQ(zolt_helper_add_feed_paper(other.get(), 0), PRT_ERR_MODEL_TYPE);
    EXPECT_EQ(last_origin().code, PRT_ERR_MODEL_TYPE);
  }).join();
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM);

  // Turning tracing off does not clear the note. The next call still returns PRT_ERR_HANDLE, but
  // the older PRT_ERR_PARAM stays on record.
  zolt_trace_errors(0);
  EXPECT_EQ(PrtFeedLine(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM) << "nothing is noted while tracing is off";
  EXPECT_EQ(last_origin().file, "src/helper/print_feed_cut.cpp");
  // Both out pointers may be null when only the code is wanted.
  EXPECT_EQ(zolt_last_error_origin(nullptr, nullptr), PRT_ERR_PARAM);
}

TEST_F(ErrorOrigin, FollowsTheEnvironmentInReleaseBuilds) {
  ASSERT_EQ(setenv("ZOLT_TRACE_ERRORS", "1", 1), 0);
  // The variable is set first, then -1 makes the library go by it. The last argument of setenv
  // replaces a value that was already there.
  zolt_trace_errors(-1);
  EXPECT_EQ(PrtFeedLine(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(last_origin().code, PRT_ERR_HANDLE);

  ASSERT_EQ(setenv("ZOLT_TRACE_ERRORS", "0", 1), 0);
  zolt_trace_errors(-1);
  auto helper = zolt::test::growable_helper(0x1001);
  // Fails with another code than the call before, so the checks below can tell a fresh note from
  // the PRT_ERR_HANDLE left over.
  EXPECT_EQ(zolt_helper_add_feed_paper(helper.get(), -1), PRT_ERR_PARAM);
#ifdef NDEBUG
  EXPECT_EQ(last_origin().code, PRT_ERR_HANDLE) << "a release build notes nothing unless asked";
#else
  EXPECT_EQ(last_origin().code, PRT_ERR_PARAM) << "a debug build always notes";
#endif
  // The environment belongs to the whole process, so the variable is removed before TearDown
  // passes -1 and later tests run.
  unsetenv("ZOLT_TRACE_ERRORS");
}

}  // namespace
