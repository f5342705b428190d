// What every kind shares: the open/closed bookkeeping and reads within a caller's own timeout.
#include <string>

#include <gtest/gtest.h>

#include "shared_operations.h"
#include "support/io_port.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_result.h"

namespace {

using zolt::test::bytes;
using zolt::test::SharedOperations;

// Runs once for each description a kind registers, taking one port through closed, open, closed
// and open again. Each operation on the closed port must answer not-open.
TEST_P(SharedOperations, OpenAndClosedBookkeeping) {
  zolt::test::created_port made = zolt::test::create_port(GetParam());
  ASSERT_EQ(made.result, PRT_OK);
  zolt_io_port *port = made.port.get();
  bytes got;
  EXPECT_EQ(zolt::test::port_write(port, bytes{0x0A}), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt::test::port_read(port, 4, &got), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt::test::port_read_nowait(port, 4, &got), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt::test::port_close(port), PRT_ERR_IO_NOT_OPEN);
  ASSERT_EQ(zolt::test::port_open(port), PRT_OK);
  EXPECT_EQ(zolt::test::port_open(port), PRT_ERR_IO_ALREADY_OPEN);
  // The 99 is a marker: the failed write must set the count to 0 and not leave it alone.
  uint32_t written = 99;
  EXPECT_EQ(port->methods->write(port, nullptr, 0, 1, &written), PRT_ERR_IO_WRITE_FAILED);
  EXPECT_EQ(written, 0u);
  uint32_t count = 99;
  // A null buffer is refused when a byte is asked for, but is fine for a length of zero, which
  // succeeds with a count of 0.
  EXPECT_EQ(port->methods->read_nowait(port, nullptr, 0, 1, &count), PRT_ERR_IO_READ_FAILED);
  EXPECT_EQ(port->methods->read_nowait(port, nullptr, 0, 0, &count), PRT_OK);
  EXPECT_EQ(count, 0u);

  // A read within the caller's own timeout, whatever the port's.
  uint8_t buffer[4];
  zolt::test::stopwatch short_wait;
  // The caller's 60 ms must win over the port's 5000 ms, and the wait may not end early either.
  EXPECT_EQ(zolt_io_port_read_within(port, buffer, sizeof buffer, &count, 60), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(short_wait.elapsed_ms(), 60);
  EXPECT_LT(short_wait.elapsed_ms(), 1000) << "the port's own timeout is 5 s";
  zolt::test::stopwatch no_wait;
  // A timeout of 0 asks only for what is there already, and having nothing still counts as a
  // timeout.
  EXPECT_EQ(zolt_io_port_read_within(port, buffer, sizeof buffer, &count, 0), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_LT(no_wait.elapsed_ms(), 50);

  EXPECT_EQ(zolt::test::port_close(port), PRT_OK);
  EXPECT_EQ(zolt::test::port_close(port), PRT_ERR_IO_NOT_OPEN);
  // The closed state is reported ahead of the timeout that the same call gave on the open port.
  EXPECT_EQ(zolt_io_port_read_within(port, buffer, sizeof buffer, &count, 0), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt::test::port_open(port), PRT_OK) << "a closed port opens again";
  // The port is open at this point, so this also destroys an open port, and it does so before its
  // device is removed.
  made.port.reset();
  zolt_io_memory_remove("shared-operations");  // the memory kind's device, when it was that kind
}

TEST(ReadWithin, ServesWhatArrivesAndRefusesForeignPorts) {
  // The device is set up under its name first, and the port then reaches it through the same name
  // in its description.
  ASSERT_EQ(zolt_io_memory_reset("read-within"), PRT_OK);
  zolt::test::created_port made = zolt::test::create_port("memory:read-within?timeout=5000");
  ASSERT_EQ(made.result, PRT_OK);
  ASSERT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
  const uint8_t reply[] = {0x12, 0x34};
  // The last argument holds the two bytes back for 80 ms, so the read below has to wait for them.
  ASSERT_EQ(zolt_io_memory_add_reply("read-within", reply, 2, 0, 80), PRT_OK);
  uint8_t buffer[4] = {};
  uint32_t got = 0;
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt_io_port_read_within(made.port.get(), buffer, sizeof buffer, &got, 2000), PRT_OK);
  // The watch starts a little after the delay does, so the bound is 70 and not 80. The read
  // returns with 2 of the 4 bytes it had room for and does not wait for the rest.
  EXPECT_GE(watch.elapsed_ms(), 70);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(bytes(buffer, buffer + got), (bytes{0x12, 0x34}));

  // A zeroed method table belongs to no port this library made. The function has to recognise that
  // from the handle, since there is no method in the table it could call.
  static const zolt_io_methods other_library{};
  zolt_io_port foreign{&other_library, nullptr};
  EXPECT_EQ(zolt_io_port_read_within(&foreign, buffer, sizeof buffer, &got, 0), PRT_ERR_IO_INVALID_HANDLE);
  EXPECT_EQ(zolt_io_port_read_within(nullptr, buffer, sizeof buffer, &got, 0), PRT_ERR_IO_INVALID_HANDLE);
  made.port.reset();
  zolt_io_memory_remove("read-within");
}

}  // namespace
