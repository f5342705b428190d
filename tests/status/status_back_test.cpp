// Status back, the stream reader and job confirmation at the printer level: memory ports for
// replies cut at every byte, scripted TCP peers for late answers and for echoed process IDs.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "symbols/two_qr_layout.h"
#include "support/bytes.h"
#include "support/connected_printer.h"
#include "support/io_port.h"
#include "support/loopback_peer.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_status.h"

namespace {

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;

// Time a loaded machine (and the sanitizers) may add to a bound.
constexpr int64_t slack_ms = 1500;

// The left side is taken by value, so the call grows its own copy and the caller's operand stays
// as it was.
bytes operator+(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A printer on a memory device named after the test.
class StatusBack : public testing::Test {
 protected:
  // Model 0x1001 is the default; a test that needs another model, or a fresh device for each pass
  // of a loop, calls open again.
  void SetUp() override { open(0x1001); }
  // The printer goes first because its port is open on the device that is removed after it.
  void TearDown() override {
    zolt_printer_destroy(printer);
    zolt_io_memory_remove(device());
  }
  // May be called repeatedly within one test: the old printer is destroyed before the device of
  // the same name is reset, so packets and bytes of an earlier pass do not count in the next. A
  // failed ASSERT leaves just this helper, not the calling test.
  void open(uint32_t model) {
    if (printer != nullptr) zolt_printer_destroy(printer);
    device_ = std::string("status-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(zolt_io_memory_reset(device()), PRT_OK);
    printer = zolt_printer_creator(model);
    ASSERT_NE(printer, nullptr);
    // The name after "memory:" must be the one reset above, since replies, counters and written
    // bytes are all looked up by it.
    ASSERT_EQ(zolt_printer_port_open(printer, ("memory:" + device_ + "?timeout=300").c_str()), PRT_OK);
  }
  const char *device() const { return device_.c_str(); }
  bytes written() const { return zolt::test::memory_written(device_); }
  uint32_t writes() const {
    zolt_io_memory_counts counts{};
    zolt_io_memory_counters(device(), &counts);
    return counts.writes;
  }
  // The stream as pieces cut at the given offsets, readable after the next write (the request).
  void answer_next_write(const bytes &stream, const std::vector<size_t> &cuts) {
    size_t at = 0;
    std::vector<size_t> ends = cuts;
    // The end of the stream closes the last piece, so an empty list of cuts gives one whole piece.
    // Cuts must ascend and stay within the stream, because end - at is unsigned: cuts {1, 3} of a
    // 4-byte stream give pieces of 1, 2 and 1 bytes.
    ends.push_back(stream.size());
    for (size_t end : ends) {
      // The write count is read when the reply is queued. With one write made so far the piece is
      // due at count 2, so it cannot be read before the request has gone out.
      ASSERT_EQ(zolt_io_memory_add_reply(device(), stream.data() + at, static_cast<uint32_t>(end - at), writes() + 1, 0),
                PRT_OK);
      at = end;
    }
  }
  // Offsets 0 and size() are left out, since they would make empty pieces. A 4-byte stream gives
  // {1, 2, 3}, which is four pieces of one byte.
  static std::vector<size_t> every_byte(const bytes &stream) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i < stream.size(); ++i) cuts.push_back(i);
    return cuts;
  }
  // The status packets given since the last call, oldest first.
  std::vector<zolt_printer_state> states() {
    // Each call hands over one packet, and the loop ends when the printer repeats its latest state
    // with changed at 0 or returns an error. Reading uses up the packets, so a second call gives
    // just those that came in between.
    std::vector<zolt_printer_state> out;
    zolt_printer_state state{};
    while (zolt_printer_status(printer, 0, &state) == PRT_OK && state.changed == 1) out.push_back(state);
    return out;
  }

  // Owned by the fixture. It is null until the first open, which is how open knows that there is
  // nothing to destroy.
  zolt_printer *printer = nullptr;

 private:
  // Holds the bare name without the "memory:" prefix; device() returns a pointer into it, valid
  // until the next open assigns the name again.
  std::string device_;
};

TEST_F(StatusBack, EnablingSendsTheCommandAndEachPacketIsGivenInOrder) {
  zolt_printer_state state{};
  // Status back that is off has its own error, distinct from the timeout below, which means that
  // it is on but no packet has arrived yet.
  EXPECT_EQ(zolt_printer_status(printer, 0, &state), PRT_ERR_STATUS_BACK_OFF);
  ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
  EXPECT_EQ(zolt::test::to_hex(written()), "1D 61 4F");
  EXPECT_EQ(zolt_printer_status(printer, 0, &state), PRT_ERR_IO_READ_TIMEOUT) << "no packet yet";

  // A write count of 0 makes the reply readable at once, without a request. These 8 bytes hold two
  // packets, which must still be given one per call.
  ASSERT_EQ(zolt_io_memory_add_reply(device(), hex("10 00 00 00 18 00 0C 00").data(), 8, 0, 0), PRT_OK);
  ASSERT_EQ(zolt_io_memory_add_reply(device(), hex("30 00 00 00").data(), 4, 0, 0), PRT_OK);
  ASSERT_EQ(zolt_printer_status(printer, 0, &state), PRT_OK);
  EXPECT_EQ(state.changed, 1);
  EXPECT_EQ(state.online, 1);
  EXPECT_EQ(state.paper_end, 0);
  // This is the number of the packet being given, not a total of those received: the history test
  // gets 5 here for its first state although 20 packets were sent.
  EXPECT_EQ(state.packets, 1u);
  ASSERT_EQ(zolt_printer_status(printer, 0, &state), PRT_OK);
  // The second packet is 18 00 0C 00: 08 in its first byte means off line, and 0C in its third
  // byte means paper end. The near-end bits, 03 in the third byte, are clear.
  EXPECT_EQ(state.online, 0);
  EXPECT_EQ(state.paper_end, 1);
  EXPECT_EQ(state.paper_near_end, 0);
  EXPECT_EQ(zolt::test::to_hex(state.raw, 4), "18 00 0C 00");
  ASSERT_EQ(zolt_printer_status(printer, 0, &state), PRT_OK);
  // The third packet starts with 30, whose bit 20 reports the open cover.
  EXPECT_EQ(state.cover_open, 1);
  EXPECT_EQ(state.packets, 3u);
  ASSERT_EQ(zolt_printer_status(printer, 0, &state), PRT_OK);
  EXPECT_EQ(state.changed, 0) << "nothing new: the latest again";
  EXPECT_EQ(state.cover_open, 1);

  // Off again: the command goes out and the state is no longer read.
  ASSERT_EQ(zolt_printer_enable_status_back(printer, 0x100), PRT_OK);
  EXPECT_EQ(zolt::test::to_hex(written()), "1D 61 4F 1D 61 00");
  EXPECT_EQ(zolt_printer_status(printer, 0, &state), PRT_ERR_STATUS_BACK_OFF);
}

TEST_F(StatusBack, StatusWaitsUpToItsTimeoutForAChange) {
  ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_PAPER), PRT_OK);
  // The count is writes() without the + 1, so it is already reached and the 120 ms delay alone
  // holds the packet back.
  ASSERT_EQ(zolt_io_memory_add_reply(device(), hex("10 00 03 00").data(), 4, writes(), 120), PRT_OK);
  zolt_printer_state state{};
  zolt::test::stopwatch change;
  ASSERT_EQ(zolt_printer_status(printer, 3000, &state), PRT_OK);
  // The bound lies 20 ms under the delay because the stopwatch starts after the reply was queued.
  EXPECT_GE(change.elapsed_ms(), 100);
  EXPECT_LT(change.elapsed_ms(), 100 + slack_ms);
  EXPECT_EQ(state.changed, 1);
  EXPECT_EQ(state.paper_near_end, 1);

  zolt::test::stopwatch quiet;
  // A quiet wait returns PRT_OK rather than a timeout here, since an earlier packet exists; the
  // state is repeated with changed at 0 after the full 150 ms.
  ASSERT_EQ(zolt_printer_status(printer, 150, &state), PRT_OK);
  EXPECT_GE(quiet.elapsed_ms(), 150);
  EXPECT_LT(quiet.elapsed_ms(), 150 + slack_ms);
  EXPECT_EQ(state.changed, 0);
  EXPECT_EQ(state.paper_near_end, 1);
}

TEST_F(StatusBack, TheHistoryKeepsTheLatestPackets) {
  ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
  bytes many;
  // The third byte carries the index, masked to its low four bits so that each group of four keeps
  // the form of a status packet. The last one, i = 19 or 0x13, becomes 03, which is checked at the
  // end.
  for (uint8_t i = 0; i < 20; ++i) many = many + bytes{0x10, 0x00, static_cast<uint8_t>(i & 0x0F), 0x00};
  ASSERT_EQ(zolt_io_memory_add_reply(device(), many.data(), static_cast<uint32_t>(many.size()), 0, 0), PRT_OK);
  const std::vector<zolt_printer_state> given = states();
  // No state is read while the 20 packets arrive, so the history overflows: packets 5 to 20
  // remain, 16 in number.
  ASSERT_EQ(given.size(), zolt::status_history);
  EXPECT_EQ(given.front().packets, 5u) << "the oldest four were pushed out";
  EXPECT_EQ(given.back().packets, 20u);
  EXPECT_EQ(given.back().raw[2], 0x03);
}

// Packets before, inside and after a reply, the whole cut at every byte and at each single place:
// the reply is intact and the packets all reach the state.
TEST_F(StatusBack, VersionReplyAmongPacketsCutAnywhere) {
  // Without its packets the reply reads "_1.2.3 " and a zero byte. The packet 18 00 0C 00 sits
  // inside it, after "_1.", and the others stand before and after.
  const bytes stream = hex("10 00 00 00 5F 31 2E 18 00 0C 00 32 2E 33 20 00 30 00 00 00");
  // The 20-byte stream is tried whole, byte by byte, and in two pieces at each of its 19 inner
  // offsets, which makes 21 passes.
  std::vector<std::vector<size_t>> splits = {{}, every_byte(stream)};
  for (size_t cut = 1; cut < stream.size(); ++cut) splits.push_back({cut});
  for (const std::vector<size_t> &cuts : splits) {
    SCOPED_TRACE(cuts.size() == 1 ? "cut at " + std::to_string(cuts[0]) : std::to_string(cuts.size()) + " cuts");
    open(0x1001);
    ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
    answer_next_write(stream, cuts);
    int32_t values[3] = {};
    ASSERT_EQ(zolt_printer_get_printer_version(printer, values, 2), PRT_OK);
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{1, 2, 3}));
    const std::vector<zolt_printer_state> seen = states();
    ASSERT_EQ(seen.size(), 3u);
    // States keep the order of arrival, so index 1 is the packet that was embedded in the reply
    // and index 2 the one behind it.
    EXPECT_EQ(seen[1].paper_end, 1);
    EXPECT_EQ(seen[2].cover_open, 1);
  }
}

TEST_F(StatusBack, QrSizeReplyAmongPacketsCutAtEveryByte) {
  // The packet 1C 00 00 00 falls between the digits "4" and "2" of the width, so the number comes
  // out as 42 only if the packet is lifted out and the reply joined again.
  const bytes stream = hex("10 00 0C 00 37 36 34 1C 00 00 00 32 1F 34 32 1F 32 00 10 00 00 00");
  for (const std::vector<size_t> &cuts : {std::vector<size_t>{}, every_byte(stream)}) {
    open(0x1001);
    ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
    answer_next_write(stream, cuts);
    int32_t width = 0;
    int32_t height = 0;
    const bytes data = {'A', 'B'};
    ASSERT_EQ(zolt_printer_measure_qr_code(printer, data.data(), 2, 3, &width, &height), PRT_OK);
    EXPECT_EQ(width, 42);
    // The reply gives 42 for both sizes; on this model the height is doubled, 42 * 2 = 84.
    EXPECT_EQ(height, 84) << "heights in half dots on this model";
    EXPECT_EQ(states().size(), 3u);
  }
}

TEST_F(StatusBack, StateAndDrawerRepliesAmongPackets) {
  open(0x1541);  // one real-time request
  ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
  // The reply is the single byte 1A between two packets; its bit 08 gives the off-line status.
  const bytes state_stream = hex("18 00 00 00 1A 10 00 00 00");
  answer_next_write(state_stream, every_byte(state_stream));
  uint32_t status = 0;
  ASSERT_EQ(zolt_printer_check_printer_state(printer, &status), PRT_OK);
  EXPECT_EQ(status, static_cast<uint32_t>(PRT_STATUS_OFFLINE));

  const bytes drawer_stream = hex("14 00 00 00 01 10 00 00 00");
  // The write count is taken anew here, so this stream waits for the drawer request and cannot be
  // read during the state check.
  answer_next_write(drawer_stream, every_byte(drawer_stream));
  uint32_t drawer = 0;
  ASSERT_EQ(zolt_printer_get_drawer_state(printer, &drawer), PRT_OK);
  EXPECT_EQ(drawer, 1u);
  const std::vector<zolt_printer_state> seen = states();
  ASSERT_EQ(seen.size(), 4u);
  // Indexes 0 and 1 came with the state check. Index 2 is the packet 14 00 00 00, whose bit 04
  // means that the drawer is open.
  EXPECT_EQ(seen[2].drawer_open, 1);
}

TEST_F(StatusBack, DirectIoGetsItsBytesInOrderWithoutThePackets) {
  ASSERT_EQ(zolt_printer_enable_status_back(printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
  // Two packets, 10 00 0C 00 and 30 00 00 00, lie between the caller's bytes 41, 92 and 12 5F 31.
  const bytes stream = hex("41 10 00 0C 00 92 30 00 00 00 12 5F 31");
  answer_next_write(stream, every_byte(stream));
  const bytes request = hex("1D 49 42");
  uint8_t reply[16] = {};
  uint32_t length = 0;
  bytes got;
  // This call sends the request and may return with part of the answer; the calls in the loop pass
  // no request and just read on.
  ASSERT_EQ(zolt_printer_directio(printer, request.data(), 3, reply, sizeof reply, &length), PRT_OK);
  got.insert(got.end(), reply, reply + length);
  // An unfinished reply ("5F 31") is the caller's too, once the printer has gone quiet.
  while (got.size() < 5 && zolt_printer_directio(printer, nullptr, 0, reply, sizeof reply, &length) == PRT_OK) {
    got.insert(got.end(), reply, reply + length);
  }
  EXPECT_EQ(zolt::test::to_hex(got), "41 92 12 5F 31");
  // Nothing is left for the caller, and the two packets were not handed out as data; they appear
  // as states instead.
  EXPECT_EQ(zolt_printer_directio(printer, nullptr, 0, reply, sizeof reply, &length), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(states().size(), 2u);
}

// Over real TCP: the reply with packets before, inside and after it, in two reads cut at every byte.
TEST(StatusBackOverTcp, VersionReplyWithPacketsCutAtEveryByte) {
  const bytes stream = hex("18 00 00 00 5F 32 2E 1C 00 0C 00 34 2E 36 20 00 10 00 03 00");
  // One connection serves all the cuts, unlike the memory test, so the reader's packet count keeps
  // growing and the expected total is carried along.
  zolt::test::connected_printer k(0x1001);
  ASSERT_EQ(zolt_printer_enable_status_back(k.printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
  uint32_t packets = 0;
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // The rule of the previous cut matches the same request, so it must go before the new one is
    // added.
    k.peer.clear_rules();
    k.peer.reply_to(hex("1D 49 41"), {{bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), 0},
                                      {bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end()), 25}});
    int32_t values[3] = {};
    ASSERT_EQ(zolt_printer_get_printer_version(k.printer, values, 2), PRT_OK);
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{2, 4, 6}));
    // The last packet may still be on its way when the reply is complete.
    packets += 3;
    zolt_printer_state state{};
    // Waits up to 20 times 50 ms for the last packet. The calls return PRT_OK even when nothing
    // new comes, because packets were already seen on this connection.
    for (int wait = 0; wait < 20 && k.printer->reader.packets < packets; ++wait) {
      ASSERT_EQ(zolt_printer_status(k.printer, 50, &state), PRT_OK);
    }
    EXPECT_EQ(k.printer->reader.packets, packets);
  }
}

// A late answer is not taken for the next question. Without status back, whatever waits is dropped
// before the request; with it, late replies are dropped and the caller's other bytes kept.
TEST(StaleReplies, ALateVersionReplyIsNotTakenByTheNextStateCheck) {
  for (const bool status_back : {false, true}) {
    SCOPED_TRACE(status_back ? "status back on" : "status back off");
    zolt::test::connected_printer k(0x1541);
    if (status_back) {
      ASSERT_EQ(zolt_printer_enable_status_back(k.printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
    }
    // The byte 92 belongs to no reply, so it counts as the caller's. The version text follows 400
    // ms later, too late for the call below, which gives up first.
    k.peer.reply_to(hex("1D 49 41"), {{hex("92"), 0}, {{'_', '1', '.', '0', ' ', 0}, 400}});
    k.peer.reply_to(hex("10 04 01"), {{hex("12"), 0}});
    int32_t values[3] = {};
    EXPECT_EQ(zolt_printer_get_printer_version(k.printer, values, 2), PRT_ERR_IO_READ_TIMEOUT);
    // The version call has already used up its own timeout, so sleeping another 400 ms puts the
    // late answer past its delay before the next request.
    std::this_thread::sleep_for(400ms);  // the late answer is waiting now
    // Starts at a value that the check must overwrite: the answer 12 has the off-line bit 08 clear
    // and gives 0.
    uint32_t status = 0xFF;
    EXPECT_EQ(zolt_printer_check_printer_state(k.printer, &status), PRT_OK);
    EXPECT_EQ(status, 0u);
    uint8_t reply[8] = {};
    uint32_t length = 0;
    const int32_t read = zolt_printer_directio(k.printer, nullptr, 0, reply, sizeof reply, &length);
    if (status_back) {
      ASSERT_EQ(read, PRT_OK);
      EXPECT_EQ(zolt::test::to_hex(reply, length), "92") << "the caller's own byte is kept";
    } else {
      EXPECT_EQ(read, PRT_ERR_IO_READ_TIMEOUT) << "everything that waited was dropped";
    }
  }
}

// A TCP printer that answers process-ID requests: with the request's own ID after `delay_ms`,
// after a stale response with another ID when `stale_first`.
void answer_process_ids(zolt::test::loopback_peer &peer, int delay_ms, bool stale_first = false) {
  // The rule matches the seven fixed bytes and waits for four more, the ID, which the handler
  // takes from the end of the request. The lambda captures by value because it runs after this
  // function has returned.
  peer.respond_to(hex("1D 28 48 06 00 30 30"), 4, [=](const bytes &request) {
    std::vector<zolt::test::loopback_peer::piece> reply;
    if (stale_first) reply.push_back({hex("37 22 21 21 21 21 00"), 0});
    reply.push_back({bytes{0x37, 0x22} + bytes(request.end() - 4, request.end()) + bytes{0x00}, delay_ms});
    return reply;
  });
}

TEST(ConfirmJob, SendsWhatWaitsThenAFreshIdAndWaitsForItsResponse) {
  zolt::test::connected_printer k(0x1001);
  answer_process_ids(k.peer, 50);
  // These four bytes wait in the helper unsent; the confirmation has to send them ahead of its own
  // request, or it would confirm a job that the printer never got.
  ASSERT_EQ(zolt_helper_add_binary_data(k.printer->helper, hex("1B 40 41 0A").data(), 0, 4), PRT_OK);
  zolt_printer_state state{};
  ASSERT_EQ(zolt_printer_confirm(k.printer, 3000, &state), PRT_OK);
  EXPECT_EQ(state.known, 0) << "no status back";
  EXPECT_EQ(k.printer->helper->data_length, 0u);
  ASSERT_EQ(zolt_printer_confirm(k.printer, 3000, nullptr), PRT_OK);
  // The waiting bytes plus two requests of 11 bytes, seven fixed and four of ID: 4 + 22 = 26.
  const bytes sent = k.received(4 + 2 * 11);
  ASSERT_EQ(sent.size(), 26u);
  EXPECT_EQ(zolt::test::to_hex(bytes(sent.begin(), sent.begin() + 11)), "1B 40 41 0A 1D 28 48 06 00 30 30");
  // The first ID starts after the 4 job bytes and the 7 fixed ones, at 11; the second starts at 4
  // + 11 + 7 = 22 and runs to the end.
  const bytes first(sent.begin() + 11, sent.begin() + 15);
  const bytes second(sent.begin() + 22, sent.end());
  EXPECT_NE(first, second) << "every confirmation has its own ID";
  for (uint8_t d : first + second) {
    EXPECT_GE(d, 0x20);
    EXPECT_LE(d, 0x7E);
  }
}

TEST(ConfirmJob, StaleResponsesAreIgnored) {
  zolt::test::connected_printer k(0x1001);
  answer_process_ids(k.peer, 30, true);
  EXPECT_EQ(zolt_printer_confirm(k.printer, 3000, nullptr), PRT_OK);

  // The first half would also pass if any ID were accepted. Here the stale response comes alone,
  // so the wait must run out.
  zolt::test::connected_printer only_stale(0x1001);
  only_stale.peer.reply_to(hex("1D 28 48 06 00 30 30"), {{hex("37 22 21 21 21 21 00"), 0}});
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt_printer_confirm(only_stale.printer, 300, nullptr), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(watch.elapsed_ms(), 300);
}

TEST(ConfirmJob, ASilentPrinterGivesTheTimeoutWithinTheTimeout) {
  zolt::test::connected_printer k(0x1001);
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt_printer_confirm(k.printer, 400, nullptr), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(watch.elapsed_ms(), 400);
  EXPECT_LT(watch.elapsed_ms(), 400 + slack_ms);
}

// A status packet that says the job cannot go on ends the wait at once.
TEST(ConfirmJob, EndsAsSoonAsTheStatusSaysTheJobStopped) {
  struct stop_case {
    const char *packet;
    int32_t expected;
  };
  // The rows also fix an order of precedence: 30 00 0C 00 reports both an open cover and paper
  // end, and the cover is the error returned.
  const stop_case cases[] = {
      {"10 00 0C 00", PRT_ERR_JOB_PAPER_END},      {"30 00 0C 00", PRT_ERR_JOB_COVER_OPEN},
      {"18 00 00 00", PRT_ERR_JOB_OFFLINE},        {"10 08 00 00", PRT_ERR_JOB_CUTTER_ERROR},
      {"10 20 00 00", PRT_ERR_JOB_PRINTER_ERROR},  {"10 04 00 00", PRT_ERR_JOB_PRINTER_ERROR},
      {"58 00 00 00", PRT_ERR_IO_READ_TIMEOUT},  // off line while the feed button feeds: no stop
      {"10 40 03 00", PRT_ERR_IO_READ_TIMEOUT},  // near end, an error the printer recovers from
  };
  for (const stop_case &c : cases) {
    SCOPED_TRACE(c.packet);
    zolt::test::connected_printer k(0x1001);
    ASSERT_EQ(zolt_printer_enable_status_back(k.printer, ZOLT_STATUS_BACK_ALL), PRT_OK);
    // The peer answers with the packet and never with a process ID, so the wait can end by the
    // status or by the timeout, not by a confirmation.
    k.peer.reply_to(hex("1D 28 48 06 00 30 30"), {{hex(c.packet), 50}});
    // Packets that do not stop the job run into a short timeout. The others get 5000 ms, far above
    // the bound of 50 + 1500 ms, so an early end cannot be mistaken for a timeout.
    const uint32_t timeout_ms = c.expected == PRT_ERR_IO_READ_TIMEOUT ? 300 : 5000;
    zolt_printer_state state{};
    zolt::test::stopwatch watch;
    EXPECT_EQ(zolt_printer_confirm(k.printer, timeout_ms, &state), c.expected);
    if (c.expected != PRT_ERR_IO_READ_TIMEOUT) {
      EXPECT_LT(watch.elapsed_ms(), 50 + slack_ms);
    }
    // The state is filled in even when the confirmation returns an error, so the caller can see
    // the packet that stopped the job.
    EXPECT_EQ(state.known, 1);
    EXPECT_EQ(zolt::test::to_hex(state.raw, 4), c.packet);
  }
}

TEST(StatusBackForms, HandlesAndArguments) {
  zolt_printer_state state{};
  EXPECT_EQ(PrtEnableStatusBack(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtGetStatus(nullptr, 0, &state), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtConfirmJob(nullptr, 0), PRT_ERR_HANDLE);
  PRT_HANDLE handle = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&handle, "K1001-A"), PRT_OK);
  // A handle without an open port is told apart from a null handle by its own error.
  EXPECT_EQ(PrtEnableStatusBack(handle, 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(PrtConfirmJob(handle, 0), PRT_ERR_IO_NOT_OPEN);
  ASSERT_EQ(PrtPortOpenA(handle, "null:?timeout=10"), PRT_OK);
  // The missing record is reported although status back is also still off, so the argument is
  // checked first.
  EXPECT_EQ(PrtGetStatus(handle, 0, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(PrtGetStatus(handle, 0, &state), PRT_ERR_STATUS_BACK_OFF);
  // The null port accepts the command but sends nothing back, so the status and the confirmation
  // below both end in a timeout.
  EXPECT_EQ(PrtEnableStatusBack(handle, ZOLT_STATUS_BACK_ALL), PRT_OK);
  EXPECT_EQ(PrtGetStatus(handle, 20, &state), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(PrtConfirmJob(handle, 30), PRT_ERR_IO_READ_TIMEOUT);
  // A new port starts afresh: status back is off there.
  ASSERT_EQ(PrtPortOpenA(handle, "null:"), PRT_OK);
  EXPECT_EQ(PrtGetStatus(handle, 0, &state), PRT_ERR_STATUS_BACK_OFF);
  PrtPrinterDestroy(handle);
}

}  // namespace
