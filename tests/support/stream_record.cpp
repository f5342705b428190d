/*
 * Compares byte streams exactly and saves the matching ones as files when a directory is set in
 * the environment. Comparison and saving are separate steps, so one check can record its stream
 * while the other, for bytes that are not to be replayed, shares the same comparison and its hex
 * failure message.
 */
#include "support/stream_record.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace zolt::test {

void record_stream(const bytes &stream) {
  const char *dir = std::getenv("ZOLT_STREAM_DIR");
  if (dir == nullptr || *dir == '\0' || stream.empty()) return;
  // Together with the process id, the counter keeps file names apart, both within one test and
  // between test processes running side by side.
  static std::atomic<unsigned> serial{0};
  std::string name = "stream";
  if (const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(test->test_suite_name()) + "." + test->name();
    for (char &c : name) {
      // Parameterised tests have slashes in their names, which would otherwise be read as
      // directories.
      if (c == '/') c = '_';
    }
  }
  const std::string path = std::string(dir) + "/" + name + "-" + std::to_string(getpid()) + "-" +
                           std::to_string(serial.fetch_add(1)) + ".bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(stream.data()),
                                              static_cast<std::streamsize>(stream.size()));
}

namespace {

testing::AssertionResult same_bytes(const bytes &actual, const bytes &expected) {
  if (actual != expected) {
    return testing::AssertionFailure() << "\n  actual:   " << to_hex(actual) << "\n  expected: " << to_hex(expected);
  }
  return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult same_stream(const bytes &actual, const bytes &expected) {
  testing::AssertionResult result = same_bytes(actual, expected);
  // A stream that differs from the expected one is not saved, so a failed check leaves nothing to
  // replay.
  if (result) record_stream(actual);
  return result;
}

testing::AssertionResult holds_stream(const zolt_helper *helper, const std::string &expected_hex) {
  return same_stream(data_of(helper), hex(expected_hex));
}

testing::AssertionResult holds_bytes(const zolt_helper *helper, const std::string &expected_hex) {
  return same_bytes(data_of(helper), hex(expected_hex));
}

}  // namespace zolt::test
