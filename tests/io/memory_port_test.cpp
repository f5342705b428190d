// The memory kind: recording, scripted replies (after writes, delays, splits) and faults.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "shared_operations.h"
#include "support/allocation_faults.h"
#include "support/io_port.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_result.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::port_ptr;

namespace {

// A memory device named after the test, removed afterwards.
class MemoryPort : public ::testing::Test {
 protected:
  // The blocks are counted before the reset, because the reset makes the device and would
  // otherwise be part of the baseline.
  void SetUp() override {
    name_ = std::string("memory-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    blocks_ = zolt::io::io_live_blocks();
    ASSERT_EQ(zolt_io_memory_reset(name()), PRT_OK);
  }
  // Ports held by the test body are already destroyed here, so once the device is removed the
  // block count must be back at its start.
  void TearDown() override {
    EXPECT_EQ(zolt_io_memory_remove(name()), PRT_OK);
    EXPECT_EQ(zolt::io::io_live_blocks(), blocks_);
  }
  const char *name() const { return name_.c_str(); }

  // Gives null when creation fails, so callers check for that before using the port. A failed open
  // is recorded as a test failure, but the port is still returned, closed.
  port_ptr open_port(const std::string &options = "") {
    std::string description = "memory:" + name_;
    if (!options.empty()) description += "?" + options;
    zolt::test::created_port made = zolt::test::create_port(description);
    EXPECT_EQ(made.result, PRT_OK);
    if (made.port == nullptr) return nullptr;
    EXPECT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
    // The port is a member of a local, which a return statement does not move by itself.
    return std::move(made.port);
  }

  bytes written() const { return zolt::test::memory_written(name()); }

  // Queues one piece that can be read once after_writes writes have happened and delay_ms more
  // have passed; with 0 and 0 it can be read at once. A failed ASSERT ends this helper only.
  void add_reply(const bytes &data, uint32_t after_writes, uint32_t delay_ms) {
    ASSERT_EQ(zolt_io_memory_add_reply(name(), data.data(), static_cast<uint32_t>(data.size()), after_writes,
                                       delay_ms),
              PRT_OK);
  }

  zolt_io_memory_counts counts() const {
    zolt_io_memory_counts out{};
    EXPECT_EQ(zolt_io_memory_counters(name(), &out), PRT_OK);
    return out;
  }

 private:
  std::string name_;
  int64_t blocks_ = 0;
};

TEST_F(MemoryPort, RecordsWritesAndServesRepliesOnePieceAtATime) {
  port_ptr port = open_port("timeout=1000");
  ASSERT_NE(port, nullptr);
  // Both pieces come due with the same first write, so the reads below show that pieces are kept
  // apart even when both are ready.
  add_reply(hex("01 02 03"), 1, 0);
  add_reply(hex("04"), 1, 0);

  bytes got;
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_OK);
  EXPECT_TRUE(got.empty()) << "the reply waits for the first write";
  EXPECT_EQ(zolt::test::port_write(port.get(), hex("10 04 01")), PRT_OK);
  EXPECT_EQ(zolt::test::port_read(port.get(), 2, &got), PRT_OK);
  EXPECT_EQ(got, hex("01 02")) << "a small buffer takes part of a piece";
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_OK);
  EXPECT_EQ(got, hex("01 02 03")) << "the rest of the piece, not the next piece with it";
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_OK);
  // The read helpers append, so got collects the bytes of all reads so far.
  EXPECT_EQ(got, hex("01 02 03 04"));

  EXPECT_EQ(zolt::test::port_write(port.get(), hex("1B 40")), PRT_OK);
  EXPECT_EQ(written(), hex("10 04 01 1B 40"));
  uint8_t first[2] = {};
  // Returns the full length recorded, 5, although only the first 2 bytes fit the buffer. A null
  // buffer of size 0 can therefore be used to ask for the length.
  EXPECT_EQ(zolt_io_memory_written(name(), first, 2), 5u);
  EXPECT_EQ(bytes(first, first + 2), hex("10 04"));
  const zolt_io_memory_counts seen = counts();
  EXPECT_EQ(seen.writes, 2u);
  // Two waiting and two non-waiting reads; the first one counts although it brought nothing.
  EXPECT_EQ(seen.reads, 4u);
  EXPECT_EQ(seen.opens, 1u);
  EXPECT_EQ(seen.ports, 1u);
  EXPECT_EQ(seen.open_ports, 1u);
}

TEST_F(MemoryPort, DelayedPiecesComeDueAfterTheirWriteAndReadsTimeOut) {
  port_ptr port = open_port("timeout=200");
  ASSERT_NE(port, nullptr);
  add_reply(hex("AA"), 1, 150);
  add_reply(hex("BB"), 2, 0);

  bytes got;
  zolt::test::stopwatch timed;
  // No write has happened yet, so neither piece is due and the read runs through its whole 200 ms.
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(timed.elapsed_ms(), 200);
  EXPECT_LT(timed.elapsed_ms(), 1500);

  EXPECT_EQ(zolt::test::port_write(port.get(), hex("01")), PRT_OK);
  zolt::test::stopwatch delayed;
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_OK);
  // The delay runs from the write, and the stopwatch starts just after it, so slightly less than
  // 150 ms may be measured.
  EXPECT_GE(delayed.elapsed_ms(), 140);
  EXPECT_LT(delayed.elapsed_ms(), 1000);
  EXPECT_EQ(got, hex("AA"));
  // The second piece waits for the second write.
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_OK);
  EXPECT_EQ(got, hex("AA"));
  EXPECT_EQ(zolt::test::port_write(port.get(), hex("02")), PRT_OK);
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_OK);
  EXPECT_EQ(got, hex("AA BB"));
}

TEST_F(MemoryPort, ReplyAddedByAnotherThreadWakesAWaitingRead) {
  port_ptr port = open_port("timeout=2000");
  ASSERT_NE(port, nullptr);
  // The reply comes after about 100 ms while the read may wait 2000. Ending within 1000 shows that
  // the new reply woke the read, not its timeout.
  std::thread scripter([&] {
    std::this_thread::sleep_for(100ms);
    const uint8_t reply = 0x5A;
    zolt_io_memory_add_reply(name(), &reply, 1, 0, 0);
  });
  bytes got;
  zolt::test::stopwatch watch;
  // Only EXPECT is used between starting the thread and the join: an ASSERT that returned early
  // would destroy a joinable thread and end the program.
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_OK);
  EXPECT_LT(watch.elapsed_ms(), 1000);
  EXPECT_EQ(got, hex("5A"));
  scripter.join();
}

TEST_F(MemoryPort, ArmedFailuresHitTheNthCallOnly) {
  // Armed on the device before any port exists, and used up by one open: the first open below
  // fails, the second succeeds.
  ASSERT_EQ(zolt_io_memory_fail_open(name(), PRT_ERR_IO_OPEN_FAILED), PRT_OK);
  zolt::test::created_port made = zolt::test::create_port(std::string("memory:") + name());
  ASSERT_EQ(made.result, PRT_OK);
  EXPECT_EQ(zolt::test::port_open(made.port.get()), PRT_ERR_IO_OPEN_FAILED);
  EXPECT_EQ(zolt::test::port_write(made.port.get(), hex("01")), PRT_ERR_IO_NOT_OPEN);
  ASSERT_EQ(zolt::test::port_open(made.port.get()), PRT_OK);
  zolt_io_port *port = made.port.get();

  // The 2 counts writes from the arming on: 01 passes, 02 fails, 03 passes again. The failed write
  // leaves no bytes in the record, hence 01 03.
  ASSERT_EQ(zolt_io_memory_fail_write(name(), 2, PRT_ERR_IO_WRITE_TIMEOUT), PRT_OK);
  // Starts at a value no write here can produce, so the checks show that count is set on success
  // and set to 0 on failure.
  uint32_t count = 99;
  EXPECT_EQ(zolt::test::port_write(port, hex("01"), &count), PRT_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(zolt::test::port_write(port, hex("02"), &count), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(zolt::test::port_write(port, hex("03"), &count), PRT_OK);
  EXPECT_EQ(written(), hex("01 03"));

  // This piece is ready at once, so the failure of the next read can come only from the armed
  // fault, and the piece must still be there afterwards.
  add_reply(hex("77"), 0, 0);
  ASSERT_EQ(zolt_io_memory_fail_read(name(), 1, PRT_ERR_IO_READ_FAILED), PRT_OK);
  bytes got;
  EXPECT_EQ(zolt::test::port_read_nowait(port, 8, &got), PRT_ERR_IO_READ_FAILED);
  EXPECT_EQ(zolt::test::port_read(port, 8, &got), PRT_OK);
  EXPECT_EQ(got, hex("77")) << "the failed read consumed nothing";

  // Disarming.
  ASSERT_EQ(zolt_io_memory_fail_write(name(), 1, PRT_ERR_IO_WRITE_FAILED), PRT_OK);
  // A position of 0 takes back the armed failure, so the next write goes through.
  ASSERT_EQ(zolt_io_memory_fail_write(name(), 0, 0), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(port, hex("04")), PRT_OK);
}

TEST_F(MemoryPort, PortsShareTheDeviceAndDestroyIsNoClose) {
  port_ptr first = open_port();
  port_ptr second = open_port();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Being open is a state of the port, not of the device: second could open while first was open,
  // but first cannot open twice.
  EXPECT_EQ(zolt::test::port_open(first.get()), PRT_ERR_IO_ALREADY_OPEN);
  EXPECT_EQ(zolt::test::port_write(first.get(), hex("01")), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(second.get(), hex("02")), PRT_OK);
  EXPECT_EQ(written(), hex("01 02"));
  EXPECT_EQ(zolt::test::port_close(first.get()), PRT_OK);
  EXPECT_EQ(zolt::test::port_close(first.get()), PRT_ERR_IO_NOT_OPEN);
  second.reset();
  zolt_io_memory_counts seen = counts();
  // Two ports opened, one closed and kept, the other destroyed while open: one port remains, none
  // is open, and the counters show two opens and one close.
  EXPECT_EQ(seen.ports, 1u);
  EXPECT_EQ(seen.open_ports, 0u);
  EXPECT_EQ(seen.opens, 2u);
  EXPECT_EQ(seen.closes, 1u) << "destroying an open port is no close";

  // A reset forgets what happened but not the ports.
  ASSERT_EQ(zolt_io_memory_reset(name()), PRT_OK);
  seen = counts();
  // ports tells what is attached now and so survives the reset, while opens is history and starts
  // again at 0.
  EXPECT_EQ(seen.ports, 1u);
  EXPECT_EQ(seen.opens, 0u);
  EXPECT_EQ(zolt_io_memory_written(name(), nullptr, 0), 0u);

  // A removed device lives on for the port that still has it.
  ASSERT_EQ(zolt::test::port_open(first.get()), PRT_OK);
  // This takes the name away, not the device under the open port. The write below succeeds, yet
  // asking by name finds nothing recorded. TearDown removes the name a second time, which is
  // accepted.
  ASSERT_EQ(zolt_io_memory_remove(name()), PRT_OK);
  EXPECT_EQ(zolt::test::port_write(first.get(), hex("03")), PRT_OK);
  EXPECT_EQ(zolt_io_memory_written(name(), nullptr, 0), 0u);
  first.reset();
}

TEST(MemoryPortApi, RefusesBadNamesAndArguments) {
  const std::string long_name(256, 'm');
  const uint8_t byte = 1;
  zolt_io_memory_counts counts{};
  EXPECT_EQ(zolt_io_memory_reset(nullptr), PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt_io_memory_reset(""), PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt_io_memory_reset(long_name.c_str()), PRT_ERR_IO_NAME_TOO_LONG);
  EXPECT_EQ(zolt_io_memory_add_reply(long_name.c_str(), &byte, 1, 0, 0), PRT_ERR_IO_NAME_TOO_LONG);
  EXPECT_EQ(zolt_io_memory_add_reply("api-case", nullptr, 1, 0, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_io_memory_add_reply("api-case", &byte, 0, 0, 0), PRT_ERR_PARAM) << "an empty piece";
  EXPECT_EQ(zolt_io_memory_fail_write("", 1, -321), PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt_io_memory_fail_read(nullptr, 1, -331), PRT_ERR_IO_SETTING);
  EXPECT_EQ(zolt_io_memory_fail_open(long_name.c_str(), -311), PRT_ERR_IO_NAME_TOO_LONG);
  // The result is a length, not a code, so a null name and an unknown name both read as 0.
  EXPECT_EQ(zolt_io_memory_written(nullptr, nullptr, 0), 0u);
  EXPECT_EQ(zolt_io_memory_written("never-used-name", nullptr, 0), 0u);
  EXPECT_EQ(zolt_io_memory_counters("never-used-name", nullptr), PRT_ERR_PARAM);
  // An unknown name is no error here: the call succeeds with zero counts.
  EXPECT_EQ(zolt_io_memory_counters("never-used-name", &counts), PRT_OK);
  EXPECT_EQ(counts.ports, 0u);
  EXPECT_EQ(zolt_io_memory_remove("never-used-name"), PRT_OK);
  EXPECT_EQ(zolt_io_memory_remove(""), PRT_ERR_IO_SETTING);
}

// Each step makes one allocation fail and then checks that the device shows no trace of the
// refused call.
TEST(MemoryPortApi, OutOfMemoryLeavesTheDeviceAsItWas) {
  const int64_t blocks = zolt::io::io_live_blocks();
  const uint8_t reply[] = {1, 2, 3};
  ASSERT_EQ(zolt_io_memory_reset("oom-device"), PRT_OK);
  zolt::io::io_fail_nth(1);
  EXPECT_EQ(zolt_io_memory_add_reply("oom-device", reply, 3, 0, 0), PRT_ERR_NO_MEMORY);
  // Armed anew for each call under test. The name is a fresh one because this reset has to
  // allocate a device, while oom-device already exists.
  zolt::io::io_fail_nth(1);
  EXPECT_EQ(zolt_io_memory_reset("oom-fresh-device"), PRT_ERR_NO_MEMORY);
  zolt::io::io_fail_nth(0);

  zolt_io_port *port = nullptr;
  ASSERT_EQ(zolt_io_port_creator(&port, "memory:oom-device"), PRT_OK);
  ASSERT_EQ(port->methods->open(port), PRT_OK);
  zolt::io::io_fail_nth(1);
  uint32_t written = 9;
  // Within a write, running out of memory is reported as a failed write, not as PRT_ERR_NO_MEMORY,
  // and nothing is counted or recorded.
  EXPECT_EQ(port->methods->write(port, reply, 0, 3, &written), PRT_ERR_IO_WRITE_FAILED);
  zolt::io::io_fail_nth(0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(zolt_io_memory_written("oom-device", nullptr, 0), 0u);
  uint32_t got = 9;
  uint8_t buffer[4];
  // The refused reply had no write or delay to wait for, so had it been queued, this read would
  // return its three bytes.
  EXPECT_EQ(port->methods->read_nowait(port, buffer, 0, 4, &got), PRT_OK);
  EXPECT_EQ(got, 0u) << "the refused reply was not queued";
  zolt_io_port_destroy(port);
  zolt_io_memory_remove("oom-device");
  // oom-fresh-device is not removed above, so an equal count also shows that its failed reset left
  // no device behind.
  EXPECT_EQ(zolt::io::io_live_blocks(), blocks);
}

using zolt::test::kind_name;
using zolt::test::SharedOperations;
// Runs the shared suite on a memory device of its own, apart from those the tests above use.
INSTANTIATE_TEST_SUITE_P(Memory, SharedOperations, testing::Values("memory:shared-operations?timeout=5000"), kind_name);

}  // namespace
