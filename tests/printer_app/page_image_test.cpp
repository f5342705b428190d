// Pages from the raster stream: hostile formats refused before anything is kept, rows normalised
// to grey at the printer's width, blank paper around the printed rows left out.
#include "page_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zolt::app::page_image;
using zolt::app::raster_format;
using zolt::app::raster_tone;

// Runs small pages through page_image in the order it needs: start fixes the format, head width
// and resolution, add_row takes rows from 0 upwards, complete tells whether the page is whole, and
// printed_rows and row give back what will be printed. Output is grey, 0 for black and 255 for
// paper. This helper describes rows of one byte per dot at 203 dpi.
raster_format grey(unsigned width, unsigned height) {
  return {width, height, width, 203, raster_tone::grey_eight_bit};
}

TEST(PageImage, RefusesFormatsThatCannotBePrinted) {
  struct refused {
    const char *what;
    raster_format format;
    const char *message_part;
  };
  // In the last case 576 one-bit dots need 576 / 8 = 72 bytes, so a 71-byte row is one short.
  const refused cases[] = {
      {"zero width", grey(0, 100), "no size"},
      {"zero height", grey(576, 0), "no size"},
      {"huge width", {4000000000u, 10, 4000000000u, 203, raster_tone::grey_eight_bit}, "dots wide"},
      {"huge height", grey(576, 4000000000u), "rows long"},
      {"other resolution", {576, 10, 576, 300, raster_tone::grey_eight_bit}, "dpi"},
      {"short rows", {576, 10, 71, 203, raster_tone::black_one_bit}, "cannot fit"},
  };
  for (const refused &c : cases) {
    page_image page;
    std::string error;
    EXPECT_FALSE(page.start(c.format, 576, 203, error)) << c.what;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.what << ": " << error;
  }
}

TEST(PageImage, ReportsATruncatedPageAndRowsOutOfOrder) {
  page_image page;
  std::string error;
  ASSERT_TRUE(page.start(grey(8, 3), 8, 203, error));
  const std::vector<uint8_t> row(8, 0);
  ASSERT_TRUE(page.add_row(0, row.data(), error));
  // Row 1 is due, so row 2 is refused and not counted; the page can still go on with row 1
  // afterwards.
  EXPECT_FALSE(page.add_row(2, row.data(), error));
  EXPECT_FALSE(page.complete(error));
  EXPECT_NE(error.find("1 of 3"), std::string::npos) << error;
  ASSERT_TRUE(page.add_row(1, row.data(), error));
  ASSERT_TRUE(page.add_row(2, row.data(), error));
  EXPECT_FALSE(page.add_row(3, row.data(), error)) << "a row beyond the height";
  EXPECT_TRUE(page.complete(error));
}

TEST(PageImage, KeepsOnlyTheRowsBetweenTheFirstAndLastInk) {
  page_image page;
  std::string error;
  ASSERT_TRUE(page.start(grey(4, 8), 4, 203, error));
  const uint8_t white[4] = {255, 255, 255, 255};
  const uint8_t faint[4] = {255, 251, 255, 255};  // lighter than anything that prints
  const uint8_t ink[4] = {255, 0, 255, 255};
  // Ink is in rows 2 and 4, so rows 2 to 4 are kept and row(0) is input row 2. White row 3 stays,
  // as dropping it would close the gap between the printed rows.
  const uint8_t *rows[8] = {white, faint, ink, white, ink, white, faint, white};
  for (unsigned y = 0; y < 8; ++y) ASSERT_TRUE(page.add_row(y, rows[y], error));
  ASSERT_EQ(page.printed_rows(), 3u);
  EXPECT_EQ(page.row(0)[1], 0);
  EXPECT_EQ(page.row(1)[1], 255);
  EXPECT_EQ(page.row(2)[1], 0);
}

TEST(PageImage, ABlankPagePrintsNoRows) {
  page_image page;
  std::string error;
  ASSERT_TRUE(page.start(grey(4, 2), 4, 203, error));
  const uint8_t white[4] = {255, 255, 255, 255};
  ASSERT_TRUE(page.add_row(0, white, error));
  ASSERT_TRUE(page.add_row(1, white, error));
  EXPECT_EQ(page.printed_rows(), 0u);
}

TEST(PageImage, EveryToneBecomesGreyAtThePrintersWidthCentred) {
  // A 16-dot wide 1-bit page on an 8-dot head keeps dots 4..11; an 8-bit black page on a 12-dot
  // head is centred with 2 dots of paper each side.
  page_image wide;
  std::string error;
  ASSERT_TRUE(wide.start({16, 1, 2, 203, raster_tone::black_one_bit}, 8, 203, error));
  // The highest bit is the leftmost dot. Cropping takes (16 - 8) / 2 = 4 dots off the left, so
  // dots 4 and 11 land on the head's first and last dot.
  const uint8_t bits[2] = {0x08, 0x10};  // dots 4 and 11
  ASSERT_TRUE(wide.add_row(0, bits, error));
  const std::vector<uint8_t> expected_wide = {0, 255, 255, 255, 255, 255, 255, 0};
  EXPECT_EQ(std::vector<uint8_t>(wide.row(0), wide.row(0) + 8), expected_wide);

  page_image narrow;
  ASSERT_TRUE(narrow.start({8, 1, 8, 203, raster_tone::black_eight_bit}, 12, 203, error));
  // Here 255 is black, so a value v becomes 255 - v: the final 128 turns into 127, at index 2 + 7
  // = 9.
  const uint8_t black[8] = {255, 0, 0, 0, 0, 0, 0, 128};
  ASSERT_TRUE(narrow.add_row(0, black, error));
  const std::vector<uint8_t> expected_narrow = {255, 255, 0, 255, 255, 255, 255, 255, 255, 127, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(narrow.row(0), narrow.row(0) + 12), expected_narrow);
}

}  // namespace
