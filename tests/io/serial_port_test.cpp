// The serial kind on a real pty pair: line settings applied, raw bytes both ways.
#include <termios.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "serial_port.h"
#include "support/io_port.h"
#include "support/pty_pair.h"
#include "zolt/zolt_result.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::port_ptr;

namespace {

// Gives back an open port or null. The EXPECT checks record a failure but do not stop the test, so
// each caller has to assert the result before using it. When opening fails, the port stays in the
// local variable and is destroyed on return.
port_ptr open_serial(const zolt::test::pty_pair &line, const std::string &options) {
  zolt::test::created_port made = zolt::test::create_port(line.description(options));
  EXPECT_EQ(made.result, PRT_OK) << options;
  if (made.port == nullptr) return nullptr;
  const int32_t opened = zolt::test::port_open(made.port.get());
  EXPECT_EQ(opened, PRT_OK) << options;
  return opened == PRT_OK ? std::move(made.port) : nullptr;
}

// One option string and the termios state it must lead to. The speed and size are termios
// constants (B9600, CS8), compared as they are. Even parity is PARENB alone, odd parity is PARENB
// with PARODD, and no parity is 0.
struct line_case {
  const char *options;
  speed_t speed;
  tcflag_t size;
  tcflag_t parity;  // PARENB and PARODD as expected
  bool two_stop_bits;
  bool xon_xoff;
  bool rts_cts;
};

// Checks one termios against one case. Pass size_and_parity as false for settings read back from a
// pty, whose data bits and parity say nothing about what was asked for. The option string goes
// into each message because the cases share these lines.
void expect_settings(const termios &settings, const line_case &expected, bool size_and_parity) {
  EXPECT_EQ(cfgetospeed(&settings), expected.speed) << expected.options;
  EXPECT_EQ(cfgetispeed(&settings), expected.speed) << expected.options;
  if (size_and_parity) {
    EXPECT_EQ(settings.c_cflag & CSIZE, expected.size) << expected.options;
    // Masking with both flags tells the three parities apart: even leaves PARENB, so a stray
    // PARODD would fail here.
    EXPECT_EQ(settings.c_cflag & (PARENB | PARODD), expected.parity) << expected.options;
  }
  EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, expected.two_stop_bits) << expected.options;
  EXPECT_EQ((settings.c_iflag & IXON) != 0, expected.xon_xoff) << expected.options;
  EXPECT_EQ((settings.c_iflag & IXOFF) != 0, expected.xon_xoff) << expected.options;
  EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, expected.rts_cts) << expected.options;
  // Raw mode: no echo, no line editing, no signals, no CR/LF translation either way.
  EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << expected.options;
  // Any of these would alter or swallow printer data: ICRNL turns 0x0D into 0x0A on input, and
  // ISTRIP clears the top bit.
  EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXANY), 0u) << expected.options;
  EXPECT_EQ(settings.c_oflag & OPOST, 0u) << expected.options;
  // CLOCAL makes the line ignore modem control signals such as carrier detect, and without CREAD
  // nothing is received.
  EXPECT_NE(settings.c_cflag & CLOCAL, 0u) << expected.options;
  EXPECT_NE(settings.c_cflag & CREAD, 0u) << expected.options;
}

TEST(SerialPort, AppliesTheLineSettings) {
  // The empty string pins the defaults: 9600 baud, 8 data bits, no parity, one stop bit, no flow
  // control. The other rows also show that both + and & separate options. For dtrdsr neither the
  // XON/XOFF flags nor CRTSCTS may be set.
  const line_case cases[] = {
      {"", B9600, CS8, 0, false, false, false},
      {"baud=115200+bits=8+parity=none+stop=1+flow=none", B115200, CS8, 0, false, false, false},
      {"baud=19200+bits=7+parity=even+stop=2+flow=soft", B19200, CS7, PARENB, true, true, false},
      {"baud=38400&bits=5&parity=odd&flow=hard", B38400, CS5, PARENB | PARODD, false, false, true},
      {"baud=4800+bits=6+flow=dtrdsr", B4800, CS6, 0, false, false, false},
  };
  for (const line_case &expected : cases) {
    zolt::test::pty_pair line;
    ASSERT_TRUE(line.ok());
    port_ptr port = open_serial(line, expected.options);
    ASSERT_NE(port, nullptr) << expected.options;
    // A pty keeps everything but the data bits and parity, which it forces to 8 and none.
    expect_settings(line.settings(), expected, false);
    // Starts from flags that are wrong for most cases, so the settings code has to clear bits as
    // well as set them. For "baud=19200+bits=7+parity=even+stop=2+flow=soft", CS8 must become CS7
    // and CRTSCTS must go, while PARENB and CSTOPB stay.
    termios asked{};
    asked.c_lflag = ECHO | ICANON;
    asked.c_iflag = ICRNL | IXANY;
    asked.c_oflag = OPOST;
    asked.c_cflag = CS8 | PARENB | CSTOPB | CRTSCTS;
    ASSERT_TRUE(zolt::io::serial_line_settings(port.get(), &asked));
    expect_settings(asked, expected, true);
  }
}

TEST(SerialPort, EveryByteValuePassesUnchangedBothWays) {
  zolt::test::pty_pair line;
  ASSERT_TRUE(line.ok());
  port_ptr port = open_serial(line, "baud=115200+timeout=1000");
  ASSERT_NE(port, nullptr);
  // The 256 values include those a terminal treats specially outside raw mode, such as 0x03, 0x0A,
  // 0x0D, 0x11 and 0x13.
  bytes all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);

  uint32_t written = 0;
  EXPECT_EQ(zolt::test::port_write(port.get(), all, &written), PRT_OK);
  EXPECT_EQ(written, 256u);
  EXPECT_EQ(line.read_master(256, 2s), all);

  ASSERT_TRUE(line.write_master(all));
  bytes back;
  // One read may bring only part of the data, and port_read adds to what is already in back. A
  // lost byte ends the loop through the 1000 ms timeout, so the comparison fails instead of the
  // test hanging.
  while (back.size() < all.size() && zolt::test::port_read(port.get(), 512, &back) == PRT_OK) {
  }
  EXPECT_EQ(back, all);
  // Nothing was echoed back to the printer's side.
  EXPECT_TRUE(line.drain_master(50ms).empty());
}

TEST(SerialPort, ReadsTimeOutAndHangUpFailsAtOnce) {
  zolt::test::pty_pair line;
  ASSERT_TRUE(line.ok());
  port_ptr port = open_serial(line, "timeout=200");
  ASSERT_NE(port, nullptr);
  zolt::test::expect_idle_reads(port.get(), 200);

  bytes got;
  // The line is hung up 100 ms into a read that would time out at 200 ms. A result before 190 ms
  // therefore comes from the hang-up and not from the timeout.
  std::thread hang_up([&] {
    std::this_thread::sleep_for(100ms);
    line.hang_up();
  });
  zolt::test::stopwatch watch;
  // These stay EXPECT and not ASSERT: returning early would destroy a thread that has not been
  // joined, which ends the whole program.
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_ERR_IO_READ_FAILED);
  EXPECT_LT(watch.elapsed_ms(), 190);
  hang_up.join();
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_ERR_IO_READ_FAILED);
}

TEST(SerialPort, OpenCloseAndFailures) {
  zolt::test::pty_pair line;
  ASSERT_TRUE(line.ok());
  // Counted after the pty pair is made, so its own descriptors are in both counts.
  const int fds = zolt::test::open_fd_count();
  {
    port_ptr port = open_serial(line, "");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(zolt::test::port_open(port.get()), PRT_ERR_IO_ALREADY_OPEN);
    EXPECT_EQ(zolt::test::port_close(port.get()), PRT_OK);
    EXPECT_EQ(zolt::test::port_write(port.get(), hex("01")), PRT_ERR_IO_NOT_OPEN);
    EXPECT_EQ(zolt::test::port_close(port.get()), PRT_ERR_IO_NOT_OPEN);
    // Opened again and left so, because the end of the scope has to test that destroying an open
    // port closes its descriptor.
    EXPECT_EQ(zolt::test::port_open(port.get()), PRT_OK);
  }  // destroyed while open
  EXPECT_EQ(zolt::test::open_fd_count(), fds);

  // Creating a port does not touch the device: a missing path shows up only when the port is
  // opened.
  zolt::test::created_port missing = zolt::test::create_port("serial:/dev/zolt-no-such-tty");
  ASSERT_EQ(missing.result, PRT_OK);
  EXPECT_EQ(zolt::test::port_open(missing.port.get()), PRT_ERR_IO_OPEN_FAILED);
  // /dev/null can be opened but is no terminal, so the failure comes one step later, when its
  // attributes are read.
  zolt::test::created_port not_a_tty = zolt::test::create_port("serial:/dev/null");
  ASSERT_EQ(not_a_tty.result, PRT_OK);
  EXPECT_EQ(zolt::test::port_open(not_a_tty.port.get()), PRT_ERR_IO_GET_ATTRIBUTES);
  // Both failed ports still exist here, so the failed opens themselves must have released what
  // they opened.
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
}

}  // namespace
