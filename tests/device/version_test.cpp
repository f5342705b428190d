// The firmware-version request of each command set and the parser of its reply.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helper/version.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::hex;

TEST(VersionRequest, FormFollowsTheCommandSet) {
  auto receipt = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_request_version(receipt.get()), PRT_OK);
  EXPECT_STREAM(receipt.get(), "1D 49 41");

  auto catch_all = zolt::test::growable_helper(0xFFFFFFFF);  // every bit: the receipt set wins
  ASSERT_EQ(zolt_helper_request_version(catch_all.get()), PRT_OK);
  EXPECT_STREAM(catch_all.get(), "1D 49 41");

  // The label and further sets are not receipt streams: compared, not recorded.
  auto label = zolt::test::growable_helper(0x3001);
  ASSERT_EQ(zolt_helper_request_version(label.get()), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(label.get()), zolt::test::bytes({'Z', 'Z', 'Z', 'G', 'E', 'T', 'V', 'E', 'R', 'S', 'I', 'O', 'N'}));

  // With both bits set the further set wins over the label set, as the expected bytes show.
  label->command_class = CMD_CLASS_ALT_SET | CMD_CLASS_LABEL;
  // Empties the buffer, so that the next comparison sees one request alone.
  zolt_helper_reset_data_size(label.get());
  ASSERT_EQ(zolt_helper_request_version(label.get()), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(label.get()), hex("1B 23 2A 0A 00"));

  label->command_class = 0x38;  // none of 0x1, 0x2, 0x4
  zolt_helper_reset_data_size(label.get());
  EXPECT_EQ(zolt_helper_request_version(label.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(label->data_length, 0u);
}

TEST(VersionRequest, RoomForTheChosenForm) {
  uint8_t buffer[13] = {};
  auto label = zolt::test::caller_helper(0x3001, buffer, 12);
  EXPECT_EQ(zolt_helper_request_version(label.get()), PRT_ERR_BUFFER);
  // The label request is 13 bytes long, so 12 are refused and an exact fit is accepted. The array
  // really has 13 bytes, which keeps the raised capacity within it.
  label->capacity = 13;
  EXPECT_EQ(zolt_helper_request_version(label.get()), PRT_OK);
  // The receipt request takes 3 bytes, so a capacity of 2 is one short.
  auto receipt = zolt::test::caller_helper(0x1001, buffer, 2);
  EXPECT_EQ(zolt_helper_request_version(receipt.get()), PRT_ERR_BUFFER);
}

struct version_case {
  const char *name;
  std::string reply;
  // Not the exact number of values stored: 0 or a negative count still stores one and 1 stores
  // two, so the caller's array must have room for them.
  int32_t count;
  int32_t expected;
  std::vector<int32_t> values;  // after the parse; -7 marks an untouched position
};

TEST(VersionReply, ReceiptReplies) {
  const std::string long_tail(64 - 10, 'x');
  // A point closes each of the first two numbers and a blank closes the third, which stays
  // untouched without it. In "_1 2 3" there is no point, so the first two positions keep -7 and
  // the blank closes the 1 as the third number. A 255 or a number beyond the 32-bit range ends the
  // parse with PRT_OK and keeps what was stored before it. "_1.2.3 " has 7 bytes, so 57 more make
  // 64, the longest reply accepted.
  const std::vector<version_case> cases = {
      {"three numbers", "_10.20.30 and more", 3, PRT_OK, {10, 20, 30}},
      {"count 1", "_10.20.30 and more", 1, PRT_OK, {10, 20, -7}},
      {"count 0", "_10.20.30 and more", 0, PRT_OK, {10, -7, -7}},
      {"count negative", "_10.20.30 and more", -4, PRT_OK, {10, -7, -7}},
      {"closing blank", "_1.2.3 ", 3, PRT_OK, {1, 2, 3}},
      {"no closing blank", "_1.2.3", 3, PRT_OK, {1, 2, -7}},
      {"255 ends the parse", "_1.255.1 ", 3, PRT_OK, {1, -7, -7}},
      {"254 is a number", "_1.254.1 ", 3, PRT_OK, {1, 254, 1}},
      {"blanks instead of points", "_1 2 3", 3, PRT_OK, {-7, -7, 1}},
      {"leading blanks and sign", "_ +4. -5.6 ", 3, PRT_OK, {4, -5, 6}},
      {"text reads as 0", "_a.b.c ", 3, PRT_OK, {0, 0, 0}},
      {"beyond 32 bits", "_1.99999999999.3 ", 3, PRT_OK, {1, -7, -7}},
      {"2^31 is too large", "_2147483648.1.1 ", 3, PRT_OK, {-7, -7, -7}},
      {"64 bytes", "_1.2.3 " + std::string(57, 'x'), 3, PRT_OK, {1, 2, 3}},
      {"65 bytes", "_1.2.3 " + std::string(58, 'x'), 3, PRT_ERR_REPLY_FORMAT, {-7, -7, -7}},
      {"no underscore", "1.2.3 ", 3, PRT_ERR_REPLY_FORMAT, {-7, -7, -7}},
      {"empty", "", 3, PRT_ERR_REPLY_FORMAT, {-7, -7, -7}},
  };
  for (const version_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(0x1001);
    // The parser writes into the reply, so each case gets its own writable copy with a terminator.
    std::vector<char> reply(c.reply.begin(), c.reply.end());
    reply.push_back('\0');
    std::vector<int32_t> values(3, -7);
    EXPECT_EQ(zolt_helper_parse_version(helper.get(), reply.data(), values.data(), c.count), c.expected);
    // Comparing all three positions also proves that the parser left the -7 marks alone where it
    // had nothing to store.
    EXPECT_EQ(values, c.values);
  }
}

TEST(VersionReply, ReplyIsRequiredAndSeparatorsAreCutInPlace) {
  auto helper = zolt::test::growable_helper(0x1001);
  int32_t values[3] = {};
  EXPECT_EQ(zolt_helper_parse_version(helper.get(), nullptr, values, 3), PRT_ERR_REPLY_FORMAT);
  char reply[] = "_7.8.9 x";
  ASSERT_EQ(zolt_helper_parse_version(helper.get(), reply, values, 3), PRT_OK);
  // The explicit length of 8 keeps the embedded zeros in the expected string. Both points and the
  // closing blank have become terminators, while the x behind them is unchanged.
  EXPECT_EQ(std::string(reply, sizeof reply - 1), std::string("_7\0" "8\0" "9\0x", 8));
}

TEST(VersionReply, LabelRepliesAreTheVersionBytes) {
  auto helper = zolt::test::growable_helper(0x3001);
  char reply[] = "\x01\x02\x03";
  int32_t values[3] = {-7, -7, -7};
  ASSERT_EQ(zolt_helper_parse_version(helper.get(), reply, values, 3), PRT_OK);
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{1, 2, 3}));

  char high[] = "\xFE\x05\x06";  // each byte is a signed 8-bit number
  int32_t two[2] = {-7, -7};
  // Count 1 stores two values here as well, which is all this array holds. The byte 0xFE is 254
  // unsigned, so it reads as 254 - 256 = -2.
  ASSERT_EQ(zolt_helper_parse_version(helper.get(), high, two, 1), PRT_OK);
  EXPECT_EQ(two[0], -2);
  EXPECT_EQ(two[1], 5);

  // The terminator ends the reply: it reads as 0 and nothing behind it is read.
  char short_reply[] = "\x04";
  int32_t partial[3] = {-7, -7, -7};
  ASSERT_EQ(zolt_helper_parse_version(helper.get(), short_reply, partial, 3), PRT_OK);
  EXPECT_EQ(std::vector<int32_t>(partial, partial + 3), (std::vector<int32_t>{4, 0, -7}));
}

TEST(VersionReply, FurtherSetIsNotInterpretedAndOtherClassesAreRefused) {
  auto helper = zolt::test::growable_helper(0x3001);
  helper->command_class = CMD_CLASS_ALT_SET;
  char reply[] = "_1.2.3 ";
  int32_t values[3] = {-7, -7, -7};
  // PRT_OK does not promise that values were stored: for this class the array stays as it was.
  EXPECT_EQ(zolt_helper_parse_version(helper.get(), reply, values, 3), PRT_OK);
  EXPECT_EQ(values[0], -7);
  // 0x40 contains none of the bits 0x1, 0x2 and 0x4, so the same reply is now refused.
  helper->command_class = 0x40;
  EXPECT_EQ(zolt_helper_parse_version(helper.get(), reply, values, 3), PRT_ERR_MODEL_TYPE);
}

}  // namespace
