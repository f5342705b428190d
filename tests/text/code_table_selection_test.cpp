// Code page selection: kanji mode, the printer's code table and the international set.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::growable_helper;

// Each expected stream has three parts: 1C 26 or 1C 2E turns kanji mode on or off, 1B 74 picks the
// code table and 1B 52 00 the international set.
TEST(CodeTableSelection, Table) {
  struct code_page_case {
    int32_t code_page;
    const char *bytes;
  };
  // Code pages without a row of their own, such as 0, -1 and 1251, get the same bytes as 936. The
  // last case is 65973, whose low 16 bits are 437; cutting the number to 16 bits would wrongly
  // pick the 437 row.
  const std::vector<code_page_case> cases = {
      {437, "1C 2E 1B 74 00 1B 52 00"},  {850, "1C 26 1B 74 02 1B 52 00"},  {852, "1C 2E 1B 74 12 1B 52 00"},
      {858, "1C 2E 1B 74 13 1B 52 00"},  {860, "1C 2E 1B 74 03 1B 52 00"},  {863, "1C 2E 1B 74 04 1B 52 00"},
      {865, "1C 2E 1B 74 05 1B 52 00"},  {866, "1C 2E 1B 74 11 1B 52 00"},  {874, "1C 2E 1B 74 15 1B 52 00"},
      {1252, "1C 2E 1B 74 10 1B 52 00"}, {936, "1C 26 1B 74 02 1B 52 00"},  {0, "1C 26 1B 74 02 1B 52 00"},
      {-1, "1C 26 1B 74 02 1B 52 00"},   {1251, "1C 26 1B 74 02 1B 52 00"}, {437 + 65536, "1C 26 1B 74 02 1B 52 00"},
  };
  for (const code_page_case &c : cases) {
    SCOPED_TRACE(c.code_page);
    auto helper = growable_helper(0x1001);
    ASSERT_EQ(zolt_helper_set_characterset(helper.get(), c.code_page), PRT_OK);
    EXPECT_STREAM(helper.get(), c.bytes);
  }
}

TEST(CodeTableSelection, CommandsThatFitStayWhenTheBufferRunsOut) {
  struct partial_case {
    uint32_t room;
    const char *kept;
  };
  // The commands take 2, 3 and 3 bytes. With room for 4 the first leaves 2, too few for the
  // second; with 7 the first two leave 2, too few for the third; with 1 not even the first fits.
  for (const partial_case &c : std::vector<partial_case>{{4, "1C 2E"}, {7, "1C 2E 1B 74 10"}, {1, ""}}) {
    SCOPED_TRACE(c.room);
    uint8_t buffer[16] = {};
    auto helper = zolt::test::caller_helper(0x1001, buffer, c.room);
    EXPECT_EQ(zolt_helper_set_characterset(helper.get(), 1252), PRT_ERR_BUFFER);
    EXPECT_EQ(zolt::test::to_hex(zolt::test::data_of(helper.get())), c.kept);
  }
  uint8_t buffer[8] = {};
  // Eight bytes are exactly the sum of the three commands, so a caller's buffer needs no spare
  // room.
  auto exact = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  ASSERT_EQ(zolt_helper_set_characterset(exact.get(), 936), PRT_OK);
  EXPECT_STREAM(exact.get(), "1C 26 1B 74 02 1B 52 00");
}

TEST(CodeTableSelection, EachCommandHasItsHeadroom) {
  auto helper = growable_helper(0x1001);
  // The capacity starts at 256, so writing begins at offset 223. The first command leaves 31 bytes
  // free, and the buffer then grows by 128 to 384.
  helper->data_length = helper->capacity - 33;  // enough for the first, not for the headroom of the second
  ASSERT_EQ(zolt_helper_set_characterset(helper.get(), 437), PRT_OK);
  EXPECT_EQ(helper->capacity, 384u);
  // The buffer pointer is read again after the call because growing may move it. The first two
  // bytes were written before the growth and must have been carried over.
  EXPECT_EQ(zolt::test::to_hex(helper->buffer + 256 - 33, 8), "1C 2E 1B 74 00 1B 52 00");
}

TEST(CodeTableSelection, LabelOnlyModelGetsNothing) {
  auto helper = growable_helper(0x3001);
  EXPECT_EQ(zolt_helper_set_characterset(helper.get(), 437), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_select_kanji_character_mode(helper.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_cancel_kanji_character_mode(helper.get()), PRT_ERR_MODEL_TYPE);
  // The model is checked before anything is added, so none of the three refused calls leaves a
  // byte behind.
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(zolt_helper_set_characterset(nullptr, 437), PRT_ERR_HANDLE);
}

TEST(CodeTableSelection, KanjiModeCommands) {
  auto helper = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_select_kanji_character_mode(helper.get()), PRT_OK);
  ASSERT_EQ(zolt_helper_cancel_kanji_character_mode(helper.get()), PRT_OK);
  EXPECT_STREAM(helper.get(), "1C 26 1C 2E");
  uint8_t buffer[2] = {};
  // The array has two bytes but the helper is told of one, so the two-byte command must be refused
  // by the stated room.
  auto one_short = zolt::test::caller_helper(0x1001, buffer, 1);
  EXPECT_EQ(zolt_helper_select_kanji_character_mode(one_short.get()), PRT_ERR_BUFFER);
}

}  // namespace
