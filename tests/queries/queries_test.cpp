// State, version and drawer queries and the raw pass-through, against a scripted TCP peer.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/queries.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/connected_printer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::connected_printer;
using zolt::test::hex;

// Checks what the queries send and how they read the answers, with a scripted peer at the other
// end of the connection. A test first scripts the peer, either with reply_to for an answer to a
// given request or with send for bytes that come unasked, then runs the query and compares its
// result, its outputs and the bytes the peer received. Each reply piece carries a delay, which is
// how late and split answers are made. The model id given to connected_printer decides which probe
// or version request is used.
struct four_request_case {
  const char *name;
  uint8_t replies[4];
  uint32_t status;
};

class FourRequestProbe : public testing::TestWithParam<four_request_case> {};

TEST_P(FourRequestProbe, ReportsOneBit) {
  connected_printer k(0x1001);  // class flags 0x201
  const four_request_case &c = GetParam();
  // Request n is answered by replies[n - 1]; the script has to be in place before the query runs.
  for (uint8_t n = 1; n <= 4; ++n) k.peer.reply_to({0x10, 0x04, n}, {{{c.replies[n - 1]}, 0}});
  // A non-zero start value shows that the query overwrites the word, even when there is nothing to
  // report.
  uint32_t status = 0xFFFF;
  ASSERT_EQ(PrtCheckPrinterState(k.printer, &status), PRT_OK);
  EXPECT_EQ(status, c.status);
  // The four requests go out in order whatever the earlier answers say; the cover case already has
  // its result in the second reply.
  EXPECT_TRUE(zolt::test::same_stream(k.received(12), hex("10 04 01 10 04 02 10 04 03 10 04 04")));
}

// 0x12 is the answer with nothing to report. 0x16 adds 0x04 (cover open), 0x1A adds 0x08
// (offline), 0x1E adds 0x0C (near end) and 0x72 adds 0x60 (paper end). When two conditions come
// together one bit is reported: cover open wins over paper end, and offline over near end.
INSTANTIATE_TEST_SUITE_P(
    States, FourRequestProbe,
    testing::Values(four_request_case{"CoverOpenBeforePaperEnd", {0x12, 0x16, 0x12, 0x72}, PRT_STATUS_COVER_OPEN},
                    four_request_case{"OfflineBeforeNearEnd", {0x1A, 0x12, 0x12, 0x1E}, PRT_STATUS_OFFLINE},
                    four_request_case{"NearEndAlone", {0x12, 0x12, 0x12, 0x1E}, PRT_STATUS_PAPER_NEAR_END},
                    four_request_case{"AllWell", {0x12, 0x12, 0x12, 0x12}, 0}),
    [](const testing::TestParamInfo<four_request_case> &param_info) { return std::string(param_info.param.name); });

TEST(CheckPrinterState, OneRequestProbeReportsOnlyOffline) {
  connected_printer board(0x1541);  // class flags 0x1101
  // 0x1A is 0x12 with the offline bit 0x08 added.
  board.peer.reply_to(hex("10 04 01"), {{hex("1A"), 0}});
  uint32_t status = 0;
  ASSERT_EQ(zolt_printer_check_printer_state(board.printer, &status), PRT_OK);
  EXPECT_EQ(status, PRT_STATUS_OFFLINE);
  EXPECT_TRUE(zolt::test::same_stream(board.received(3), hex("10 04 01")));
}

TEST(CheckPrinterState, PaperSensorProbeReportsPaperEnd) {
  connected_printer k(0x1011);  // class flags 0x401
  // 0x0D also has bits 2 and 3 set, and they must add nothing to the status.
  k.peer.reply_to(hex("1B 76"), {{hex("0D"), 0}});  // bit 0: paper end
  uint32_t status = 0;
  ASSERT_EQ(zolt_printer_check_printer_state(k.printer, &status), PRT_OK);
  EXPECT_EQ(status, PRT_STATUS_PAPER_END);
  EXPECT_TRUE(zolt::test::same_stream(k.received(2), hex("1B 76")));
}

TEST(CheckPrinterState, ModelWithoutProbeSendsNothing) {
  connected_printer label(0x3001);
  // The word must be cleared although no probe runs, so it starts with bits set.
  uint32_t status = 0xFF;
  ASSERT_EQ(zolt_printer_check_printer_state(label.printer, &status), PRT_OK);
  EXPECT_EQ(status, 0u);
  // A marker sent afterwards arrives first: nothing went out before it.
  const bytes marker = hex("AA");
  ASSERT_EQ(zolt_printer_directio(label.printer, marker.data(), 1, nullptr, 0, nullptr), PRT_OK);
  EXPECT_EQ(label.received(1), marker);
}

TEST(CheckPrinterState, FailedProbesSetQueryFailed) {
  connected_printer board(0x1541);
  uint32_t status = 0;
  // No answer has been scripted yet, so the probe runs into its timeout.
  EXPECT_EQ(zolt_printer_check_printer_state(board.printer, &status), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(status, PRT_STATUS_QUERY_FAILED);

  // 0x1B also carries the offline bit 0x08, but a malformed reply must not be read as a state: the
  // outcome is a parameter error and QUERY_FAILED, not OFFLINE.
  board.peer.reply_to(hex("10 04 01"), {{hex("1B"), 0}});  // bit 0 set: not a real-time reply
  status = 0;
  EXPECT_EQ(zolt_printer_check_printer_state(board.printer, &status), PRT_ERR_PARAM);
  EXPECT_EQ(status, PRT_STATUS_QUERY_FAILED);
}

// QUERY_FAILED is kept for a probe that was tried and failed. Without a handle or an open port
// nothing is probed, so the word is 0 and the return code alone tells of the failure.
TEST(CheckPrinterState, HandleAndPortFailuresClearTheWordOnly) {
  uint32_t status = 0xFF;
  EXPECT_EQ(PrtCheckPrinterState(nullptr, &status), PRT_ERR_HANDLE);
  EXPECT_EQ(status, 0u);
  zolt_printer *closed = zolt_printer_creator(0x1001);
  status = 0xFF;
  EXPECT_EQ(zolt_printer_check_printer_state(closed, &status), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(status, 0u);
  zolt_printer_destroy(closed);
}

TEST(PrinterVersion, ReplyInPiecesIsAssembled) {
  connected_printer k(0x1001);
  // The pieces join to "_10.20.30 x" and a zero byte. The numbers between the underscore and the
  // space become the three values, and the text after the space is ignored.
  k.peer.reply_to(hex("1D 49 41"), {{{'_', '1', '0', '.'}, 0}, {{'2', '0', '.', '3'}, 30}, {{'0', ' ', 'x', 0}, 30}});
  int32_t values[3] = {};
  ASSERT_EQ(PrtGetPrinterVersion(k.printer, values, 3), PRT_OK);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_TRUE(zolt::test::same_stream(k.received(3), hex("1D 49 41")));
}

TEST(PrinterVersion, TerminatorAfterTheEleventhPollTimesOut) {
  connected_printer k(0x1001);
  // The version text is there at once, but a reply counts as whole only with its zero byte, which
  // comes after the polling has ended. The values must then stay as the caller left them.
  k.peer.reply_to(hex("1D 49 41"), {{{'_', '1', '.', '2', '.', '3', ' '}, 0}, {{0}, 600}});
  int32_t values[3] = {-7, -7, -7};
  EXPECT_EQ(zolt_printer_get_printer_version(k.printer, values, 3), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(values[0], -7);
}

TEST(PrinterVersion, LabelModelReadsTheVersionBytes) {
  connected_printer label(0x3001);
  const bytes request = {'Z', 'Z', 'Z', 'G', 'E', 'T', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};
  label.peer.reply_to(request, {{hex("02 07 09 00"), 0}});
  int32_t values[3] = {};
  // The first three reply bytes are the values as they stand. Three are stored although 2 is
  // passed, so the array needs room for three.
  ASSERT_EQ(zolt_printer_get_printer_version(label.printer, values, 2), PRT_OK);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{2, 7, 9}));
  EXPECT_EQ(label.received(13), request);
}

TEST(ReadReply, KeepsAndCountsWhatCameWithoutTerminator) {
  connected_printer k(0x1001);
  k.peer.send({{{'_', '1', '.', '2'}, 0}, {{0}, 600}});  // the terminator comes too late
  uint8_t buffer[32] = {};
  uint32_t stored = 99;
  // A leading byte of 0 means there is none to wait for, so storing starts with the first byte
  // received.
  EXPECT_EQ(zolt_printer_read_reply(k.printer, buffer, 0, 32, 0, 0x00, &stored), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(stored, 4u);
  EXPECT_EQ(bytes(buffer, buffer + 5), bytes({'_', '1', '.', '2', 0}));
}

TEST(ReadReply, LeadingByteBeginAndRoom) {
  connected_printer k(0x1001);
  // Noise before the leading byte, then the reply; the leading byte itself is not stored.
  k.peer.send({{{'x', 'y', '7', 'a', 'b'}, 0}, {{'c', 0x1F, 'z'}, 30}});
  uint8_t buffer[16] = {};
  // The filler shows which bytes are written: storing starts at index 2 and ends with the
  // terminator, which is stored and counted, so 'z' is left out.
  std::memset(buffer, 0xEE, sizeof buffer);
  uint32_t stored = 0;
  ASSERT_EQ(zolt_printer_read_reply(k.printer, buffer, 2, 16, '7', 0x1F, &stored), PRT_OK);
  EXPECT_EQ(stored, 4u);
  EXPECT_EQ(bytes(buffer, buffer + 7), bytes({0xEE, 0xEE, 'a', 'b', 'c', 0x1F, 0xEE}));

  // A room of 3: the rest of the reply, its terminator included, is dropped.
  k.peer.send({{{'1', '2', '3', '4', '5', 0}, 0}});
  uint8_t small[8] = {};
  // The room runs from index 1 up to 4, which is 4 - 1 = 3 bytes. The reply is cut to "123", and
  // as its terminator did not fit, the result is a timeout and not success.
  EXPECT_EQ(zolt_printer_read_reply(k.printer, small, 1, 4, 0, 0x00, &stored), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(stored, 3u);
  EXPECT_EQ(bytes(small, small + 8), bytes({0, '1', '2', '3', 0, 0, 0, 0}));
}

TEST(ReadReply, ScratchWithoutMemory) {
  connected_printer k(0x1001);
  // A large room needs an allocated scratch buffer.
  std::vector<uint8_t> buffer(4096);
  uint32_t stored = 5;
  // Makes the first allocation from here on fail. It is armed after the printer is connected, so
  // that the setup does not use up the failure; 0 switches it off again.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_printer_read_reply(k.printer, buffer.data(), 0, 4096, 0, 0x00, &stored), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(stored, 0u);
}

// The library's own replies need no allocation once their request has gone out, so a lack of memory
// never leaves an answer unread for the next query to take.
TEST(ReadReply, QueriesAllocateNothingAfterSending) {
  connected_printer k(0x1001);
  k.peer.reply_to(hex("1D 49 41"), {{{'_', '1', '.', '2', '.', '3', ' ', 0}, 0}});
  int32_t values[3] = {};
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_printer_get_printer_version(k.printer, values, 2), PRT_OK);
  // Success alone would not prove the point: this shows that no allocation was even tried while
  // the failure was armed.
  EXPECT_FALSE(zolt_mem_failure_injected());
  zolt_mem_fail_nth(0);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{1, 2, 3}));
}

struct drawer_case {
  const char *name;
  uint8_t reply;
  uint32_t state;
};

class DrawerState : public testing::TestWithParam<drawer_case> {};

// The whole reply byte is compared with 1, not just its lowest bit: 0x03 has that bit set and
// still gives 0.
TEST_P(DrawerState, OneOnlyForExactlyOne) {
  connected_printer k(0x1001);
  k.peer.reply_to(hex("1D 72 02"), {{{GetParam().reply}, 0}});
  uint32_t state = 77;
  ASSERT_EQ(zolt_printer_get_drawer_state(k.printer, &state), PRT_OK);
  EXPECT_EQ(state, GetParam().state);
  EXPECT_TRUE(zolt::test::same_stream(k.received(3), hex("1D 72 02")));
}

INSTANTIATE_TEST_SUITE_P(Replies, DrawerState,
                         testing::Values(drawer_case{"Open", 0x01, 1}, drawer_case{"OtherBitsSet", 0x03, 0}),
                         [](const testing::TestParamInfo<drawer_case> &param_info) { return std::string(param_info.param.name); });

TEST(DrawerState, MissingOutputSendsNothing) {
  connected_printer k(0x1001);
  EXPECT_EQ(zolt_printer_get_drawer_state(k.printer, nullptr), PRT_ERR_PARAM);
  // The missing output is found before the request is built, so the helper holds no leftover bytes
  // for a later send.
  EXPECT_EQ(k.printer->helper->data_length, 0u);
  // With both arguments missing, the handle is checked first.
  EXPECT_EQ(zolt_printer_get_drawer_state(nullptr, nullptr), PRT_ERR_HANDLE);
}

// The order of checks matters to callers: with nothing to write or read the call succeeds even
// without a handle, then the handle is checked, then the port.
TEST(DirectIO, NothingToDoSucceedsBeforeAnyCheck) {
  EXPECT_EQ(PrtDirectIO(nullptr, nullptr, 0, nullptr, 0, nullptr), PRT_OK);
  const uint8_t byte = 1;
  EXPECT_EQ(PrtDirectIO(nullptr, &byte, 1, nullptr, 0, nullptr), PRT_ERR_HANDLE);
  zolt_printer *closed = zolt_printer_creator(0x1001);
  uint8_t reply[4];
  uint32_t got = 0;
  EXPECT_EQ(PrtDirectIO(closed, nullptr, 0, reply, 4, &got), PRT_ERR_IO_NOT_OPEN);
  zolt_printer_destroy(closed);
}

TEST(DirectIO, ReadsWithoutSendingWhenOnlyASizeIsGiven) {
  connected_printer k(0x1001);
  k.peer.send({{hex("41 42"), 0}});
  uint8_t reply[8] = {};
  uint32_t got = 0;
  ASSERT_EQ(PrtDirectIO(k.printer, nullptr, 0, reply, sizeof reply, &got), PRT_OK);
  // The two bytes may arrive in one read or two; this read returns what is there.
  ASSERT_GE(got, 1u);
  EXPECT_EQ(reply[0], 0x41);
  EXPECT_TRUE(k.peer.received().empty());
}

TEST(DirectIO, WritesStraightToThePortAndLeavesTheHelperAlone) {
  connected_printer k(0x1001);
  const bytes waiting = hex("1B 40");
  // These two bytes wait in the helper and must neither go out ahead of the request nor be lost,
  // which the comparisons below check on both sides.
  ASSERT_EQ(zolt_helper_add_binary_data(k.printer->helper, waiting.data(), 0, 2), PRT_OK);
  k.peer.reply_to(hex("10 04 01"), {{hex("12"), 0}});
  const bytes request = hex("10 04 01");
  uint8_t reply[4] = {};
  uint32_t got = 9;
  ASSERT_EQ(zolt_printer_directio(k.printer, request.data(), 3, reply, sizeof reply, &got), PRT_OK);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(reply[0], 0x12);
  EXPECT_EQ(zolt::test::data_of(k.printer->helper), waiting);
  EXPECT_EQ(k.received(3), request);

  // A size without its buffer is refused, for the reply as well as for the data to send.
  EXPECT_EQ(zolt_printer_directio(k.printer, request.data(), 3, nullptr, 4, &got), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_directio(k.printer, nullptr, 3, nullptr, 0, nullptr), PRT_ERR_PARAM);
}

}  // namespace
