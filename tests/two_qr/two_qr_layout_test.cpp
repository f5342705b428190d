// The helper-level steps of the two-QR-code layout: size request, size reply, placement.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/stream_record.h"
#include "symbols/two_qr_layout.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// There is no terminator, so the calls must rely on the length of 2 that they are given.
constexpr uint8_t ab[] = {'A', 'B'};

TEST(QrSizeRequest, ModuleSizeStoreAndRequestOnly) {
  auto helper = zolt::test::growable_helper(0x1541);
  // Only the low byte of the module size counts, so 0x103 goes out as 03. The store command
  // carries 05 because its length covers 31 50 30 and the two data bytes. No print command
  // follows, since the symbol is only to be measured.
  ASSERT_EQ(zolt_helper_add_qr_code_size_request(helper.get(), ab, 2, 0x103), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 6B 03 00 31 43 03  1D 28 6B 05 00 31 50 30 41 42  1D 28 6B 03 00 31 52 30");
}

TEST(QrSizeRequest, FailuresRollBack) {
  auto helper = zolt::test::growable_helper(0x1541);
  // Puts three bytes in front of the rollback point, so the check below can tell a rollback from a
  // full reset.
  ASSERT_EQ(zolt_helper_set_print_speed(helper.get(), 1), PRT_OK);
  EXPECT_EQ(zolt_helper_add_qr_code_size_request(helper.get(), ab, 2, 17), PRT_ERR_PARAM);
  // Null data with a nonzero length is an error here, unlike null text in the text functions,
  // which counts as empty.
  EXPECT_EQ(zolt_helper_add_qr_code_size_request(helper.get(), nullptr, 2, 4), PRT_ERR_PARAM);
  EXPECT_STREAM(helper.get(), "1D 45 01");

  // The size request itself does not fit: module size and store are taken back and zeroed.
  uint8_t buffer[24];
  std::fill(std::begin(buffer), std::end(buffer), 0);
  auto tight = zolt::test::caller_helper(0x1541, buffer, 8 + 10 + 7);
  EXPECT_EQ(zolt_helper_add_qr_code_size_request(tight.get(), ab, 2, 4), PRT_ERR_BUFFER);
  EXPECT_EQ(tight->data_length, 0u);
  EXPECT_EQ(bytes(buffer, buffer + 24), bytes(24, 0));

  auto label = zolt::test::growable_helper(0x3001);
  EXPECT_EQ(zolt_helper_add_qr_code_size_request(label.get(), ab, 2, 4), PRT_ERR_MODEL_TYPE);
}

// For a refused reply, width and height hold the -7 that the test put in beforehand, meaning the
// outputs were not touched.
struct reply_case {
  const char *name;
  std::string reply;  // up to its terminator
  uint32_t model;
  int32_t expected;
  int32_t width;
  int32_t height;
};

TEST(QrSizeReply, Forms) {
  // The literals are split after each \x1F because a hex escape takes in every hex digit that
  // follows, so "\x1F21" would not be a separator and two digits. The reply may be 18 bytes at
  // most: 2 + 3 + 3 + 10 passes, one more fails. 4294967317 is 2^32 + 21 and would wrap to a
  // believable 21, so it must be refused. On 0x1001 the height is doubled, and 1073741824 x 2 is
  // just past the 32-bit limit.
  const std::vector<reply_case> cases = {
      {"21 by 21", "76" "21\x1F" "21\x1F" "1", 0x1541, PRT_OK, 21, 21},
      {"doubled height", "76" "21\x1F" "21\x1F" "1", 0x1001, PRT_OK, 21, 42},
      {"no tail", "76" "25\x1F" "33\x1F", 0x1541, PRT_OK, 25, 33},
      {"blanks and signs", "76" " +7\x1F" "-3\x1F", 0x1541, PRT_OK, 7, -3},
      {"empty fields", "76" "\x1F" "x\x1F", 0x1541, PRT_OK, 0, 0},
      {"18 bytes", "76" "21\x1F" "21\x1F" "1234567890", 0x1541, PRT_OK, 21, 21},
      {"19 bytes", "76" "21\x1F" "21\x1F" "12345678901", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"header 75", "75" "21\x1F" "21\x1F" "1", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"one separator", "76" "21\x1F" "21", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"no separator", "76" "21", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"empty", "", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"width beyond 32 bits", "76" "4294967317\x1F" "21\x1F", 0x1541, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"height at the limit", "76" "1\x1F" "2147483647\x1F", 0x1541, PRT_OK, 1, 2147483647},
      {"doubling would overflow", "76" "1\x1F" "1073741824\x1F", 0x1001, PRT_ERR_REPLY_FORMAT, -7, -7},
      {"doubled at the limit", "76" "1\x1F" "1073741823\x1F", 0x1001, PRT_OK, 1, 2147483646},
  };
  for (const reply_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(c.model);
    int32_t width = -7;
    int32_t height = -7;
    // The parser takes no length, so the reply needs the terminator that c_str() supplies.
    EXPECT_EQ(zolt_helper_parse_qr_code_size_reply(helper.get(), reinterpret_cast<const uint8_t *>(c.reply.c_str()),
                                                   &width, &height),
              c.expected);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

TEST(QrSizeReply, NeedsTheReceiptSetAndAReply) {
  auto label = zolt::test::growable_helper(0x3001);
  int32_t width = 0;
  int32_t height = 0;
  const auto *reply = reinterpret_cast<const uint8_t *>("76" "21\x1F" "21\x1F");
  // The reply is well formed, so the error comes from the model alone.
  EXPECT_EQ(zolt_helper_parse_qr_code_size_reply(label.get(), reply, &width, &height), PRT_ERR_MODEL_TYPE);
  auto helper = zolt::test::growable_helper(0x1541);
  // A null reply gives the same error as a malformed one.
  EXPECT_EQ(zolt_helper_parse_qr_code_size_reply(helper.get(), nullptr, &width, &height), PRT_ERR_REPLY_FORMAT);
}

// In across and down, 0, 1 and 2 choose corner, centre and far edge. From 3 upwards the number is
// the coordinate itself, so positions 0 to 2 cannot be asked for directly.
struct placement_case {
  const char *name;
  int32_t area_width, area_height, width, height;
  uint32_t across, down;
  int32_t expected;
  const char *stream;
};

TEST(SymbolPosition, PlacementModes) {
  // Coordinates go out low byte first and must lie within 0 to 65535. The corner is 1, not 0. The
  // far edge takes one dot more off across than down: 384 - 100 - 1 = 283 but 160 - 150 = 10. A
  // symbol as wide as the area therefore gives -1 and is refused. Halves are cut off, and the last
  // row needs a difference that 32 bits cannot hold.
  const std::vector<placement_case> cases = {
      {"corner", 384, 160, 100, 150, 0, 0, PRT_OK, "1B 24 01 00 1D 24 01 00"},
      {"centred", 384, 160, 100, 150, 1, 1, PRT_OK, "1B 24 8E 00 1D 24 05 00"},  // x 142, y 5
      {"far edge", 384, 160, 100, 150, 2, 2, PRT_OK, "1B 24 1B 01 1D 24 0A 00"},  // x 283, y 10
      {"absolute", 384, 160, 100, 150, 300, 40, PRT_OK, "1B 24 2C 01 1D 24 28 00"},
      {"centred odd", 384, 160, 101, 151, 1, 1, PRT_OK, "1B 24 8D 00 1D 24 04 00"},  // 283 / 2, 9 / 2
      {"absolute 65535", 384, 160, 100, 150, 65535, 3, PRT_OK, "1B 24 FF FF 1D 24 03 00"},
      {"too wide, centred", 384, 160, 400, 150, 1, 0, PRT_ERR_PARAM, ""},  // (384 - 400) / 2 = -8
      {"too wide, far edge", 384, 160, 384, 150, 2, 0, PRT_ERR_PARAM, ""},
      {"absolute 65536", 384, 160, 100, 150, 65536, 0, PRT_ERR_PARAM, ""},
      {"absolute beyond 32 bits", 384, 160, 100, 150, 0x80000000u, 0, PRT_ERR_PARAM, ""},
      {"far edge overflow", INT32_MIN, 160, INT32_MAX, 150, 2, 0, PRT_ERR_PARAM, ""},
  };
  for (const placement_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(0x1541);
    // Without this the call would return PRT_OK and append nothing, and the rows that expect an
    // error would fail.
    helper->page_mode = 1;
    EXPECT_EQ(zolt_helper_set_symbol_position_in_page_mode(helper.get(), c.area_width, c.area_height, c.width,
                                                           c.height, c.across, c.down),
              c.expected);
    if (c.expected == PRT_OK) {
      EXPECT_STREAM(helper.get(), c.stream);
    } else {
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

TEST(SymbolPosition, VerticalFailureKeepsTheHorizontalCommand) {
  auto helper = zolt::test::growable_helper(0x1541);
  helper->page_mode = 1;
  // Down gives 160 - 170 = -10 and fails after the across command was appended. Here the function
  // takes nothing back, so a caller that wants all or nothing has to restore the helper itself.
  EXPECT_EQ(zolt_helper_set_symbol_position_in_page_mode(helper.get(), 384, 160, 100, 170, 0, 2), PRT_ERR_PARAM);
  EXPECT_STREAM(helper.get(), "1B 24 01 00");

  // The same partial result for another reason: model 0x1011 accepts the across command and
  // refuses the down command.
  auto no_page_mode = zolt::test::growable_helper(0x1011);
  no_page_mode->page_mode = 1;
  EXPECT_EQ(zolt_helper_set_symbol_position_in_page_mode(no_page_mode.get(), 384, 160, 100, 150, 0, 0),
            PRT_ERR_UNSUPPORTED_PRINTER);
  EXPECT_STREAM(no_page_mode.get(), "1B 24 01 00");
}

TEST(SymbolPosition, StandardModeAppendsNothing) {
  auto helper = zolt::test::growable_helper(0x1541);
  // A width of 400 at the far edge is an error in page mode. Outside it the sizes are not even
  // checked.
  EXPECT_EQ(zolt_helper_set_symbol_position_in_page_mode(helper.get(), 384, 160, 400, 150, 2, 2), PRT_OK);
  EXPECT_EQ(helper->data_length, 0u);
}

}  // namespace
