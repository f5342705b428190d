// Styled and raw text at the helper level.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::growable_helper;
using zolt::test::hex;

// The style part of a stream, for the five-command form.
std::string five_styles(int font, int bold, int underline, int reverse, int strike) {
  // The five commands print as 15 two-digit bytes with 14 blanks between them, 44 characters plus
  // the terminator, so 64 is enough as long as each argument stays within one byte.
  char out[64];
  std::snprintf(out, sizeof out, "1B 4D %02X 1B 45 %02X 1B 2D %02X 1D 42 %02X 1B 47 %02X", font, bold, underline,
                reverse, strike);
  return out;
}

// One call of the text function and what must come of it. Rows with an error leave bytes empty,
// because the test then checks the rollback instead.
struct text_case {
  const char *name;
  std::string text;
  uint32_t alignment, style, size;
  int32_t result;
  std::string bytes;
  bool printer_input = true;  // false: raw bytes the printer refuses, compared but not replayed
};

// Style 0 takes a short form of two commands, 1B 21 00 and 1D 42 00, while a nonzero style takes
// the five-command form, even 0x20, whose bit sets none of the five. Alignments 3 and 51 are
// refused, just past the accepted 0 to 2 and 48 to 50. In the size, each half byte may go up to 7:
// 0x77 passes, 0x08 and 0x80 fail.
TEST(TextOutput, StandardModeTable) {
  const std::vector<text_case> cases = {
      {"empty, bold", "", 0, TEXT_STYLE_BOLD, 0, PRT_OK, "1B 61 00 " + five_styles(0, 1, 0, 0, 0) + " 1D 21 00"},
      {"style 0", "Hi", 1, 0, 0x11, PRT_OK, "1B 61 01 1B 21 00 1D 42 00 1D 21 11 48 69"},
      {"every flag", "A", 2, 0x1F, 0x77, PRT_OK, "1B 61 02 " + five_styles(1, 1, 1, 1, 1) + " 1D 21 77 41"},
      {"font B and reverse", "A", 48, TEXT_STYLE_FONT_B | TEXT_STYLE_REVERSE, 0, PRT_OK,
       "1B 61 30 " + five_styles(1, 0, 0, 1, 0) + " 1D 21 00 41"},
      {"bits above 0x10 ignored", "A", 0, 0x20, 0, PRT_OK, "1B 61 00 " + five_styles(0, 0, 0, 0, 0) + " 1D 21 00 41"},
      {"alignment low byte", "A", 0x132, 0, 0, PRT_OK, "1B 61 32 1B 21 00 1D 42 00 1D 21 00 41"},
      {"size low byte", "A", 0, 0, 0x111, PRT_OK, "1B 61 00 1B 21 00 1D 42 00 1D 21 11 41"},
      {"text bytes unchanged", std::string("\x00\x1B\xFF\n", 4), 0, 0, 0, PRT_OK,
       "1B 61 00 1B 21 00 1D 42 00 1D 21 00 00 1B FF 0A", false},
      {"alignment 3", "A", 3, 0, 0, PRT_ERR_PARAM, ""},
      {"alignment 51", "A", 51, 0, 0, PRT_ERR_PARAM, ""},
      {"size 0x08", "A", 0, TEXT_STYLE_BOLD, 0x08, PRT_ERR_PARAM, ""},
      {"size 0x80", "A", 0, 0, 0x80, PRT_ERR_PARAM, ""},
  };
  for (const text_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = growable_helper(0x1001);
    ASSERT_EQ(zolt_helper_print_and_line_feed(helper.get()), PRT_OK);  // something before the rollback point
    // The length goes in explicitly, so the row that starts with a 00 byte is sent with all four
    // of its bytes.
    EXPECT_EQ(zolt_helper_add_text(helper.get(), c.text.data(), static_cast<uint32_t>(c.text.size()), c.alignment,
                                   c.style, c.size),
              c.result);
    if (c.result == PRT_OK && c.printer_input) {
      EXPECT_STREAM(helper.get(), "0A " + c.bytes);
    } else if (c.result == PRT_OK) {
      EXPECT_BYTES(helper.get(), "0A " + c.bytes);
    } else {
      // The line feed from before the call has to survive, so a refused text may take back its own
      // commands and nothing older.
      EXPECT_STREAM(helper.get(), "0A");
      // Byte 0 is the line feed. The longest command sequence is 21 bytes, so looking at bytes 1
      // to 31 covers whatever a refused call could have written, for example the alignment and
      // bold commands that precede a bad size.
      for (uint32_t i = 1; i < 32; ++i) EXPECT_EQ(helper->buffer[i], 0) << "rolled-back byte " << i;
    }
  }
}

TEST(TextOutput, PageModeSendsNoAlignmentAndEndsLinesOnModel1102) {
  struct page_case {
    uint32_t model;
    std::string text;
    std::string tail;
  };
  const std::string commands = "1B 21 00 1D 42 00 1D 21 00";
  // The line feed is added only when the text does not already end in one, so "A\n" keeps its
  // single 0A. The 0x1103 row shows that the neighbouring model number does not share this
  // behaviour.
  for (const page_case &c : std::vector<page_case>{{0x1102, "AB", "41 42 0A"},
                                                   {0x1102, "A\n", "41 0A"},
                                                   {0x1001, "AB", "41 42"},
                                                   {0x1103, "AB", "41 42"}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.model << " " << c.text);
    auto helper = growable_helper(c.model);
    // Setting the field directly keeps the page mode command itself out of the stream, which then
    // holds nothing but the output of the text call.
    helper->page_mode = 1;
    ASSERT_EQ(zolt_helper_add_text(helper.get(), c.text.data(), static_cast<uint32_t>(c.text.size()), 7, 0, 0),
              PRT_OK)
        << "the alignment is not sent, so not tested either";
    EXPECT_STREAM(helper.get(), commands + " " + c.tail);
  }
  // Model 0x1102 in standard mode adds nothing, and an empty text gets no line feed.
  auto standard = growable_helper(0x1102);
  ASSERT_EQ(zolt_helper_add_text(standard.get(), "AB", 2, 0, 0, 0), PRT_OK);
  EXPECT_STREAM(standard.get(), "1B 61 00 " + commands + " 41 42");
  auto empty = growable_helper(0x1102);
  empty->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_text(empty.get(), "", 0, 0, 0, 0), PRT_OK);
  EXPECT_STREAM(empty.get(), commands);
}

TEST(TextOutput, CallerBufferNeedsOneSpareByteForTheText) {
  constexpr uint32_t commands = 21;  // alignment, five styles, size
  const std::string text = "HELLO";
  // 21 command bytes, 5 of text and 1 spare make 27. Both helpers below work on this buffer, and
  // only the size they are told differs.
  std::vector<uint8_t> buffer(commands + text.size() + 1, 0);
  auto equal = zolt::test::caller_helper(0x1001, buffer.data(), commands + 5);
  // The 26 bytes offered would hold the whole stream exactly, yet the call is refused: the text
  // step wants room for one byte more than the text.
  EXPECT_EQ(zolt_helper_add_text(equal.get(), text.data(), 5, 1, TEXT_STYLE_BOLD, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(equal->data_length, 0u);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), std::vector<uint8_t>(buffer.size(), 0))
      << "restored: the commands appended before the text are zeroed";

  // With 27 bytes the same call succeeds. It starts at the front of the same buffer, which the
  // refused call left zeroed.
  auto spare = zolt::test::caller_helper(0x1001, buffer.data(), commands + 6);
  ASSERT_EQ(zolt_helper_add_text(spare.get(), text.data(), 5, 1, TEXT_STYLE_BOLD, 0), PRT_OK);
  EXPECT_STREAM(spare.get(), "1B 61 01 " + five_styles(0, 1, 0, 0, 0) + " 1D 21 00 48 45 4C 4C 4F");

  // In page mode on 0x1102 the spare byte takes the line feed: 3 + 3 + 3 command bytes, 2 + 1 text.
  uint8_t page[12] = {};
  auto fed = zolt::test::caller_helper(0x1102, page, 12);
  fed->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_text(fed.get(), "AB", 2, 0, 0, 0), PRT_OK);
  EXPECT_STREAM(fed.get(), "1B 21 00 1D 42 00 1D 21 00 41 42 0A");

  // Too little room for a command in front of the text is reported the same way.
  uint8_t tiny[8] = {};
  // Alignment and the first style command fill 6 of the 8 bytes, so the 3 bytes of 1D 42 00 are
  // what no longer fits.
  auto cramped = zolt::test::caller_helper(0x1001, tiny, sizeof tiny);
  EXPECT_EQ(zolt_helper_add_text(cramped.get(), "A", 1, 0, 0, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(cramped->data_length, 0u);
}

TEST(TextOutput, GrowthIsSizedFromTheLengthOnce) {
  // 200 bytes of text need 264 free: 8 short of 256, so one 128-byte step.
  const std::vector<char> text(200, 'x');  // no terminator: the length alone says where it ends
  auto helper = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_text(helper.get(), text.data(), 200, 0, 0, 0), PRT_OK);
  // The shortfall of 8 is rounded up to a whole step: 256 + 128 = 384.
  EXPECT_EQ(helper->capacity, 384u);
  EXPECT_EQ(helper->data_length, 12u + 200u);

  auto exact = growable_helper(0x1001);
  // 192 + 64 is exactly the 256 bytes that are free before anything is appended. Had the check run
  // after the 12 command bytes, only 244 would be free and the buffer would grow, so this row pins
  // down when the size is worked out.
  ASSERT_EQ(zolt_helper_add_text(exact.get(), text.data(), 192, 0, 0, 0), PRT_OK);
  EXPECT_EQ(exact->capacity, 256u) << "192 + 64 bytes are free already";

  // A text with 00 bytes inside is copied whole.
  const char with_nul[] = {'A', 0, 'B'};
  auto nul = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_text(nul.get(), with_nul, 3, 0, 0, 0), PRT_OK);
  EXPECT_BYTES(nul.get(), "1B 61 00 1B 21 00 1D 42 00 1D 21 00 41 00 42");

  auto failing = growable_helper(0x1001);
  // With 200 of 256 bytes marked as used, 56 are free. The text needs 2 + 64 = 66, which forces
  // the growth that is then made to fail.
  failing->data_length = 200;
  // The fault is set after the helper exists, so that it hits the growth and not the creation of
  // the helper.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_add_text(failing.get(), "AB", 2, 0, 0, 0), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  // A failed growth leaves both the length and the capacity as they were, so the helper still
  // describes its old buffer.
  EXPECT_EQ(failing->data_length, 200u);
  EXPECT_EQ(failing->capacity, 256u);
}

TEST(TextOutput, ModelsWithoutTheReceiptSetAreRefusedAndRestored) {
  // Page mode drops the alignment command, so running both modes shows that the refusal does not
  // depend on that command being tried.
  for (uint8_t page_mode : {uint8_t{0}, uint8_t{1}}) {
    auto helper = growable_helper(0x3001);
    helper->page_mode = page_mode;
    EXPECT_EQ(zolt_helper_add_text(helper.get(), "AB", 2, 0, TEXT_STYLE_BOLD, 0), PRT_ERR_MODEL_TYPE);
    EXPECT_EQ(helper->data_length, 0u);
  }
}

TEST(TextOutput, NullTextCountsAsEmpty) {
  auto helper = growable_helper(0x1001);
  // The length of 5 is ignored when the pointer is null. The commands still go out, 12 bytes in
  // all, just as for an empty text.
  ASSERT_EQ(zolt_helper_add_text(helper.get(), nullptr, 5, 0, 0, 0), PRT_OK);
  EXPECT_STREAM(helper.get(), "1B 61 00 1B 21 00 1D 42 00 1D 21 00");
  EXPECT_EQ(zolt_helper_add_text2(helper.get(), nullptr, 5), PRT_OK);
  // Raw text has no commands of its own, so a null text adds nothing and the 12 bytes from the
  // call before remain.
  EXPECT_EQ(helper->data_length, 12u);
  EXPECT_EQ(zolt_helper_add_text(nullptr, "A", 1, 0, 0, 0), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_add_text2(nullptr, "A", 1), PRT_ERR_HANDLE);
}

// Raw text skips alignment, style and size, which is why model 0x3001 accepts it although it
// refuses styled text. The rules on the spare byte and on growth are the same as for styled text.
TEST(RawText, AppendsBytesForEveryModel) {
  auto label = growable_helper(0x3001);
  ASSERT_EQ(zolt_helper_add_text2(label.get(), "^XA", 3), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(label.get()), hex("5E 58 41"));
  // A length of 0 is a success that appends nothing, even with a valid pointer.
  EXPECT_EQ(zolt_helper_add_text2(label.get(), "X", 0), PRT_OK);
  EXPECT_EQ(label->data_length, 3u);

  uint8_t buffer[4] = {};
  auto equal = zolt::test::caller_helper(0x1001, buffer, 3);
  EXPECT_EQ(zolt_helper_add_text2(equal.get(), "ABC", 3), PRT_ERR_BUFFER) << "one spare byte is needed";
  EXPECT_EQ(equal->data_length, 0u);
  auto spare = zolt::test::caller_helper(0x1001, buffer, 4);
  ASSERT_EQ(zolt_helper_add_text2(spare.get(), "ABC", 3), PRT_OK);
  EXPECT_STREAM(spare.get(), "41 42 43");

  const std::vector<char> text(300, 'y');
  auto grows = growable_helper(0x1001);
  // 300 + 64 = 364 is 108 more than the 256 bytes free, and one step of 128 covers that.
  ASSERT_EQ(zolt_helper_add_text2(grows.get(), text.data(), 300), PRT_OK);
  EXPECT_EQ(grows->capacity, 384u) << "300 + 64 free: one step past the shortfall of 108";
}

}  // namespace
