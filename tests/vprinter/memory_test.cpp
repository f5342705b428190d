// The program's memory stays bounded whatever it is sent: hostile streams drawn with --png never take
// it past 64 MiB resident, never abort it, and a receipt longer than the length limit is cut there
// with a diagnostic. The peak is the child's own (wait4's ru_maxrss).
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_child.h"
#include "support/bytes.h"
#include "support/vprinter/tcp_client.h"

namespace zolt::vprinter::test {
namespace {

using namespace std::chrono_literals;
using zolt::test::bytes;

constexpr long limit_kib = 64 * 1024;

bytes repeated(const bytes &piece, size_t times) {
  bytes out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

bytes random_bytes(size_t count) {
  bytes out(count);
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (auto &b : out) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    b = static_cast<uint8_t>(state);
  }
  return out;
}

size_t files_in(const std::string &folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

class VprinterMemory : public VprinterProgram {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under the sanitizers the resident size is mostly their own";
#else
    VprinterProgram::SetUp();
#endif
  }
};

TEST_F(VprinterMemory, HostileStreamsStayUnder64MiB) {
  struct hostile {
    const char *name;
    bytes stream;
    bool cut_at_limit;  // the stream is far longer than 10 m of paper
  };
  const std::vector<hostile> streams = {
      {"feeds", repeated({0x1B, 0x4A, 0xFF}, 4096), true},  // 12 KB of ESC J 255
      {"line", bytes(4u << 20, 'A'), true},                  // a 4 MiB line
      {"random", random_bytes(1u << 20), false},
  };
  // All at once: the test takes as long as the slowest.
  std::vector<std::unique_ptr<child>> runs;
  for (const hostile &h : streams) {
    const std::string name = h.name;
    runs.push_back(std::make_unique<child>(std::vector<std::string>{"--input", file(name + ".bin", h.stream), "--png",
                                                                    path(name), "--diagnostics", path(name + ".txt")}));
  }
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(streams[i].name);
    rusage usage{};
    const int status = runs[i]->wait(120s, &usage);
    EXPECT_TRUE(status == 0 || status == 1) << "exit status " << status << ": " << runs[i]->errors();
    EXPECT_LT(usage.ru_maxrss, limit_kib) << "peak resident size " << usage.ru_maxrss << " KiB";
    EXPECT_GT(files_in(path(streams[i].name)), 0u);
    if (streams[i].cut_at_limit) {
      EXPECT_NE(read(std::string(streams[i].name) + ".txt").find("cut at the length limit of 10 m"), std::string::npos);
      EXPECT_GT(files_in(path(streams[i].name)), 1u);
    }
  }
}

// Each picture is written and dropped: 2,000 receipts over one connection cost no more than one.
TEST_F(VprinterMemory, TwoThousandReceiptsKeepNoPictures) {
  child server({"--port", "0", "--png", path("pictures")});
  const std::string announced = server.read_line(10s);
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  {
    zolt::test::tcp_client client(static_cast<uint16_t>(std::stoi(announced.substr(20))));
    const std::string receipt = "Receipt text, a line of it\n\x1D\x56\x41";
    bytes one(receipt.begin(), receipt.end());
    one.push_back(0x00);
    ASSERT_TRUE(client.send(repeated(one, 2000)));
    // The program names each picture on its standard output.
    int named = 0;
    while (named < 2000 && server.read_line(10s).rfind("receipt ", 0) == 0) ++named;
    EXPECT_EQ(named, 2000);
  }
  server.signal(SIGTERM);
  rusage usage{};
  EXPECT_EQ(server.wait(30s, &usage), 0);
  EXPECT_EQ(files_in(path("pictures")), 2000u);
  EXPECT_LT(usage.ru_maxrss, limit_kib) << "peak resident size " << usage.ru_maxrss << " KiB";
}

}  // namespace
}  // namespace zolt::vprinter::test
