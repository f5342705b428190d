// The USB kinds and the file kind: device files stood in for by a pty, real files and FIFOs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "shared_operations.h"
#include "support/io_port.h"
#include "support/pty_pair.h"
#include "zolt/zolt_result.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;

namespace {

// Runs the usb and file port kinds against things a test machine can supply: a pty slave as the
// character device, a plain file in /dev/shm, scratch files, a FIFO and /dev/null. A test creates
// a port from a description, opens it, and checks the bytes at the other end or the code of the
// refusal. scratch_path puts the process id and the test name before the leaf, so parallel runs do
// not share a file; the calling test removes it. Descriptor counts around several of the ports
// show that destroy and failed opens keep nothing open.
std::string scratch_path(const std::string &leaf) {
  const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
  return (std::filesystem::temp_directory_path() /
          ("zolt-" + std::to_string(::getpid()) + "-" + test->name() + "-" + leaf))
      .string();
}

// Stream buffer iterators read unformatted, so blanks, line feeds and zero bytes all arrive. A
// file that cannot be opened gives an empty result, not an error.
bytes file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(UsbDevicePort, OpensADeviceFileAndCarriesBytes) {
  zolt::test::pty_pair stand_in;  // a character device under /dev/pts
  ASSERT_TRUE(stand_in.ok());
  // The terminal is made raw before the port opens it. In its usual mode it would send 0A out as
  // 0D 0A, echo input and hold input back until a line ends. The settings belong to the terminal,
  // so they outlast the descriptor closed below.
  termios raw = stand_in.settings();
  cfmakeraw(&raw);
  // O_NOCTTY keeps the pty from becoming the controlling terminal of the test program.
  const int fd = ::open(stand_in.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &raw), 0);
  ::close(fd);

  // Counted after the pty pair is set up, so the pair's own descriptors are on both sides of the
  // comparison.
  const int fds = zolt::test::open_fd_count();
  zolt::test::created_port made = zolt::test::create_port("usb:" + stand_in.slave_path() + "?timeout=200");
  ASSERT_EQ(made.result, PRT_OK);
  ASSERT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
  EXPECT_EQ(zolt::test::port_open(made.port.get()), PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(zolt::test::port_write(made.port.get(), hex("1B 40 0A 0D 00 FF")), PRT_OK);
  EXPECT_EQ(stand_in.read_master(6, 2s), hex("1B 40 0A 0D 00 FF"));
  ASSERT_TRUE(stand_in.write_master(hex("12")));
  bytes got;
  // Four bytes are asked for and one is there: the read returns with that one and does not wait
  // for the rest.
  EXPECT_EQ(zolt::test::port_read(made.port.get(), 4, &got), PRT_OK);
  EXPECT_EQ(got, hex("12"));
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt::test::port_read(made.port.get(), 4, &got), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(watch.elapsed_ms(), 200);
  // Without waiting, an empty line is a success with no bytes. Reads append to got, so it still
  // holds only the 12 from before.
  EXPECT_EQ(zolt::test::port_read_nowait(made.port.get(), 4, &got), PRT_OK);
  EXPECT_EQ(got, hex("12"));
  made.port.reset();  // destroyed while open
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
}

TEST(UsbDevicePort, PathsThatAreNoDeviceOrAreMissing) {
  EXPECT_EQ(zolt::test::create_port("usb:/tmp/lp0").result, PRT_ERR_USB_PATH);

  zolt::test::created_port missing = zolt::test::create_port("usb:/dev/usb/zolt-no-such-lp9");
  // The creator judges the text alone, so a well-formed path under /dev makes a port, and only
  // open finds that nothing is there.
  ASSERT_EQ(missing.result, PRT_OK);
  EXPECT_EQ(zolt::test::port_open(missing.port.get()), PRT_ERR_USB_NOT_FOUND);
  EXPECT_EQ(zolt::test::port_write(missing.port.get(), hex("01")), PRT_ERR_IO_NOT_OPEN);

  // A directory under /dev is no device either.
  zolt::test::created_port directory = zolt::test::create_port("usb:/dev/pts");
  ASSERT_EQ(directory.result, PRT_OK);
  // Only the failure is required here; the code is left open.
  EXPECT_NE(zolt::test::port_open(directory.port.get()), PRT_OK);

  // /dev/shm is a place where a regular file can have a path under /dev. The text check lets it
  // pass, so the refusal has to come from open looking at what the path leads to.
  if (std::filesystem::is_directory("/dev/shm")) {
    const std::string plain = "/dev/shm/zolt-" + std::to_string(::getpid()) + "-plain";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // port opens it.
    std::ofstream(plain) << "x";
    zolt::test::created_port regular = zolt::test::create_port("usb:" + plain);
    ASSERT_EQ(regular.result, PRT_OK);
    const int fds = zolt::test::open_fd_count();
    EXPECT_EQ(zolt::test::port_open(regular.port.get()), PRT_ERR_USB_PATH);
    EXPECT_EQ(zolt::test::open_fd_count(), fds);
    std::filesystem::remove(plain);
  }
}

TEST(LibusbPort, AbsentDeviceIsNotFoundOrALibusbCode) {
  const int fds = zolt::test::open_fd_count();
  zolt::test::created_port made = zolt::test::create_port("usb://fffe:fffd?serial=none-such");
  ASSERT_EQ(made.result, PRT_OK);
  const int32_t result = zolt::test::port_open(made.port.get());
  // The result depends on the machine: either the device is not found, or libusb itself reports an
  // error. PRT_LIBUSB_BASE is the upper end of that range and PRT_ERR_LIBUSB_OTHER the lower, both
  // included.
  EXPECT_TRUE(result == PRT_ERR_USB_NOT_FOUND || (result <= PRT_LIBUSB_BASE && result >= PRT_ERR_LIBUSB_OTHER))
      << result;
  EXPECT_EQ(zolt::test::port_write(made.port.get(), hex("01")), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt::test::port_close(made.port.get()), PRT_ERR_IO_NOT_OPEN);
  made.port.reset();
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
}

TEST(FilePort, CapturesTheStreamAndEmptiesTheFileOnOpen) {
  const std::string path = scratch_path("capture.bin");
  // These twelve bytes must be gone after the open, or the comparison with expected fails.
  std::ofstream(path) << "old contents";
  zolt::test::created_port made = zolt::test::create_port("file:" + path + "?timeout=200");
  ASSERT_EQ(made.result, PRT_OK);
  ASSERT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
  // Every byte value from 0 to 255 once, so a translated line end or a stop at a zero byte would
  // show in the file.
  bytes all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(zolt::test::port_write(made.port.get(), all), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(made.port.get(), hex("1D 56 00")), PRT_OK);

  zolt::test::expect_idle_reads(made.port.get(), 200);

  EXPECT_EQ(zolt::test::port_close(made.port.get()), PRT_OK);
  bytes expected = all;
  expected.insert(expected.end(), {0x1D, 0x56, 0x00});
  EXPECT_EQ(file_bytes(path), expected);

  // Opening again empties the 259 bytes just captured, so only the 0A written next remains.
  ASSERT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(made.port.get(), hex("0A")), PRT_OK);
  made.port.reset();  // destroyed while open: what was written stays
  EXPECT_EQ(file_bytes(path), hex("0A"));
  std::filesystem::remove(path);
}

TEST(FilePort, UnwritablePathsAndPipesFailWithoutWaitingOrSigpipe) {
  zolt::test::created_port nowhere = zolt::test::create_port("file:/zolt-no-such-dir/capture.bin");
  ASSERT_EQ(nowhere.result, PRT_OK);
  EXPECT_EQ(zolt::test::port_open(nowhere.port.get()), PRT_ERR_IO_OPEN_FAILED);

  const std::string fifo = scratch_path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  zolt::test::created_port piped = zolt::test::create_port("file:" + fifo);
  ASSERT_EQ(piped.result, PRT_OK);
  zolt::test::stopwatch watch;
  // A plain open of a FIFO for writing blocks until a reader comes. The port must fail at once
  // instead, and stay closed so that the same port can be opened again below.
  EXPECT_EQ(zolt::test::port_open(piped.port.get()), PRT_ERR_IO_OPEN_FAILED) << "no reader: no wait";
  EXPECT_LT(watch.elapsed_ms(), 500);

  // O_NONBLOCK lets the reader open before there is a writer; without it this call would wait
  // forever, as the port is opened only afterwards.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(zolt::test::port_open(piped.port.get()), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(piped.port.get(), hex("01 02")), PRT_OK);
  uint8_t back[2] = {};
  EXPECT_EQ(::read(reader, back, 2), 2);
  ::close(reader);
  // The reader is gone: the write fails, and no SIGPIPE ends the test program.
  EXPECT_EQ(zolt::test::port_write(piped.port.get(), hex("03")), PRT_ERR_IO_WRITE_FAILED);
  // Surviving the write is not enough: a SIGPIPE that was blocked and left pending would strike
  // once unblocked, so none may be waiting either.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  piped.port.reset();
  std::filesystem::remove(fifo);
}

using zolt::test::kind_name;
using zolt::test::SharedOperations;
// /dev/null takes any write and keeps nothing, so the shared suite needs no scratch file.
INSTANTIATE_TEST_SUITE_P(File, SharedOperations, testing::Values("file:/dev/null?timeout=5000"), kind_name);

}  // namespace
