// Status back and job confirmation through the public API over real loopback TCP to the virtual
// printer: a receipt confirmed; paper that runs out part-way, reported at once and, after the
// refill, the job finished with every line once; status packets that never reach a reply or
// PrtDirectIO; a silent printer; a stale response.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/io_port.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

using namespace std::chrono_literals;

constexpr int64_t slack_ms = 1500;

// A K1001-A handle with status back on, connected to `printer`.
PRT_HANDLE connect(zolt::test::served_printer &printer, bool status_back = true) {
  PRT_HANDLE handle = nullptr;
  EXPECT_EQ(PrtPrinterCreatorA(&handle, "K1001-A"), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(handle, (printer.description() + "?timeout=500").c_str()), PRT_OK);
  if (status_back) {
    EXPECT_EQ(PrtEnableStatusBack(handle, ZOLT_STATUS_BACK_ALL), PRT_OK);
  }
  return handle;
}

int32_t print_lines(PRT_HANDLE handle, int count) {
  for (int i = 1; i <= count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "LINE %02d\n", i);
    const int32_t result = PrtPrintTextA(handle, text, 0, 0, 0);
    if (result != PRT_OK) return result;
  }
  return PrtCutPaper(handle, ZOLT_CUT_FULL, 0);
}

// The next state that differs from the ones already given, within the timeout.
zolt_printer_state next_change(PRT_HANDLE handle) {
  zolt_printer_state state{};
  EXPECT_EQ(PrtGetStatus(handle, 2000, &state), PRT_OK);
  EXPECT_EQ(state.changed, 1);
  return state;
}

TEST(StatusBackE2e, AReceiptIsConfirmedOnceItIsPrinted) {
  zolt::test::served_printer printer({.speed_mm_per_second = 200});
  PRT_HANDLE handle = connect(printer);
  ASSERT_EQ(print_lines(handle, 8), PRT_OK);
  zolt::test::stopwatch watch;
  EXPECT_EQ(PrtConfirmJob(handle, 10000), PRT_OK);
  EXPECT_GE(watch.elapsed_ms(), 100) << "8 lines at 200 mm/s take the printer about 150 ms";
  EXPECT_EQ(printer.receipts().size(), 1u) << "confirmed: the receipt is out";
  zolt_printer_state state = next_change(handle);
  EXPECT_EQ(state.online, 1);
  EXPECT_EQ(state.paper_end, 0);
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
}

// The job runs out of paper part-way: the confirmation says so as soon as the status packet comes.
// After the refill the printer prints what it held and a second confirmation succeeds (the first
// one's response, now stale, is passed over); the picture is the one an endless roll gives.
TEST(StatusBackE2e, PaperEndPartWayThenARefillFinishesTheJob) {
  zolt::test::served_printer printer({.paper_lines = 5});
  PRT_HANDLE handle = connect(printer);
  EXPECT_EQ(next_change(handle).paper_end, 0);
  ASSERT_EQ(print_lines(handle, 12), PRT_OK);
  zolt_printer_state state{};
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt_printer_confirm(handle, 10000, &state), PRT_ERR_JOB_PAPER_END);
  EXPECT_LT(watch.elapsed_ms(), 100 + slack_ms) << "printing takes no time: the paper ends at once";
  EXPECT_EQ(state.paper_end, 1);
  EXPECT_TRUE(printer.receipts().empty());
  EXPECT_EQ(next_change(handle).paper_end, 1);

  printer.refill();
  EXPECT_EQ(next_change(handle).paper_end, 0);
  EXPECT_EQ(PrtConfirmJob(handle, 10000), PRT_OK);
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});

  zolt::test::served_printer endless;
  PRT_HANDLE whole = connect(endless, false);
  ASSERT_EQ(print_lines(whole, 12), PRT_OK);
  EXPECT_EQ(PrtConfirmJob(whole, 10000), PRT_OK);
  PrtPrinterDestroy(whole);
  ASSERT_TRUE(endless.wait_for_streams(1));
  const auto held = printer.receipts();
  const auto uninterrupted = endless.receipts();
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(uninterrupted.size(), 1u);
  EXPECT_EQ(held[0].picture.height(), uninterrupted[0].picture.height());
  EXPECT_TRUE(held[0].picture == uninterrupted[0].picture) << "every line once";
}

// Status packets before and after the replies update the state and never reach the replies or
// the caller's own reads.
TEST(StatusBackE2e, PacketsNeverReachRepliesNorDirectIo) {
  zolt::test::served_printer printer;
  PRT_HANDLE handle = connect(printer);
  int32_t values[3] = {};
  ASSERT_EQ(PrtGetPrinterVersion(handle, values, 2), PRT_OK);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{1, 0, 0}));

  zolt::vprinter::conditions cover;
  cover.cover_open = true;
  printer.set_status(cover);  // a packet now, between the replies
  const uint8_t requests[] = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02};
  uint8_t reply[8] = {};
  uint32_t length = 0;
  std::vector<uint8_t> got;
  ASSERT_EQ(PrtDirectIO(handle, requests, sizeof requests, reply, sizeof reply, &length), PRT_OK);
  got.insert(got.end(), reply, reply + length);
  while (got.size() < 2 && PrtDirectIO(handle, nullptr, 0, reply, sizeof reply, &length) == PRT_OK) {
    got.insert(got.end(), reply, reply + length);
  }
  EXPECT_EQ(zolt::test::to_hex(got.data(), got.size()), "12 16") << "the answers, in order, without the packet";
  ASSERT_EQ(PrtGetPrinterVersion(handle, values, 2), PRT_OK);
  EXPECT_EQ(values[0], 1);

  EXPECT_EQ(next_change(handle).cover_open, 0) << "the packet sent when status back was enabled";
  EXPECT_EQ(next_change(handle).cover_open, 1);
  PrtPrinterDestroy(handle);
}

TEST(StatusBackE2e, ASilentPrinterGivesTheTimeoutWithinTheTimeout) {
  zolt::test::served_printer printer({.silent = true});
  PRT_HANDLE handle = connect(printer, false);
  ASSERT_EQ(print_lines(handle, 2), PRT_OK);
  zolt::test::stopwatch watch;
  EXPECT_EQ(PrtConfirmJob(handle, 400), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(watch.elapsed_ms(), 400);
  EXPECT_LT(watch.elapsed_ms(), 400 + slack_ms);
  PrtPrinterDestroy(handle);
}

// A response with another ID (here to a request the caller sent itself) is passed over.
TEST(StatusBackE2e, AStaleResponseWithAnotherIdIsIgnored) {
  zolt::test::served_printer printer({.speed_mm_per_second = 400});
  PRT_HANDLE handle = connect(printer, false);
  ASSERT_EQ(print_lines(handle, 4), PRT_OK);
  const uint8_t other_id[] = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, '!', '!', '!', '!'};
  ASSERT_EQ(PrtDirectIO(handle, other_id, sizeof other_id, nullptr, 0, nullptr), PRT_OK);
  EXPECT_EQ(PrtConfirmJob(handle, 5000), PRT_OK);
  EXPECT_EQ(PrtConfirmJob(handle, 5000), PRT_OK) << "and again, with a fresh ID";
  PrtPrinterDestroy(handle);
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "process-ID response request").size(), 3u);
}

}  // namespace
