// Status requests and the parsers of their replies.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

// Each accepted row runs three times: into a growable buffer, on a label model that refuses the
// command, and into a buffer of one byte, which is too small even for the shortest command, 1B 76.
TEST(StatusRequests, AcceptedAndRefusedValues) {
  struct request_case {
    std::function<int32_t(zolt_helper *)> operation;
    int32_t expected;
    const char *stream;
  };
  using h = zolt_helper *;
  // Arguments count as one byte, so 0x107 is sent as 07. The values 49 and 50 are accepted and
  // sent unchanged as 31 and 32, whereas 48 is refused.
  const std::vector<request_case> cases = {
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 1); }, PRT_OK, "10 04 01"},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 4); }, PRT_OK, "10 04 04"},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 7); }, PRT_OK, "10 04 07"},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 0x107); }, PRT_OK, "10 04 07"},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 0); }, PRT_ERR_PARAM, ""},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 5); }, PRT_ERR_PARAM, ""},
      {[](h x) { return zolt_helper_transmit_real_time_status(x, 6); }, PRT_ERR_PARAM, ""},
      {[](h x) { return zolt_helper_transmit_paper_sensor_status(x); }, PRT_OK, "1B 76"},
      {[](h x) { return zolt_helper_transmit_status(x, 1); }, PRT_OK, "1D 72 01"},
      {[](h x) { return zolt_helper_transmit_status(x, 49); }, PRT_OK, "1D 72 31"},
      {[](h x) { return zolt_helper_transmit_status(x, 50); }, PRT_OK, "1D 72 32"},
      {[](h x) { return zolt_helper_transmit_status(x, 3); }, PRT_ERR_PARAM, ""},
      {[](h x) { return zolt_helper_transmit_status(x, 48); }, PRT_ERR_PARAM, ""},
      {[](h x) { return zolt_helper_set_ASB(x, 0); }, PRT_OK, "1D 61 00"},
      {[](h x) { return zolt_helper_set_ASB(x, 255); }, PRT_OK, "1D 61 FF"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto helper = zolt::test::growable_helper(0x1001);
    EXPECT_EQ(cases[i].operation(helper.get()), cases[i].expected);
    if (cases[i].expected == PRT_OK) {
      EXPECT_STREAM(helper.get(), cases[i].stream);
      auto label = zolt::test::growable_helper(0x3001);
      EXPECT_EQ(cases[i].operation(label.get()), PRT_ERR_MODEL_TYPE);
      uint8_t buffer[2] = {};
      auto tight = zolt::test::caller_helper(0x1001, buffer, 1);
      EXPECT_EQ(cases[i].operation(tight.get()), PRT_ERR_BUFFER);
    } else {
      // A refused value must leave the buffer empty, with no part of the command in it.
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

// A record whose flags are all 9 shows which flags a parse wrote.
printer_status untouched() { return {0xABCD, 9, 9, 9, 9}; }

// The order of these fields is the order of the brace lists in the tables: {9, 9, 1, 0} means near
// end set, paper end cleared and the first two not written.
struct flags {
  uint8_t offline, cover_open, paper_near_end, paper_end;
};
// The reserved field is compared with its starting value too, so a parser that writes to it fails
// whatever the flags say.
void expect_flags(const printer_status &s, flags f) {
  EXPECT_EQ(s.reserved, 0xABCDu);
  EXPECT_EQ(s.offline, f.offline);
  EXPECT_EQ(s.cover_open, f.cover_open);
  EXPECT_EQ(s.paper_near_end, f.paper_near_end);
  EXPECT_EQ(s.paper_end, f.paper_end);
}

TEST(StatusParsers, RealTimeReplies) {
  struct reply_case {
    uint32_t request;
    uint32_t reply;
    int32_t expected;
    flags after;
  };
  // A valid reply has bits 1 and 4 set and bits 0 and 7 clear, so reply & 0x93 must be 0x12. For
  // request 4 a flag needs both of its bits: 0x1E has 0C and gives near end, while 0x16 has just
  // 04 and gives 0. Request 3 checks the form and writes no flag. Request 7 can be sent but has no
  // parser here.
  const std::vector<reply_case> cases = {
      {1, 0x1A, PRT_OK, {1, 9, 9, 9}},
      {1, 0x12, PRT_OK, {0, 9, 9, 9}},
      {1, 0x13, PRT_ERR_PARAM, {9, 9, 9, 9}},  // bit 0 set
      {1, 0x92, PRT_ERR_PARAM, {9, 9, 9, 9}},  // bit 7 set
      {1, 0x02, PRT_ERR_PARAM, {9, 9, 9, 9}},  // bit 4 clear
      {2, 0x16, PRT_OK, {9, 1, 9, 9}},
      {2, 0x12, PRT_OK, {9, 0, 9, 9}},
      {3, 0x7E, PRT_OK, {9, 9, 9, 9}},
      {3, 0x10, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {4, 0x7E, PRT_OK, {9, 9, 1, 1}},
      {4, 0x1E, PRT_OK, {9, 9, 1, 0}},
      {4, 0x72, PRT_OK, {9, 9, 0, 1}},
      {4, 0x32, PRT_OK, {9, 9, 0, 0}},
      {4, 0x16, PRT_OK, {9, 9, 0, 0}},
      {0x101, 0x11A, PRT_OK, {1, 9, 9, 9}},  // both are one-byte arguments
      {0, 0x12, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {5, 0x12, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {7, 0x12, PRT_ERR_PARAM, {9, 9, 9, 9}},
  };
  // One helper serves all the rows because parsing appends nothing, which is checked after the
  // loop.
  auto helper = zolt::test::growable_helper(0x1001);
  for (const reply_case &c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request << " reply " << c.reply);
    printer_status status = untouched();
    EXPECT_EQ(zolt_helper_parse_real_time_status(helper.get(), c.request, c.reply, &status), c.expected);
    expect_flags(status, c.after);
    EXPECT_EQ(zolt_helper_parse_real_time_status(helper.get(), c.request, c.reply, nullptr), c.expected)
        << "without a record only the form is checked";
  }
  EXPECT_EQ(helper->data_length, 0u);
}

TEST(StatusParsers, FourRealTimeRepliesStopAtTheFirstBadOne) {
  auto helper = zolt::test::growable_helper(0x1001);
  // The reply for request n stands at index n - 1: 1A gives off line, 16 the open cover, 12 no
  // flag, and 7E both paper flags.
  const uint8_t good[4] = {0x1A, 0x16, 0x12, 0x7E};
  printer_status status = untouched();
  ASSERT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x0F, good, &status), PRT_OK);
  expect_flags(status, {1, 1, 1, 1});

  const uint8_t second_bad[4] = {0x1A, 0x13, 0x12, 0x7E};
  status = untouched();
  // Replies are parsed in order and written as they go. 0x13 fails on its bit 0, and the off-line
  // flag from the first reply stays set, so an error can leave the record partly updated.
  EXPECT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x0F, second_bad, &status), PRT_ERR_PARAM);
  expect_flags(status, {1, 9, 9, 9});

  status = untouched();
  // Mask 0x09 has bits 0 and 3 set, which select requests 1 and 4. The bad second reply is
  // skipped, and the fourth is still read from index 3.
  ASSERT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x09, second_bad, &status), PRT_OK)
      << "only requests 1 and 4 are parsed";
  expect_flags(status, {1, 9, 1, 1});
  // None of the low four bits is set, so no reply is read and a null array is accepted; selecting
  // request 1 makes it an error.
  EXPECT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0xF0, nullptr, &status), PRT_OK);
  EXPECT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x01, nullptr, &status), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x0F, good, nullptr), PRT_OK);
}

TEST(StatusParsers, TransmitStatusReplies) {
  struct reply_case {
    uint32_t kind;
    uint32_t reply;
    int32_t expected;
    flags after;
  };
  // Kind 1 needs both bits of a pair: 03 for near end and 0C for paper end, so 0x05, with one bit
  // of each, sets neither. Kind 2 looks at bit 0 alone. A caller who sent the request as 49 or 50
  // must pass 1 or 2 here.
  const std::vector<reply_case> cases = {
      {1, 0x0F, PRT_OK, {9, 9, 1, 1}},
      {1, 0x03, PRT_OK, {9, 9, 1, 0}},
      {1, 0x0C, PRT_OK, {9, 9, 0, 1}},
      {1, 0x05, PRT_OK, {9, 9, 0, 0}},
      {1, 0x10, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {1, 0x80, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {2, 0x01, PRT_OK, {9, 9, 9, 1}},
      {2, 0x02, PRT_OK, {9, 9, 9, 0}},
      {49, 0x01, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {50, 0x01, PRT_ERR_PARAM, {9, 9, 9, 9}},
      {3, 0x01, PRT_ERR_PARAM, {9, 9, 9, 9}},
  };
  auto helper = zolt::test::growable_helper(0x1001);
  for (const reply_case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " reply " << c.reply);
    printer_status status = untouched();
    EXPECT_EQ(zolt_helper_parse_transmit_status(helper.get(), c.kind, c.reply, &status), c.expected);
    expect_flags(status, c.after);
  }
  EXPECT_EQ(zolt_helper_parse_transmit_status(helper.get(), 2, 0x01, nullptr), PRT_ERR_PARAM)
      << "this parser needs its record";
}

TEST(StatusParsers, AutomaticStatusBack) {
  auto helper = zolt::test::growable_helper(0x1001);
  // In the first byte, 0x7C carries 08 for off line and 20 for the open cover; in the third, 0F
  // carries both paper pairs.
  const uint8_t all[4] = {0x7C, 0x00, 0x0F, 0x00};
  printer_status status = untouched();
  ASSERT_EQ(zolt_helper_parse_ASB_status(helper.get(), all, &status), PRT_OK);
  expect_flags(status, {1, 1, 1, 1});
  const uint8_t none[4] = {0x10, 0x00, 0x00, 0x00};
  // The record still holds the ones of the previous parse, so this shows that flags are cleared as
  // well as set.
  ASSERT_EQ(zolt_helper_parse_ASB_status(helper.get(), none, &status), PRT_OK);
  expect_flags(status, {0, 0, 0, 0});
  EXPECT_EQ(zolt_helper_parse_ASB_status(helper.get(), none, nullptr), PRT_OK);

  // Each row breaks a fixed bit of one byte, and the whole packet is then refused before a flag is
  // written.
  const uint8_t bad[][4] = {{0x11, 0, 0, 0}, {0x10, 0x10, 0, 0}, {0x12, 0, 0, 0}, {0x10, 0, 0x80, 0}, {0x10, 0, 0, 0x90}};
  for (const auto &reply : bad) {
    status = untouched();
    EXPECT_EQ(zolt_helper_parse_ASB_status(helper.get(), reply, &status), PRT_ERR_PARAM);
    expect_flags(status, {9, 9, 9, 9});
  }
  EXPECT_EQ(zolt_helper_parse_ASB_status(helper.get(), nullptr, &status), PRT_ERR_PARAM);
}

TEST(StatusParsers, StatusTwoGivesSixOutputs) {
  auto helper = zolt::test::growable_helper(0x1001);
  struct out_case {
    uint32_t reply;
    std::vector<uint8_t> out;
  };
  // The first two outputs are inverted: they are 1 when bits 0x20 and 0x02 are clear, so 0x20
  // gives {0, 1, ...}. The other four come out as 4, 1, 8 and 16 rather than as plain ones. 0x122
  // gives the same as 0x22, because the reply counts as one byte.
  const std::vector<out_case> cases = {
      {0x00, {1, 1, 0, 0, 0, 0}},
      {0x3F, {0, 0, 4, 1, 8, 16}},
      {0x22, {0, 0, 0, 0, 0, 0}},
      {0x122, {0, 0, 0, 0, 0, 0}},
      {0x20, {0, 1, 0, 0, 0, 0}},
  };
  for (const out_case &c : cases) {
    // The filler 0x77 occurs in no expected row, so an output that was not written shows up.
    std::vector<uint8_t> out(6, 0x77);
    ASSERT_EQ(zolt_helper_parse_status2(helper.get(), c.reply, out.data()), PRT_OK);
    EXPECT_EQ(out, c.out) << c.reply;
  }
  EXPECT_EQ(zolt_helper_parse_status2(helper.get(), 0, nullptr), PRT_ERR_PARAM);
}

// The parsers answer PRT_ERR_PARAM for this class, while the requests above answer
// PRT_ERR_MODEL_TYPE. The outputs stay as they were.
TEST(StatusParsers, EveryParserRefusesAClassWithoutTheReceiptSet) {
  auto label = zolt::test::growable_helper(0x3001);  // class 0x2
  const uint8_t replies[4] = {0x10, 0, 0, 0};
  printer_status status = untouched();
  uint8_t out[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(zolt_helper_parse_real_time_status(label.get(), 1, 0x12, &status), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_real_time_status2(label.get(), 0x0F, replies, &status), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_transmit_status(label.get(), 2, 0x01, &status), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_ASB_status(label.get(), replies, &status), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_parse_status2(label.get(), 0, out), PRT_ERR_PARAM);
  expect_flags(status, {9, 9, 9, 9});
  EXPECT_EQ(out[0], 7);
}

TEST(StatusParsers, HeadroomComesFirst) {
  auto helper = zolt::test::growable_helper(0x1001);
  // Leaves 31 bytes of 256 free, too few for the parser, which grows the buffer before it looks at
  // the reply.
  helper->data_length = 256 - 31;
  printer_status status = untouched();
  // Makes the next allocation fail; the call with 0 switches that off again. Since growing comes
  // first, the failure leaves the record unwritten although the reply itself is valid.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_parse_real_time_status(helper.get(), 1, 0x1A, &status), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  expect_flags(status, {9, 9, 9, 9});
  ASSERT_EQ(zolt_helper_parse_real_time_status(helper.get(), 1, 0x1A, &status), PRT_OK);
  EXPECT_EQ(helper->capacity, 384u) << "the parser grew the buffer although it appends nothing";
  EXPECT_EQ(helper->data_length, 256u - 31);

  uint8_t buffer[1] = {};
  // A caller's buffer of size 0 has no room at all, yet parsing succeeds, as the growth applies to
  // growable buffers.
  auto full = zolt::test::caller_helper(0x1001, buffer, 0);
  EXPECT_EQ(zolt_helper_parse_real_time_status(full.get(), 1, 0x1A, &status), PRT_OK)
      << "a caller's buffer is not touched";
  EXPECT_EQ(zolt_helper_parse_real_time_status(nullptr, 1, 0x1A, &status), PRT_ERR_HANDLE);
}

}  // namespace
