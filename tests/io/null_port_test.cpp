// The null kind: every byte taken and dropped, reads that time out.
#include <gtest/gtest.h>

#include "shared_operations.h"
#include "support/io_port.h"
#include "zolt/zolt_result.h"

namespace {

using zolt::test::bytes;

// The port must be opened before it takes anything: the same write that would be dropped
// afterwards fails with the not-open code while the port is closed, and so does a second close.
TEST(NullPort, TakesEveryByteAndNeverAnswers) {
  zolt::test::created_port made = zolt::test::create_port("null:?timeout=150");
  ASSERT_EQ(made.result, PRT_OK);
  zolt_io_port *port = made.port.get();
  EXPECT_EQ(zolt::test::port_write(port, bytes{0x1B, 0x40}), PRT_ERR_IO_NOT_OPEN);
  ASSERT_EQ(zolt::test::port_open(port), PRT_OK);
  uint32_t written = 0;
  // 1u << 20 is 1048576 bytes in one call, and the count must report all of them, not just a
  // buffer's worth.
  EXPECT_EQ(zolt::test::port_write(port, bytes(1u << 20, 0x41), &written), PRT_OK);
  EXPECT_EQ(written, 1u << 20);
  // The 150 repeats the timeout option in the description above, so change the two together.
  zolt::test::expect_idle_reads(port, 150);
  EXPECT_EQ(zolt::test::port_close(port), PRT_OK);
  EXPECT_EQ(zolt::test::port_close(port), PRT_ERR_IO_NOT_OPEN);
}

TEST(NullPort, Descriptions) {
  // The scheme is matched in either case and nothing may stand between the colon and the options.
  // Options that belong to other kinds, such as baud or connect_timeout, are refused when the port
  // is created, not ignored.
  EXPECT_EQ(zolt::test::create_port("null:").result, PRT_OK);
  EXPECT_EQ(zolt::test::create_port("NULL:?write_timeout=10").result, PRT_OK);
  EXPECT_EQ(zolt::test::create_port("null:somewhere").result, PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt::test::create_port("null:?baud=9600").result, PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt::test::create_port("null:?connect_timeout=10").result, PRT_ERR_IO_SETTING);
}

using zolt::test::kind_name;
using zolt::test::SharedOperations;
INSTANTIATE_TEST_SUITE_P(Null, SharedOperations, testing::Values("null:?timeout=5000"), kind_name);

}  // namespace
