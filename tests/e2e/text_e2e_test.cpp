// Text printed through the library lands on the paper as the font's characters, in the cells,
// sizes, code tables and directions the commands chose.
#include <gtest/gtest.h>

#include <string>

#include "render/font.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::render::canvas;

class PrintedText : public zolt::test::printing_to_virtual_printer {
 protected:
  // The font's picture of a character, enlarged as the printer enlarges it.
  const canvas glyph(char32_t code, int w, int h, int sx = 1, int sy = 1) {
    return glyphs.cell(code, w, h).scaled(sx, sy);
  }

  zolt::render::glyph_source glyphs;
};

TEST_F(PrintedText, CharactersFillTheirCellsInEveryFontAndSize) {
  ASSERT_EQ(PrtPrintTextA(handle, "Ag\n", 0, 0, 0), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "Ag\n", 0, TEXT_STYLE_FONT_B, 0), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "Ag\n", 0, 0, 0x21), PRT_OK);  // three wide, two high
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const auto receipts = printed();
  ASSERT_EQ(receipts.size(), 1u);
  const canvas &paper = receipts[0].picture;
  // Lines of 30 dots (the default spacing) unless their characters are taller.
  EXPECT_EQ(paper.part(0, 0, 12, 24), glyph(U'A', 12, 24));
  EXPECT_EQ(paper.part(12, 0, 12, 24), glyph(U'g', 12, 24));
  EXPECT_EQ(paper.part(0, 30, 9, 17), glyph(U'A', 9, 17));
  EXPECT_EQ(paper.part(9, 30, 9, 17), glyph(U'g', 9, 17));
  EXPECT_EQ(paper.part(0, 60, 36, 48), glyph(U'A', 12, 24, 3, 2));
  EXPECT_EQ(paper.part(36, 60, 36, 48), glyph(U'g', 12, 24, 3, 2));
}

TEST_F(PrintedText, ChineseInDoubleByteModeAndCodeTablesReadAsTheirCharacters) {
  ASSERT_EQ(PrtSetCharacterSet(handle, 936), PRT_OK);
  ASSERT_EQ(PrtPrintTextW(handle, reinterpret_cast<const zolt_wchar *>(u"中文A\n"), 0, 0, 0), PRT_OK);
  ASSERT_EQ(PrtSetCharacterSet(handle, 850), PRT_OK);  // double-byte again, table 2
  ASSERT_EQ(PrtSetCharacterSet(handle, 1252), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "\xE9\x80\n", 0, 0, 0), PRT_OK);  // é and € in Windows-1252
  ASSERT_EQ(PrtSetCharacterSet(handle, 437), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "\x82\x9C\n", 0, 0, 0), PRT_OK);  // é and £ in code page 437
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const auto receipts = printed();
  ASSERT_EQ(receipts.size(), 1u);
  const canvas &paper = receipts[0].picture;
  EXPECT_EQ(paper.part(0, 0, 24, 24), glyph(U'中', 24, 24));
  EXPECT_EQ(paper.part(24, 0, 24, 24), glyph(U'文', 24, 24));
  EXPECT_EQ(paper.part(48, 0, 12, 24), glyph(U'A', 12, 24));
  EXPECT_EQ(paper.part(0, 30, 12, 24), glyph(U'é', 12, 24));
  EXPECT_EQ(paper.part(12, 30, 12, 24), glyph(U'€', 12, 24));
  EXPECT_EQ(paper.part(0, 60, 12, 24), glyph(U'é', 12, 24));
  EXPECT_EQ(paper.part(12, 60, 12, 24), glyph(U'£', 12, 24));
}

TEST_F(PrintedText, AlignmentUpsideDownAndPageDirectionsMoveTheDots) {
  ASSERT_EQ(PrtPrintTextA(handle, "Ag\n", 2, 0, 0), PRT_OK);
  ASSERT_EQ(zolt_printer_set_text_upside_down(handle, 1), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "Ag\n", 0, 0, 0), PRT_OK);
  ASSERT_EQ(zolt_printer_set_text_upside_down(handle, 0), PRT_OK);
  // A page 200 dots wide and 100 units (50 dots on this model) high, printed right to left.
  ASSERT_EQ(PrtSelectPageMode(handle), PRT_OK);
  ASSERT_EQ(PrtSetPrintAreaInPageMode(handle, 0, 0, 200, 100), PRT_OK);
  ASSERT_EQ(PrtSelectPrintDirectionInPageMode(handle, 2), PRT_OK);
  ASSERT_EQ(PrtPrintTextA(handle, "Ag", 0, 0, 0), PRT_OK);
  ASSERT_EQ(PrtSetPrintAndReturnStandardMode(handle), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const auto receipts = printed();
  ASSERT_EQ(receipts.size(), 1u);
  const canvas &paper = receipts[0].picture;
  canvas ag(24, 24);
  ag.draw(glyph(U'A', 12, 24), 0, 0);
  ag.draw(glyph(U'g', 12, 24), 12, 0);
  EXPECT_EQ(paper.part(576 - 24, 0, 24, 24), ag);
  EXPECT_EQ(paper.part(0, 30, 24, 24), ag.rotated_half());
  ASSERT_GE(paper.height(), 60 + 50);
  EXPECT_EQ(paper.part(200 - 24, 60 + 50 - 24, 24, 24), ag.rotated_half());
}

}  // namespace
