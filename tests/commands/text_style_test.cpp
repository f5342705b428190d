// Text style commands.
#include <vector>

#include <gtest/gtest.h>

#include "command_cases.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::growable_helper;

// Pins down the exact bytes that text style calls append to a helper and the status they return
// for refused values. The first test runs a table of calls through the shared check_cases. The
// other two build helpers of their own, because the outcome there depends on how much room the
// buffer has and whether it may grow. These six bytes serve as dot data for the character
// definitions: a call takes a prefix of them through its length argument, so shortening the array
// would make some calls read past its end.
const uint8_t glyphs[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

// A row holds a name, the call, the expected status and the expected bytes in hex, with an empty
// string where the call is refused. Wide arguments are cut to their low byte before they are
// judged: size 0x100 becomes 0 and is accepted. What remains is checked by command. For size, both
// hex digits must stay within 0 to 7, so 0x77 passes while 0x08 and 0x80 fail on one digit each.
TEST(TextStyle, CommandTable) {
  // The rows sit on both sides of a limit where there is one: font 1 and 3 pass around a refused
  // 2, 10 passes and 11 does not, 49 passes and 50 does not. In the definition rows the data
  // length must be three times the dot width, so 2 dots take 6 bytes and 5 are refused. Width 0
  // with no data satisfies the same rule, which is why a null pointer is accepted there but
  // refused when the length is 6.
  zolt::test::commands::check_cases({
      {"default spacing", [](zolt_helper *h) { return zolt_helper_set_default_line_spacing(h); }, PRT_OK, "1B 32"},
      {"spacing 24", [](zolt_helper *h) { return zolt_helper_set_text_linespace(h, 24); }, PRT_OK, "1B 33 18"},
      {"spacing 256", [](zolt_helper *h) { return zolt_helper_set_text_linespace(h, 256); }, PRT_OK, "1B 33 00"},
      {"character spacing 5", [](zolt_helper *h) { return zolt_helper_set_right_side_character_spacing(h, 5); },
       PRT_OK, "1B 20 05"},
      {"character spacing 0x1FF is 0xFF",
       [](zolt_helper *h) { return zolt_helper_set_right_side_character_spacing(h, 0x1FF); }, PRT_OK, "1B 20 FF"},
      {"print modes", [](zolt_helper *h) { return zolt_helper_set_text_print_modes(h, 0xB8); }, PRT_OK, "1B 21 B8"},
      {"bold on", [](zolt_helper *h) { return zolt_helper_set_text_bold(h, 1); }, PRT_OK, "1B 45 01"},
      {"bold 256", [](zolt_helper *h) { return zolt_helper_set_text_bold(h, 256); }, PRT_OK, "1B 45 00"},
      {"double strike", [](zolt_helper *h) { return zolt_helper_set_text_double_strike(h, 1); }, PRT_OK, "1B 47 01"},
      {"font 0", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 0); }, PRT_OK, "1B 4D 00"},
      {"font 1", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 1); }, PRT_OK, "1B 4D 01"},
      {"font 2", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 2); }, PRT_ERR_PARAM, ""},
      {"font 3", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 3); }, PRT_OK, "1B 4D 03"},
      {"font 10", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 10); }, PRT_OK, "1B 4D 0A"},
      {"font 11", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 11); }, PRT_ERR_PARAM, ""},
      {"font 48", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 48); }, PRT_OK, "1B 4D 30"},
      {"font 49", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 49); }, PRT_OK, "1B 4D 31"},
      {"font 50", [](zolt_helper *h) { return zolt_helper_set_text_font(h, 50); }, PRT_ERR_PARAM, ""},
      {"size 0x11", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x11); }, PRT_OK, "1D 21 11"},
      {"size 0x77", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x77); }, PRT_OK, "1D 21 77"},
      {"size 0x100 is 0", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x100); }, PRT_OK, "1D 21 00"},
      {"size 0x08", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x08); }, PRT_ERR_PARAM, ""},
      {"size 0x80", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x80); }, PRT_ERR_PARAM, ""},
      {"size 0xFF", [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0xFF); }, PRT_ERR_PARAM, ""},
      {"rotate 1", [](zolt_helper *h) { return zolt_helper_set_text_rotate(h, 1); }, PRT_OK, "1B 56 01"},
      {"rotate 48", [](zolt_helper *h) { return zolt_helper_set_text_rotate(h, 48); }, PRT_OK, "1B 56 30"},
      {"rotate 3", [](zolt_helper *h) { return zolt_helper_set_text_rotate(h, 3); }, PRT_ERR_PARAM, ""},
      {"rotate 47", [](zolt_helper *h) { return zolt_helper_set_text_rotate(h, 47); }, PRT_ERR_PARAM, ""},
      {"upside down", [](zolt_helper *h) { return zolt_helper_set_text_upside_down(h, 1); }, PRT_OK, "1B 7B 01"},
      {"reverse", [](zolt_helper *h) { return zolt_helper_set_text_white_black_reverse(h, 1); }, PRT_OK,
       "1D 42 01"},
      {"international 15", [](zolt_helper *h) { return zolt_helper_set_international_character(h, 15); }, PRT_OK,
       "1B 52 0F"},
      {"international 16", [](zolt_helper *h) { return zolt_helper_set_international_character(h, 16); },
       PRT_ERR_PARAM, ""},
      {"user set on", [](zolt_helper *h) { return zolt_helper_set_defined_charater_set(h, 1); }, PRT_OK, "1B 25 01"},
      {"cancel 32", [](zolt_helper *h) { return zolt_helper_set_cancel_user_defined_characters(h, 32); }, PRT_OK,
       "1B 3F 20"},
      {"cancel 126", [](zolt_helper *h) { return zolt_helper_set_cancel_user_defined_characters(h, 126); }, PRT_OK,
       "1B 3F 7E"},
      {"cancel 31", [](zolt_helper *h) { return zolt_helper_set_cancel_user_defined_characters(h, 31); },
       PRT_ERR_PARAM, ""},
      {"cancel 127", [](zolt_helper *h) { return zolt_helper_set_cancel_user_defined_characters(h, 127); },
       PRT_ERR_PARAM, ""},
      {"define A, 2 dots", [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x41, 2, glyphs, 6); },
       PRT_OK, "1B 26 03 41 41 02 01 02 03 04 05 06"},
      {"define A to B sends one width",
       [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x42, 1, glyphs, 3); }, PRT_OK,
       "1B 26 03 41 42 01 01 02 03"},
      {"define, no data", [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x42, 0, nullptr, 0); },
       PRT_OK, "1B 26 03 41 42 00"},
      {"define, 5 bytes for 2 dots",
       [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x41, 2, glyphs, 5); },
       PRT_ERR_PARAM, ""},
      {"define from 0x1F", [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x1F, 0x41, 2, glyphs, 6); },
       PRT_ERR_PARAM, ""},
      {"define to 0x7F", [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x7F, 2, glyphs, 6); },
       PRT_ERR_PARAM, ""},
      {"define backwards", [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x42, 0x41, 2, glyphs, 6); },
       PRT_ERR_PARAM, ""},
      {"define without data",
       [](zolt_helper *h) { return zolt_helper_set_user_defined_characters(h, 0x41, 0x41, 2, nullptr, 6); },
       PRT_ERR_PARAM, ""},
  });
}

// Covers the two places where the size of a definition matters: the length argument, which is cut
// to one byte, and the total size of the command, which may exceed what a growable buffer offers.
TEST(TextStyle, UserDefinedCharactersTakeLowBytesAndMayOutgrowTheHeadroom) {
  // Width 86 would need 258 data bytes, but the length is one byte: it can never match.
  std::vector<uint8_t> data(300, 0x5A);
  auto helper = growable_helper(0x1001);
  // The low byte of 258 is 2, which is compared with 3 * 86 = 258 and refused.
  EXPECT_EQ(zolt_helper_set_user_defined_characters(helper.get(), 0x20, 0x20, 86, data.data(), 258), PRT_ERR_PARAM);
  // 0x103 is taken as 3 data bytes for width 1, and 0x141 as the code 0x41.
  ASSERT_EQ(zolt_helper_set_user_defined_characters(helper.get(), 0x141, 0x41, 1, data.data(), 0x103), PRT_OK);
  // Only the second definition shows up here, so the refused one before it left no bytes behind.
  EXPECT_STREAM(helper.get(), "1B 26 03 41 41 01 5A 5A 5A");

  // Width 85: 261 bytes, more than the 256 free and not grown by the headroom step.
  auto growable = growable_helper(0x1001);
  // 3 * 85 = 255 is the largest data length that still fits in one byte, so the arguments are
  // valid and only the room can fail: 6 header bytes plus 255 make 261.
  EXPECT_EQ(zolt_helper_set_user_defined_characters(growable.get(), 0x20, 0x20, 85, data.data(), 255), PRT_ERR_BUFFER);
  EXPECT_EQ(growable->data_length, 0u);
  std::vector<uint8_t> buffer(261);
  // The same call succeeds once the caller supplies exactly 261 bytes. The helper writes straight
  // into the vector, so the vector must outlive it and must not be resized in between.
  auto roomy = zolt::test::caller_helper(0x1001, buffer.data(), 261);
  ASSERT_EQ(zolt_helper_set_user_defined_characters(roomy.get(), 0x20, 0x20, 85, data.data(), 255), PRT_OK);
  EXPECT_EQ(roomy->data_length, 261u);
  EXPECT_EQ(zolt::test::to_hex(buffer.data(), 6), "1B 26 03 20 20 55");
  // Index 260 is 6 + 255 - 1, the last data byte. The vector starts out as zeros, so finding 0x5A
  // there shows that the copy ran to the end.
  EXPECT_EQ(buffer[260], 0x5A);
}

// The calls below are wrong twice over: their arguments are out of range and their commands need
// at least 3 bytes where 2 are free. Getting PRT_ERR_BUFFER fixes the order of the checks; with
// the order swapped they would return PRT_ERR_PARAM.
TEST(TextStyle, RoomComesBeforeArguments) {
  // The array has 8 bytes, but the helper is told of 2, and that number is the limit it must keep
  // to.
  uint8_t buffer[8] = {};
  auto helper = zolt::test::caller_helper(0x1001, buffer, 2);
  EXPECT_EQ(zolt_helper_set_text_font(helper.get(), 2), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_set_text_size(helper.get(), 0x88), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_set_user_defined_characters(helper.get(), 0x1F, 0x41, 2, glyphs, 5), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->data_length, 0u);
}

}  // namespace
