// Port descriptions: what each kind accepts, and the codes of the ones it refuses (nothing is
// opened for those).
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "support/allocation_faults.h"
#include "support/io_port.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_result.h"

namespace {

using zolt::test::create_port;

// Feeds zolt_io_port_creator tables of description texts: a refused text must give one exact code
// and leave the caller's pointer alone, an accepted one must give a port that is still closed. The
// first three tests count open descriptors, live allocator blocks or both before their loop and
// compare again afterwards. Memory devices named by a description therefore have to be removed
// before the blocks are compared. The last two tests cover the ways in and out under stress: a
// creator that runs out of memory, and destroy on null or on a port the library did not make.
struct bad_description {
  std::string text;
  int32_t code;
};

TEST(PortDescription, BadDescriptionsAreRefusedWithTheirCodes) {
  // One character more than the 255 that GoodDescriptionsMakeClosedPorts expects to be accepted,
  // so the two tests together pin the limit for socket hosts and memory names.
  const std::string long_name(256, 'h');
  // This is PATH_MAX + 5 characters, 4101 where PATH_MAX is 4096; the longest path in the good
  // table has PATH_MAX - 1.
  const std::string long_path = "/dev/" + std::string(PATH_MAX, 'p');
  // The codes also fix which check wins. An empty flow value is a setting error, while an unknown
  // one is a handshake error. The last text has no colon and no known kind, yet must be reported
  // as too long, so length is judged ahead of the kind.
  const bad_description cases[] = {
      {"", PRT_ERR_IO_SETTING},
      {":", PRT_ERR_IO_SETTING},
      {"socket", PRT_ERR_IO_SETTING},
      {"9100:host", PRT_ERR_IO_SETTING},
      {"lpt:/dev/lp0", PRT_ERR_IO_SETTING},
      {"ftp://127.0.0.1", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?colour=blue", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout=", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout=-5", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout=1s", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout=100+timeout=200", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?timeout=100+", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1?", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1:0", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1:65536", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1:99999999999", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1:91a0", PRT_ERR_IO_SETTING},
      {"socket://127.0.0.1:", PRT_ERR_IO_SETTING},
      {"socket://:9100", PRT_ERR_IO_SETTING},
      {"socket://", PRT_ERR_IO_SETTING},
      {"socket:127.0.0.1", PRT_ERR_IO_SETTING},
      {"socket://[::1", PRT_ERR_IO_SETTING},
      {"socket://[::1]9100", PRT_ERR_IO_SETTING},
      {"socket://h:9100:1", PRT_ERR_IO_SETTING},
      {"socket://::1", PRT_ERR_IO_SETTING},
      {"socket://fe80::1:9100", PRT_ERR_IO_SETTING},
      {"socket://[::1]:9100:1", PRT_ERR_IO_SETTING},
      {"socket://" + long_name, PRT_ERR_IO_NAME_TOO_LONG},
      {"serial:/dev/ttyS0?baud=12345", PRT_ERR_IO_BAUD_RATE},
      {"serial:/dev/ttyS0?baud=fast", PRT_ERR_IO_BAUD_RATE},
      {"serial:/dev/ttyS0?baud=0", PRT_ERR_IO_BAUD_RATE},
      {"serial:/dev/ttyS0?flow=rts", PRT_ERR_IO_HANDSHAKE},
      {"serial:/dev/ttyS0?flow=", PRT_ERR_IO_SETTING},
      {"serial:/dev/ttyS0?bits=9", PRT_ERR_IO_SETTING},
      {"serial:/dev/ttyS0?parity=mark", PRT_ERR_IO_SETTING},
      {"serial:/dev/ttyS0?stop=3", PRT_ERR_IO_SETTING},
      {"serial:/dev/ttyS0?connect_timeout=100", PRT_ERR_IO_SETTING},
      {"serial:", PRT_ERR_IO_SETTING},
      {"serial:" + long_path, PRT_ERR_IO_NAME_TOO_LONG},
      {"usb:/tmp/lp0", PRT_ERR_USB_PATH},
      {"usb:lp0", PRT_ERR_USB_PATH},
      {"usb:/dev/../etc/passwd", PRT_ERR_USB_PATH},
      {"usb:/dev/usb/..", PRT_ERR_USB_PATH},
      {"usb:", PRT_ERR_USB_PATH},
      {"usb:" + long_path, PRT_ERR_IO_NAME_TOO_LONG},
      {"usb://0483", PRT_ERR_IO_SETTING},
      {"usb://0483:", PRT_ERR_IO_SETTING},
      {"usb://10483:5720", PRT_ERR_IO_SETTING},
      {"usb://04g3:5720", PRT_ERR_IO_SETTING},
      {"usb://0483:5720?serial=" + long_name, PRT_ERR_IO_NAME_TOO_LONG},
      {"usb://0483:5720?baud=9600", PRT_ERR_IO_SETTING},
      {"file:", PRT_ERR_IO_SETTING},
      {"file:/tmp/x?append=1", PRT_ERR_IO_SETTING},
      {"file:" + long_path, PRT_ERR_IO_NAME_TOO_LONG},
      {"memory:", PRT_ERR_IO_SETTING},
      {"memory:" + long_name, PRT_ERR_IO_NAME_TOO_LONG},
      {"memory:x?baud=9600", PRT_ERR_IO_SETTING},
      {"memory:x?timeout=3600001", PRT_ERR_IO_SETTING},
      {"memory:x?write_timeout=0", PRT_ERR_IO_SETTING},
      {std::string(PATH_MAX + 2000, 'a'), PRT_ERR_IO_NAME_TOO_LONG},
  };
  const int fds = zolt::test::open_fd_count();
  for (const bad_description &bad : cases) {
    // A non-null marker tells a pointer left alone from one the creator set to null. It is only
    // compared, never dereferenced.
    zolt_io_port *port = reinterpret_cast<zolt_io_port *>(0x1);  // must stay untouched
    // Some texts are longer than PATH_MAX, so the failure message shows just the first 80
    // characters.
    EXPECT_EQ(zolt_io_port_creator(&port, bad.text.c_str()), bad.code) << bad.text.substr(0, 80);
    EXPECT_EQ(port, reinterpret_cast<zolt_io_port *>(0x1)) << bad.text.substr(0, 80);
  }
  // Each argument is tried as null next to a good partner, so the null alone accounts for the
  // refusal.
  EXPECT_EQ(zolt_io_port_creator(nullptr, "memory:x"), PRT_ERR_IO_SETTING);
  zolt_io_port *port = nullptr;
  EXPECT_EQ(zolt_io_port_creator(&port, nullptr), PRT_ERR_IO_SETTING);
  EXPECT_EQ(port, nullptr);
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
  zolt_io_memory_remove("x");
}

TEST(PortDescription, GoodDescriptionsMakeClosedPorts) {
  const std::string longest_name(255, 'h');
  // Five characters for "/dev/" and PATH_MAX - 6 for the rest make PATH_MAX - 1, the longest path
  // that fits a PATH_MAX buffer with its terminating null.
  const std::string longest_path = "/dev/" + std::string(PATH_MAX - 6, 'p');
  // The accepted neighbours of the refused texts: kinds and option values in either case, + or &
  // between options, a host without a port, IPv6 addresses in brackets with or without a scope,
  // and 3600000 as a timeout where the other table has 3600001 refused.
  const std::string good[] = {
      "socket://127.0.0.1",
      "socket://127.0.0.1:9100",
      "SOCKET://printer.local:1?timeout=0+write_timeout=1+connect_timeout=3600000",
      "tcp://localhost:515?timeout=200&connect_timeout=300",
      "socket://[::1]:9100",
      "socket://[fe80::1%eth0]",
      "socket://[::1]",
      "socket://" + longest_name,
      "serial:/dev/ttyUSB0",
      "serial:/dev/ttyUSB0?baud=115200+bits=7+parity=even+stop=2+flow=hard",
      "serial:/dev/ttyS1?baud=50+bits=5+parity=o+flow=dtrdsr+timeout=10",
      "serial:/dev/ttyS1?flow=SOFT+parity=None",
      "serial:" + longest_path,
      "usb:/dev/usb/lp0",
      "usb:/dev/usb/lp0?timeout=100",
      "usb:" + longest_path,
      "usb://0483:5720",
      "usb://0483:5720?serial=A1B2+timeout=50",
      "usb://ffff:1",
      "file:/tmp/zolt-capture.bin",
      "file:///tmp/zolt-capture.bin",
      "file:relative/capture.bin?write_timeout=100",
      "memory:good-description",
      "memory:" + longest_name,
  };
  const int64_t blocks = zolt::io::io_live_blocks();
  const int fds = zolt::test::open_fd_count();
  for (const std::string &text : good) {
    // The port belongs to this local, so it is destroyed at the end of each round and none is left
    // when the blocks are compared.
    zolt::test::created_port made = create_port(text);
    EXPECT_EQ(made.result, PRT_OK) << text.substr(0, 80);
    ASSERT_NE(made.port, nullptr) << text.substr(0, 80);
    // Creating opens nothing: every operation but open is refused.
    uint8_t byte = 0;
    uint32_t count = 7;
    // The buffer, offset 0 and length 1 are all valid, which leaves the closed state as the ground
    // for refusal.
    EXPECT_EQ(made.port->methods->write(made.port.get(), &byte, 0, 1, &count), PRT_ERR_IO_NOT_OPEN) << text;
    EXPECT_EQ(made.port->methods->read(made.port.get(), &byte, 0, 1, &count), PRT_ERR_IO_NOT_OPEN) << text;
    EXPECT_EQ(made.port->methods->read_nowait(made.port.get(), &byte, 0, 1, &count), PRT_ERR_IO_NOT_OPEN) << text;
    EXPECT_EQ(made.port->methods->close(made.port.get()), PRT_ERR_IO_NOT_OPEN) << text;
  }
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
  // A memory device can outlive its ports, so both names from the table are removed before the
  // block count is compared.
  zolt_io_memory_remove("good-description");
  zolt_io_memory_remove(longest_name.c_str());
  EXPECT_EQ(zolt::io::io_live_blocks(), blocks);
}

// Fails the first allocation, then the second and so on until creation gets through. A creator
// with two allocations fails at nth 1 and 2 and succeeds at 3, so each of its failure paths is run
// once.
TEST(PortDescription, OutOfMemoryInTheCreatorLeaksNothing) {
  const int64_t blocks = zolt::io::io_live_blocks();
  for (const char *text : {"socket://127.0.0.1", "serial:/dev/ttyS0", "usb:/dev/usb/lp0", "usb://1:2",
                           "file:/tmp/x", "memory:oom-case"}) {
    bool succeeded = false;
    // Nine tries are enough for a creator with up to eight allocations; with more it would never
    // succeed here and the check after the loop would fail.
    for (uint64_t nth = 1; nth < 10 && !succeeded; ++nth) {
      zolt::io::io_fail_nth(nth);
      zolt_io_port *port = nullptr;
      const int32_t result = zolt_io_port_creator(&port, text);
      // Disarmed at once, so that a fault not yet used up cannot hit the calls that follow.
      zolt::io::io_fail_nth(0);
      if (result == PRT_OK) {
        succeeded = true;
        zolt_io_port_destroy(port);
      } else {
        EXPECT_EQ(result, PRT_ERR_NO_MEMORY) << text << " failing allocation " << nth;
        EXPECT_EQ(port, nullptr);
      }
      // Done for every text, as removing a name that has no device is accepted. It must come
      // before the block count, or a device left by the memory case would look like a leak.
      zolt_io_memory_remove("oom-case");
      EXPECT_EQ(zolt::io::io_live_blocks(), blocks) << text << " failing allocation " << nth;
    }
    EXPECT_TRUE(succeeded) << text;
  }
}

TEST(PortDescription, DestroyIgnoresNoneAndRefusesForeignPorts) {
  EXPECT_EQ(zolt_io_port_destroy(nullptr), PRT_OK);
  // The zeroed field behind the port gives a check that reads just past zolt_io_port some storage
  // to find, with no valid mark in it.
  struct {
    zolt_io_port port;
    uint32_t magic;
  } foreign{};
  // The object lives on the stack, so destroy has to refuse it before freeing anything.
  EXPECT_EQ(zolt_io_port_destroy(&foreign.port), PRT_ERR_IO_INVALID_HANDLE);
}

}  // namespace
