// The printer object: its states, its port and the flush that keeps failed bytes.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/catalogue.h"
#include "printer/printer.h"
#include "support/allocation_faults.h"
#include "support/bmp_writer.h"
#include "support/bytes.h"
#include "support/io_port.h"
#include "support/loopback_peer.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_printer.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;

namespace {

// The same number as 0x1001.
constexpr uint32_t receipt_model = 4097;  // "K1001-A"

// Lets a test leave early through an ASSERT without leaking its printer. unique_ptr does not call
// the deleter for null, so a failed creation is no problem here.
struct printer_deleter {
  void operator()(zolt_printer *printer) const noexcept { zolt_printer_destroy(printer); }
};
using printer_ptr = std::unique_ptr<zolt_printer, printer_deleter>;

// Can return null: EXPECT only records the failure, as ASSERT cannot be used in a function with a
// return value. The tests therefore assert the pointer again before they use it.
printer_ptr make_printer(uint32_t model_id = receipt_model) {
  printer_ptr printer(zolt_printer_creator(model_id));
  EXPECT_NE(printer, nullptr);
  return printer;
}

// A memory device named after the test, removed afterwards.
class PrinterObject : public ::testing::Test {
 protected:
  // Resetting the device clears what an earlier run under the same name left. The block count is
  // taken last, so anything allocated by the reset belongs to the baseline and not to a leak.
  void SetUp() override {
    device_ = std::string("printer-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(zolt_io_memory_reset(device()), PRT_OK);
    blocks_ = zolt_mem_live_blocks();
  }
  // Runs after the test body has ended, so printers held by a printer_ptr there are already
  // destroyed when their devices go. The second device is removed whether or not the test used it.
  void TearDown() override {
    zolt_io_memory_remove(device());
    zolt_io_memory_remove(other());
  }

  const char *device() const { return device_.c_str(); }
  const char *other() const {
    // Stored in a member because the caller gets a pointer into it; a local string would be gone
    // on return. It is mutable so that the method can stay const like device().
    other_ = device_ + "-other";
    return other_.c_str();
  }
  std::string description(const char *name) const { return std::string("memory:") + name; }

  static bytes written(const char *name) { return zolt::test::memory_written(name); }
  // The counters of a device start at zero here and stay so if the query fails, which is recorded
  // as a failure of its own.
  static zolt_io_memory_counts counts(const char *name) {
    zolt_io_memory_counts out{};
    EXPECT_EQ(zolt_io_memory_counters(name, &out), PRT_OK);
    return out;
  }
  // Puts raw bytes into the helper's buffer without sending them. They wait there for the next
  // flush or the next command that sends.
  static int32_t add_bytes(zolt_printer *printer, const bytes &data) {
    return zolt_helper_add_binary_data(printer->helper, data.data(), 0, static_cast<uint32_t>(data.size()));
  }

  // The live allocations before the test body, compared again by the tests that look for leaks.
  int64_t blocks_ = 0;

 private:
  std::string device_;
  mutable std::string other_;
};

TEST_F(PrinterObject, CreatedPrinterHasAHelperAndNoPort) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  // The word that marks a live printer. The test of null handles shows that a record without it is
  // refused.
  EXPECT_EQ(printer->magic, 1184u);
  ASSERT_NE(printer->helper, nullptr);
  EXPECT_EQ(printer->helper->model_id, receipt_model);
  EXPECT_EQ(printer->helper->owns_buffer, 1);
  EXPECT_EQ(printer->port, nullptr);
  EXPECT_EQ(printer->port_open, 0);
}

TEST_F(PrinterObject, EveryOperationOnANeverOpenedPortIsNotOpen) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  // The port is checked first: even a flush with nothing to send reports that it is not open.
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_port_close(printer.get()), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_feed_line(printer.get(), 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_cut_paper(printer.get(), 0, 0), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_set_text_bold(printer.get(), 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(printer->helper->data_length, 0u) << "nothing was built for a port that is not open";
}

TEST_F(PrinterObject, ANullHandleIsRefusedEverywhere) {
  // Spelled out unit by unit, with its own terminating zero. The description is well formed, so
  // only the null handle can be the reason for the refusal.
  const zolt_wchar wide[] = {u'm', u'e', u'm', u':', u'x', 0};
  EXPECT_EQ(zolt_printer_destroy(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_port_open(nullptr, "memory:x"), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_port_open_wchar(nullptr, wide), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_port_close(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_flush(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_feed_line(nullptr, 1), PRT_ERR_HANDLE);

  // A record whose magic word is wrong counts as no printer either, before the port check.
  zolt_printer fake{};
  EXPECT_EQ(zolt_printer_port_close(&fake), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_flush(&fake), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_destroy(&fake), PRT_ERR_HANDLE);
}

TEST_F(PrinterObject, OpenSendCloseAndCloseTwice) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  EXPECT_EQ(printer->port_open, 1);
  // A command is built in the helper and sent in the same call, which leaves the buffer empty
  // again. 1B 40 is ESC @, the reset of the printer.
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_OK);
  EXPECT_EQ(written(device()), hex("1B 40"));
  EXPECT_EQ(printer->helper->data_length, 0u);

  EXPECT_EQ(zolt_printer_port_close(printer.get()), PRT_OK);
  EXPECT_EQ(printer->port_open, 0);
  EXPECT_NE(printer->port, nullptr) << "the closed port stays until the next open or destroy";
  // The port object still exists at this point, so it is port_open and not the pointer that
  // decides whether an operation is allowed.
  EXPECT_EQ(zolt_printer_port_close(printer.get()), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_ERR_IO_NOT_OPEN);
  // The second close was refused before it reached the device, so it is not counted.
  EXPECT_EQ(counts(device()).closes, 1u);
}

TEST_F(PrinterObject, OpeningAgainDestroysTheFirstPortWithoutClosingIt) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  // The first port is still open here, which is what lets the counters below tell a destroyed port
  // from a closed one.
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(other()).c_str()), PRT_OK);
  const zolt_io_memory_counts first = counts(device());
  EXPECT_EQ(first.ports, 0u) << "the first port object is gone";
  EXPECT_EQ(first.open_ports, 0u);
  EXPECT_EQ(first.closes, 0u) << "it was destroyed, not closed";
  const zolt_io_memory_counts second = counts(other());
  EXPECT_EQ(second.ports, 1u);
  EXPECT_EQ(second.open_ports, 1u);
  EXPECT_EQ(printer->port_open, 1);
  // Shows where the output goes now: the first device must stay empty.
  EXPECT_EQ(zolt_printer_feed_line(printer.get(), 2), PRT_OK);
  EXPECT_TRUE(written(device()).empty());
  EXPECT_FALSE(written(other()).empty());
}

TEST_F(PrinterObject, FailedOpenKeepsTheClosedPortAndFailedCreationLeavesNone) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  // Makes the open itself fail, after the port object has been created. That is why one port is
  // counted below though none is open.
  ASSERT_EQ(zolt_io_memory_fail_open(device(), PRT_ERR_IO_OPEN_FAILED), PRT_OK);
  EXPECT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_ERR_IO_OPEN_FAILED);
  EXPECT_NE(printer->port, nullptr);
  EXPECT_EQ(printer->port_open, 0);
  EXPECT_EQ(counts(device()).ports, 1u);
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_ERR_IO_NOT_OPEN);

  // No port can be created from this description. The old object is released all the same, so the
  // printer ends with no port instead of falling back to the earlier one.
  EXPECT_EQ(zolt_printer_port_open(printer.get(), "nonsense"), PRT_ERR_IO_SETTING);
  EXPECT_EQ(printer->port, nullptr);
  EXPECT_EQ(counts(device()).ports, 0u);
  EXPECT_EQ(zolt_printer_port_open(printer.get(), nullptr), PRT_ERR_IO_SETTING);
  EXPECT_EQ(printer->port, nullptr);
}

TEST_F(PrinterObject, FailedWriteKeepsTheBytesForTheNextSendAfterReopening) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  // The 1 picks the next write as the one that fails.
  ASSERT_EQ(zolt_io_memory_fail_write(device(), 1, PRT_ERR_IO_WRITE_FAILED), PRT_OK);
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_ERR_IO_WRITE_FAILED);
  EXPECT_EQ(zolt::test::data_of(printer->helper), hex("1B 40"));
  EXPECT_TRUE(written(device()).empty());

  // New bytes queue up behind those that could not be sent, so the second failure leaves all four
  // in their order.
  ASSERT_EQ(add_bytes(printer.get(), hex("41 42")), PRT_OK);
  ASSERT_EQ(zolt_io_memory_fail_write(device(), 1, PRT_ERR_IO_WRITE_TIMEOUT), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_EQ(zolt::test::data_of(printer->helper), hex("1B 40 41 42"));

  // A port of another kind takes over from the memory device; the kept bytes belong to the helper
  // and not to the port they failed on.
  zolt::test::loopback_peer peer;
  ASSERT_EQ(zolt_printer_port_open(printer.get(), peer.description().c_str()), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(printer->helper), hex("1B 40 41 42")) << "reopening drops no bytes";
  EXPECT_EQ(zolt_printer_feed_line(printer.get(), 3), PRT_OK);
  EXPECT_EQ(printer->helper->data_length, 0u);
  // The bytes arrive over a connection, so the test waits for them, for at most two seconds.
  ASSERT_TRUE(peer.wait_for_bytes(4, 2s));
  const bytes received = peer.received();
  ASSERT_GT(received.size(), 4u);
  EXPECT_EQ(bytes(received.begin(), received.begin() + 4), hex("1B 40 41 42")) << "the old bytes go first";
}

// A write that fails part-way delivered its first bytes: only the rest is kept and sent again.
TEST_F(PrinterObject, WriteFailingPartWayKeepsOnlyTheBytesNotDelivered) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  bytes stream;
  // A hundred different values, 0x20 to 0x83, so that a lost, repeated or misplaced byte shows up
  // in the comparison.
  for (int i = 0; i < 100; ++i) stream.push_back(static_cast<uint8_t>(0x20 + i));
  ASSERT_EQ(add_bytes(printer.get(), stream), PRT_OK);
  // The next write delivers 37 bytes and then reports a timeout, which leaves 63 in the helper.
  ASSERT_EQ(zolt_io_memory_fail_write_partway(device(), 1, 37, PRT_ERR_IO_WRITE_TIMEOUT), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_EQ(zolt::test::data_of(printer->helper), bytes(stream.begin() + 37, stream.end()));
  // A second partial failure trims again.
  ASSERT_EQ(zolt_io_memory_fail_write_partway(device(), 1, 3, PRT_ERR_IO_WRITE_FAILED), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_WRITE_FAILED);
  EXPECT_EQ(zolt::test::data_of(printer->helper), bytes(stream.begin() + 40, stream.end()));
  // The feed adds its own three bytes behind the 60 and sends everything together. 1B 64 01 is ESC
  // d with one line.
  EXPECT_EQ(zolt_printer_feed_line(printer.get(), 1), PRT_OK);
  bytes expected = stream;
  expected.insert(expected.end(), {0x1B, 0x64, 0x01});
  EXPECT_EQ(zolt::test::to_hex(written(device())), zolt::test::to_hex(expected)) << "every byte once, in order";
  EXPECT_EQ(printer->helper->data_length, 0u);

  ASSERT_EQ(add_bytes(printer.get(), hex("41 42")), PRT_OK);
  // Both bytes go out before the error. The caller still gets the error, but keeping the bytes
  // would print them twice.
  ASSERT_EQ(zolt_io_memory_fail_write_partway(device(), 1, 2, PRT_ERR_IO_WRITE_TIMEOUT), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_EQ(printer->helper->data_length, 0u) << "all delivered though the write failed";
}

TEST_F(PrinterObject, UnknownModelGivesAPrinterThatAcceptsNoCommand) {
  printer_ptr printer = make_printer(0x7FFF0000u);
  ASSERT_NE(printer, nullptr);
  // With no command class and no capabilities the helper has nothing to build commands from, yet
  // the printer itself is created and its port opens.
  EXPECT_EQ(printer->helper->command_class, 0u);
  EXPECT_EQ(printer->helper->capabilities, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  // The port is open, so this refusal comes from the model and not from the port check.
  EXPECT_EQ(zolt_printer_feed_line(printer.get(), 1), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_printer_initialize(printer.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(printer->helper->data_length, 0u);
  EXPECT_EQ(counts(device()).writes, 0u) << "nothing is sent after a refused command";
  // Raw bytes are no command: they still go out.
  ASSERT_EQ(add_bytes(printer.get(), hex("1B 40")), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_OK);
  EXPECT_EQ(written(device()), hex("1B 40"));
}

TEST_F(PrinterObject, WidePortDescriptions) {
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  // Widens the name one char at a time, which is correct only because test names are plain ASCII.
  const std::u16string wide = u"memory:" + std::u16string(device(), device() + std::strlen(device()));
  ASSERT_EQ(zolt_printer_port_open_wchar(printer.get(), wide.c_str()), PRT_OK);
  EXPECT_EQ(printer->port_open, 1);
  EXPECT_EQ(counts(device()).open_ports, 1u);

  // 255 narrow bytes still fit (the IO library then judges the name).
  const std::u16string longest = u"memory:" + std::u16string(248, u'n');
  EXPECT_EQ(zolt_printer_port_open_wchar(printer.get(), longest.c_str()), PRT_OK);
  // TearDown knows only device() and other(), so a device opened under another name is removed
  // here.
  zolt_io_memory_remove(std::string(248, 'n').c_str());

  // Opens a valid port again, so that the refused description below has one to lose.
  ASSERT_EQ(zolt_printer_port_open_wchar(printer.get(), wide.c_str()), PRT_OK);
  // One character more than the longest that fits: 7 + 249 = 256.
  const std::u16string too_long = u"memory:" + std::u16string(249, u'n');
  EXPECT_EQ(zolt_printer_port_open_wchar(printer.get(), too_long.c_str()), PRT_ERR_PARAM);
  EXPECT_EQ(printer->port, nullptr) << "the previous port is already gone";
  EXPECT_EQ(printer->port_open, 0);
  EXPECT_EQ(counts(device()).ports, 0u);
  // The port was destroyed when the new open began, not closed, just as with a second narrow open.
  EXPECT_EQ(counts(device()).closes, 0u);

  // A description that does not convert exactly names no port, not even the one its '?' would.
  const std::string decoy = std::string(device()) + "?";
  ASSERT_EQ(zolt_io_memory_reset(decoy.c_str()), PRT_OK);
  // Half of a surrogate pair at the end, which has no narrow form.
  const std::u16string lone = wide + char16_t{0xD800};
  EXPECT_EQ(zolt_printer_port_open_wchar(printer.get(), lone.c_str()), PRT_ERR_PARAM);
  EXPECT_EQ(printer->port, nullptr);
  EXPECT_EQ(counts(decoy.c_str()).ports, 0u);
  zolt_io_memory_remove(decoy.c_str());

  const zolt_wchar empty[] = {0};
  EXPECT_EQ(zolt_printer_port_open_wchar(printer.get(), empty), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_port_open_wchar(printer.get(), nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_flush(printer.get()), PRT_ERR_IO_NOT_OPEN);
}

// A narrow image path with a byte that is no character of the code set fails its conversion; it
// does not become U+FFFD and open the file that name would give.
TEST_F(PrinterObject, NarrowImagePathThatDoesNotConvertExactlyOpensNothing) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zolt-narrow-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const bytes picture = zolt::test::bmp_picture({"#."});
  // The name holds EF BF BD, the UTF-8 form of U+FFFD, so a conversion that replaced the bad byte
  // would find a valid picture. The literal is split before the b because a hex escape would take
  // it as another digit.
  std::ofstream(folder / "a\xEF\xBF\xBD" "b.bmp", std::ios::binary)
      .write(reinterpret_cast<const char *>(picture.data()), static_cast<std::streamsize>(picture.size()));
  printer_ptr printer = make_printer();
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer.get(), description(device()).c_str()), PRT_OK);
  // Copied into a string, because later calls of setlocale may overwrite the text it returned.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  for (const char *locale : {"C", "C.UTF-8"}) {
    // A locale the system does not have is skipped rather than counted as a failure.
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    const std::string path = (folder / "a\xFF" "b.bmp").string();  // no character in CP936 nor UTF-8
    // The error of the conversion comes back as the plain errno value and not as one of the PRT
    // codes.
    EXPECT_EQ(zolt_printer_print_image(printer.get(), path.c_str(), 0), EILSEQ);
    EXPECT_EQ(printer->helper->data_length, 0u);
  }
  // The locale belongs to the whole process, so the tests that follow would otherwise run under
  // the last one set.
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_TRUE(written(device()).empty());
  std::filesystem::remove_all(folder);
}

TEST_F(PrinterObject, DestroyReleasesAnOpenPortWithoutClosingIt) {
  // A raw pointer, since the test checks the result of destroy itself and looks at the counters
  // afterwards; a printer_ptr would destroy it a second time.
  zolt_printer *printer = zolt_printer_creator(receipt_model);
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer, description(device()).c_str()), PRT_OK);
  // Leaves unsent bytes in the helper, so that destroy has a filled buffer to release along with
  // the open port.
  ASSERT_EQ(add_bytes(printer, hex("01 02")), PRT_OK);
  EXPECT_EQ(zolt_printer_destroy(printer), PRT_OK);
  const zolt_io_memory_counts seen = counts(device());
  EXPECT_EQ(seen.ports, 0u);
  EXPECT_EQ(seen.open_ports, 0u);
  EXPECT_EQ(seen.closes, 0u);
  EXPECT_EQ(zolt_mem_live_blocks(), blocks_);
}

TEST_F(PrinterObject, OutOfMemoryInTheCreatorGivesNoneAndLeaksNothing) {
  bool made = false;
  // Lets the first allocation fail, then the second, and so on until the creator needs fewer than
  // nth and succeeds. The bound ends the loop if that does not happen.
  for (uint64_t nth = 1; nth < 20 && !made; ++nth) {
    zolt_mem_fail_nth(nth);
    zolt_printer *printer = zolt_printer_creator(receipt_model);
    // Read before the injection is switched off in the next line, so that it reports on the
    // creator's call.
    const bool injected = zolt_mem_failure_injected();
    // Switched off at once, so that nothing after the creator can run into the planned failure.
    zolt_mem_fail_nth(0);
    if (printer != nullptr) {
      EXPECT_FALSE(injected);
      made = true;
      zolt_printer_destroy(printer);
    } else {
      EXPECT_TRUE(injected);
      // The creator can only return null, so the reason has to be read from the last error.
      EXPECT_EQ(zolt_printer_last_error(), PRT_ERR_NO_MEMORY) << "allocation " << nth;
    }
    // Checked in each round, so a leak is reported with the allocation whose failure caused it.
    EXPECT_EQ(zolt_mem_live_blocks(), blocks_) << "allocation " << nth;
  }
  // Without this the test would also pass if the creator failed in all rounds.
  EXPECT_TRUE(made);
}

}  // namespace
