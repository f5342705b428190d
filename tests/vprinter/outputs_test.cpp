// The program's files: --state, --listing, --diagnostics and --png take regular files (a directory, a
// device, a FIFO or a file too large is refused at once, never read without end or waited for), and
// a write that fails later (a full device, a file size limit) stops the program with a message and
// exit status 2, leaving no cut picture and the old state file whole.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
using zolt::test::hex;

bytes operator+(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A raster image of noise: its picture does not compress below the limits used here.
bytes noisy_raster(int width_bytes, int height) {
  bytes out = hex("1D 76 30 00");
  out.push_back(static_cast<uint8_t>(width_bytes));
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(height & 0xFF));
  out.push_back(static_cast<uint8_t>(height >> 8));
  uint32_t seed = 12345;
  for (int i = 0; i < width_bytes * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(static_cast<uint8_t>(seed >> 16));
  }
  return out;
}

const bytes cut = hex("1D 56 41 00");

class VprinterOutputs : public VprinterProgram {};

TEST_F(VprinterOutputs, WhatIsNotARegularFileIsRefusedAtOnce) {
  const std::string capture = file("job.bin", hex("41 0A"));
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("/dev/zero", path("zero-link").c_str()), 0);
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  file("not-a-folder", hex("00"));
  // Larger than any state file can be, without taking the room: a file with a hole.
  ASSERT_EQ(::truncate(file("huge.state", {}).c_str(), 64 << 20), 0);
  struct refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  const refusal cases[] = {
      {{"--state", path("folder")}, path("folder") + ": not a regular file"},
      {{"--state", path("zero-link")}, path("zero-link") + ": not a regular file"},
      {{"--state", path("fifo")}, path("fifo") + ": not a regular file"},
      {{"--state", path("huge.state")}, path("huge.state") + ": larger than"},
      {{"--png", path("not-a-folder")}, "--png " + path("not-a-folder") + ": not a directory"},
      {{"--listing", "/dev/full"}, "cannot write /dev/full: not a regular file"},
      {{"--listing", path("fifo")}, "cannot write " + path("fifo") + ": not a regular file"},
      {{"--diagnostics", path("folder")}, "cannot write " + path("folder") + ": not a regular file"},
  };
  for (const refusal &c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    std::vector<std::string> arguments{"--input", capture};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    child refused(arguments);
    EXPECT_EQ(refused.wait(5s), 2);
    const std::string errors = refused.errors();
    EXPECT_NE(errors.find("zolt-vprinter: " + c.message), std::string::npos) << errors;
  }
}

TEST_F(VprinterOutputs, AFullDeviceStopsTheListing) {
  const std::string capture = file("job.bin", hex("41 0A") + cut);
  child full({"--input", capture, "--listing", "-"}, {.output_path = "/dev/full"});
  EXPECT_EQ(full.wait(5s), 2);
  EXPECT_NE(full.errors().find("zolt-vprinter: writing standard output: No space left on device"), std::string::npos);
}

TEST_F(VprinterOutputs, AFileSizeLimitStopsTheListing) {
  bytes lines;
  for (int i = 0; i < 400; ++i) lines = lines + hex("41 42 43 0A");
  const std::string capture = file("job.bin", lines);
  child limited({"--input", capture, "--listing", path("listing.txt")}, {.file_size_limit = 8192});
  EXPECT_EQ(limited.wait(5s), 2);
  EXPECT_NE(limited.errors().find("zolt-vprinter: writing " + path("listing.txt") + ": File too large"),
            std::string::npos)
      << limited.errors();
}

// The picture that does not fit is not left behind cut short (nor empty); the one before it is whole.
TEST_F(VprinterOutputs, APictureThatCannotBeWrittenLeavesNoFile) {
  const std::string capture = file("job.bin", hex("41 0A") + cut + noisy_raster(72, 300) + cut);
  child limited({"--input", capture, "--png", path("pictures")}, {.file_size_limit = 8192});
  EXPECT_EQ(limited.wait(5s), 2);
  EXPECT_NE(limited.errors().find(path("pictures") + "/receipt-0002.png: File too large"), std::string::npos)
      << limited.errors();
  EXPECT_GT(std::filesystem::file_size(path("pictures/receipt-0001.png")), 0u);
  EXPECT_FALSE(std::filesystem::exists(path("pictures/receipt-0002.png")));
}

// Serving, the failure stops the program by itself.
TEST_F(VprinterOutputs, APictureThatCannotBeWrittenStopsTheServer) {
  child server({"--port", "0", "--png", path("pictures")}, {.file_size_limit = 8192});
  const std::string announced = server.read_line(5s);
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  zolt::test::tcp_client client(static_cast<uint16_t>(std::stoi(announced.substr(20))));
  ASSERT_TRUE(client.send(noisy_raster(72, 300) + cut));
  EXPECT_EQ(server.wait(5s), 2);
  EXPECT_NE(server.errors().find("receipt-0001.png: File too large"), std::string::npos);
}

TEST_F(VprinterOutputs, AStateFileThatCannotBeWrittenKeepsTheOldOne) {
  const bytes nv_graphic = hex("1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00");
  child first({"--input", file("define.bin", nv_graphic), "--state", path("nv.state")});
  ASSERT_EQ(first.wait(5s), 0);
  const std::string before = read("nv.state");
  ASSERT_GT(before.size(), 1024u);

  child limited({"--input", file("more.bin", hex("1C 67 31 00 05 00 00 00 03 00 78 79 7A")), "--state", path("nv.state")},
                {.file_size_limit = 512});
  EXPECT_EQ(limited.wait(5s), 2);
  EXPECT_NE(limited.errors().find(path("nv.state") + ": File too large"), std::string::npos) << limited.errors();
  EXPECT_EQ(read("nv.state"), before);
  for (const auto &entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("nv.state.", 0), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace zolt::vprinter::test
