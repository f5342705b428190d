// The helper level of status back: the process-ID request and the parsers of its response and of
// status packets.
#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/stream_record.h"
#include "zolt/zolt_status.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

TEST(ProcessIdRequest, CarriesFourPrintableIdBytes) {
  zolt::test::helper_ptr helper = zolt::test::growable_helper(0x1001);
  // Space (0x20) and tilde (0x7E) are the two ends of the accepted range. In the expected stream,
  // 06 00 is the length, low byte first: the two bytes 30 30 and the four of the ID.
  const uint8_t id[4] = {' ', 'A', '0', '~'};
  ASSERT_EQ(zolt_helper_request_process_id(helper.get(), id), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 48 06 00 30 30 20 41 30 7E");

  // A new helper is needed because the first one already holds a request. Here the buffer must
  // still be empty after three refusals.
  zolt::test::helper_ptr refused = zolt::test::growable_helper(0x1001);
  // The two bad bytes lie just outside the range, 0x1F below and 0x7F above, and neither is in
  // first place, so checking the first byte alone would not pass.
  const uint8_t low[4] = {'A', 0x1F, 'A', 'A'};
  const uint8_t high[4] = {'A', 'A', 'A', 0x7F};
  EXPECT_EQ(zolt_helper_request_process_id(refused.get(), low), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_request_process_id(refused.get(), high), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_request_process_id(refused.get(), nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(refused->data_length, 0u);
  EXPECT_EQ(zolt_helper_request_process_id(nullptr, id), PRT_ERR_HANDLE);

  zolt::test::helper_ptr label = zolt::test::growable_helper(0x3001);
  // The model error belongs to helpers whose command class lacks the receipt bit, so it is
  // expected only when the bit is clear.
  if ((label->command_class & CMD_CLASS_RECEIPT) == 0) {
    EXPECT_EQ(zolt_helper_request_process_id(label.get(), id), PRT_ERR_MODEL_TYPE);
  }
}

TEST(ProcessIdResponse, GivesTheIdOfAWellFormedResponseOnly) {
  zolt::test::helper_ptr helper = zolt::test::growable_helper(0x1001);
  uint8_t id[4] = {};
  // A response is seven bytes: 37 22, the four ID bytes and a closing 00.
  const bytes good = hex("37 22 41 42 43 44 00");
  ASSERT_EQ(zolt_helper_parse_process_id(helper.get(), good.data(), 7, id), PRT_OK);
  EXPECT_EQ(zolt::test::to_hex(id, 4), "41 42 43 44");
  // Each reply breaks one rule: a byte too few, a wrong second byte, a wrong first byte, and a
  // last byte that is not 00.
  for (const char *bad : {"37 22 41 42 43 00", "37 36 41 42 43 44 00", "5F 22 41 42 43 44 00", "37 22 41 42 43 44 45"}) {
    const bytes reply = hex(bad);
    EXPECT_EQ(zolt_helper_parse_process_id(helper.get(), reply.data(), static_cast<uint32_t>(reply.size()), id),
              PRT_ERR_REPLY_FORMAT)
        << bad;
  }
  // A null reply counts as a malformed one, while a null destination is the caller's parameter
  // error.
  EXPECT_EQ(zolt_helper_parse_process_id(helper.get(), nullptr, 7, id), PRT_ERR_REPLY_FORMAT);
  EXPECT_EQ(zolt_helper_parse_process_id(helper.get(), good.data(), 7, nullptr), PRT_ERR_PARAM);
  // Parsing adds nothing to the helper's command buffer.
  EXPECT_EQ(helper->data_length, 0u);
}

TEST(PrinterState, NamedFlagsOfAStatusPacket) {
  struct packet_case {
    const char *packet;
    zolt_printer_state expected;
  };
  auto state = [](uint8_t online, uint8_t cover, uint8_t end, uint8_t near, uint8_t drawer, uint8_t feed,
                  uint8_t recoverable, uint8_t cutter, uint8_t unrecoverable, uint8_t auto_recoverable) {
    zolt_printer_state s{};
    s.known = 1;
    s.online = online;
    s.cover_open = cover;
    s.paper_end = end;
    s.paper_near_end = near;
    s.drawer_open = drawer;
    s.feed_button = feed;
    s.recoverable_error = recoverable;
    s.autocutter_error = cutter;
    s.unrecoverable_error = unrecoverable;
    s.auto_recoverable_error = auto_recoverable;
    return s;
  };
  // Paper end needs both bits of 0C in the third byte: 0C sets it, while 04 alone in the last row
  // does not. In that row 50 is the base 10 plus the feed button's 40, and the 08 in the second
  // byte is the cutter error.
  const packet_case cases[] = {
      {"10 00 00 00", state(1, 0, 0, 0, 0, 0, 0, 0, 0, 0)}, {"7C 6C 0F 0F", state(0, 1, 1, 1, 1, 1, 1, 1, 1, 1)},
      {"18 00 0C 00", state(0, 0, 1, 0, 0, 0, 0, 0, 0, 0)}, {"14 00 03 00", state(1, 0, 0, 1, 1, 0, 0, 0, 0, 0)},
      {"50 08 04 00", state(1, 0, 0, 0, 0, 1, 0, 1, 0, 0)},
  };
  zolt::test::helper_ptr helper = zolt::test::growable_helper(0x1001);
  for (const packet_case &c : cases) {
    SCOPED_TRACE(c.packet);
    const bytes packet = hex(c.packet);
    zolt_printer_state got{};
    ASSERT_EQ(zolt_helper_parse_printer_state(helper.get(), packet.data(), &got), PRT_OK);
    zolt_printer_state want = c.expected;
    // The parser also has to hand back the four packet bytes unchanged in raw.
    for (int i = 0; i < 4; ++i) want.raw[i] = packet[static_cast<size_t>(i)];
    // Comparing the whole structure as hex covers every field at once. A field that the parser
    // starts to fill fails here until the expected state sets it too.
    EXPECT_EQ(zolt::test::to_hex(reinterpret_cast<const uint8_t *>(&got), sizeof got),
              zolt::test::to_hex(reinterpret_cast<const uint8_t *>(&want), sizeof want));
  }
  // Without the packet form nothing is written.
  zolt_printer_state untouched{};
  // 7 is a value no flag takes, so a parser that wrote 0 or 1 before refusing the packet would be
  // noticed.
  untouched.online = 7;
  // Each packet is the valid 10 00 00 00 with one extra bit that the form requires to be clear,
  // and together they try all four bytes.
  for (const char *bad : {"11 00 00 00", "12 00 00 00", "90 00 00 00", "10 10 00 00", "10 00 80 00", "10 00 00 90"}) {
    const bytes packet = hex(bad);
    EXPECT_EQ(zolt_helper_parse_printer_state(helper.get(), packet.data(), &untouched), PRT_ERR_PARAM) << bad;
    EXPECT_EQ(untouched.online, 7);
  }
  // The temporary that hex returns lives until the call is over, so its data pointer is valid for
  // the parser.
  EXPECT_EQ(zolt_helper_parse_printer_state(helper.get(), hex("10 00 00 00").data(), nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_printer_state(helper.get(), nullptr, &untouched), PRT_ERR_PARAM);
}

}  // namespace
