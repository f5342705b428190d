// The paper layout: where lines, styles, blocks, pages and cuts put their dots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/png_file.h"
#include "common/code_tables.h"
#include "render/receipt_layout.h"

namespace {

using namespace zolt::render;

std::span<const uint8_t> bytes_of(const std::string &text) {
  return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

// Columns and rows that hold a dot, as a box: x0, y0, x1 (exclusive), y1 (exclusive).
struct box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const box &) const = default;
};
box ink(const canvas &c, int y_from = 0, int y_to = -1) {
  if (y_to < 0) y_to = c.height();
  box b{c.width(), c.height(), 0, 0};
  for (int y = y_from; y < y_to; ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.dot(x, y)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

class Layout : public ::testing::Test {
 protected:
  glyph_source glyphs;
  receipt_layout layout{glyphs, 576};
  line_setup line;
  page_frame frame;
  text_look look;

  canvas only_receipt() {
    layout.finish();
    auto receipts = layout.take_receipts();
    EXPECT_EQ(receipts.size(), 1u);
    return receipts.empty() ? canvas() : receipts.front().picture;
  }
  void save(const canvas &c, const std::string &name) {
    if (const char *dir = std::getenv("ZOLT_RENDER_PICTURES")) write_png(std::string(dir) + "/" + name, c);
  }
};

TEST_F(Layout, TheFontIsThere) {
  EXPECT_TRUE(glyphs.ready()) << "install fonts-wqy-zenhei (scripts/setup)";
  const canvas &a = glyphs.cell(U'A', 12, 24);
  EXPECT_GT(ink(a).y1 - ink(a).y0, 10);
  EXPECT_LE(ink(a).x1, 12);
}

TEST_F(Layout, LinesFollowAlignmentAndSpacing) {
  layout.text(bytes_of("AB"), look, line, frame);
  layout.line_feed(line, frame);
  line.alignment = 1;
  layout.text(bytes_of("AB"), look, line, frame);
  layout.line_feed(line, frame);
  line.alignment = 2;
  layout.text(bytes_of("AB"), look, line, frame);
  layout.line_feed(line, frame);
  const canvas paper = only_receipt();
  save(paper, "alignment.png");
  EXPECT_EQ(paper.height(), 90);  // three lines of the default 30-dot spacing
  EXPECT_LT(ink(paper, 0, 30).x1, 24 + 1);
  const box centred = ink(paper, 30, 60);
  EXPECT_GE(centred.x0, 276);
  EXPECT_LE(centred.x1, 300);
  EXPECT_GE(ink(paper, 60, 90).x0, 552);
}

TEST_F(Layout, SizesAndFontsChangeTheCell) {
  struct size_case {
    int font, width, height, cell_w, cell_h;
  };
  for (const auto &c : {size_case{0, 1, 1, 12, 24}, size_case{1, 1, 1, 9, 17}, size_case{0, 2, 2, 24, 48},
                        size_case{0, 8, 3, 96, 72}, size_case{1, 2, 1, 18, 17}}) {
    look.font = c.font;
    look.width = c.width;
    look.height = c.height;
    const canvas cell = layout.character_cell({U'W', false, 'W'}, look);
    EXPECT_EQ(cell.width(), c.cell_w);
    EXPECT_EQ(cell.height(), c.cell_h);
  }
  look = {};
  look.double_byte = &zolt::common::default_double_byte_set();
  EXPECT_EQ(layout.character_cell({U'\u4E2D', true, 0}, look).width(), 24);
  look.rotation = 1;
  look.width = 2;
  const canvas turned = layout.character_cell({U'A', false, 'A'}, look);
  EXPECT_EQ(turned.width(), 24);
  EXPECT_EQ(turned.height(), 24);
}

TEST_F(Layout, StylesChangeTheDots) {
  const canvas plain = layout.character_cell({U'H', false, 'H'}, look);
  look.emphasized = true;
  const canvas bold = layout.character_cell({U'H', false, 'H'}, look);
  look = {};
  look.underline = 2;
  const canvas underlined = layout.character_cell({U'H', false, 'H'}, look);
  look = {};
  look.reverse = true;
  const canvas reversed = layout.character_cell({U'H', false, 'H'}, look);
  auto count = [](const canvas &c) {
    int n = 0;
    for (auto d : c.dots()) n += d;
    return n;
  };
  EXPECT_GT(count(bold), count(plain));
  EXPECT_EQ(count(underlined), count(plain) + 2 * 12);
  EXPECT_EQ(count(reversed), 12 * 24 - count(plain));
}

TEST_F(Layout, UpsideDownTurnsTheLine) {
  look.upside_down = true;
  layout.text(bytes_of("Ag"), look, line, frame);
  layout.line_feed(line, frame);
  look.upside_down = false;
  layout.text(bytes_of("Ag"), look, line, frame);
  layout.line_feed(line, frame);
  const canvas paper = only_receipt();
  const canvas first = paper.part(0, 0, 24, 24), second = paper.part(0, 30, 24, 24);
  EXPECT_EQ(first, second.rotated_half());
}

TEST_F(Layout, LongTextWrapsAtThePrintArea) {
  line.left_margin = 40;
  line.area_width = 120;  // ten characters of font A
  layout.text(bytes_of("0123456789ABCDE"), look, line, frame);
  layout.line_feed(line, frame);
  const canvas paper = only_receipt();
  EXPECT_EQ(paper.height(), 60);
  EXPECT_GE(ink(paper).x0, 40);
  EXPECT_LE(ink(paper).x1, 160);
}

TEST_F(Layout, BlocksAreAlignedAndFeedThePaper) {
  canvas square(100, 50);
  square.fill(0, 0, 100, 50);
  line.alignment = 1;
  layout.block(square, line, frame);
  line.alignment = 2;
  layout.block(square, line, frame);
  const canvas paper = only_receipt();
  EXPECT_EQ(paper.height(), 100);
  EXPECT_EQ(ink(paper, 0, 50), (box{238, 0, 338, 50}));
  EXPECT_EQ(ink(paper, 50, 100), (box{476, 50, 576, 100}));
}

TEST_F(Layout, CutsEndReceiptsAndAreMarked) {
  layout.text(bytes_of("one"), look, line, frame);
  layout.cut(false, 0, 0);
  layout.cut(false, 0, 0);  // nothing since the last cut: no empty picture
  layout.text(bytes_of("two"), look, line, frame);
  layout.cut(true, 16, 1);
  layout.text(bytes_of("three"), look, line, frame);
  layout.finish();
  const auto receipts = layout.take_receipts();
  ASSERT_EQ(receipts.size(), 3u);
  EXPECT_EQ(receipts[0].cut, cut_kind::full);
  EXPECT_EQ(receipts[1].cut, cut_kind::partial);
  EXPECT_EQ(receipts[2].cut, cut_kind::none);
  EXPECT_EQ(receipts[1].picture.height(), receipts[0].picture.height() + 16);
  // The full cut is dashed across the paper; the partial one leaves its point uncut in the middle.
  const canvas &full = receipts[0].picture, &partial = receipts[1].picture;
  const int y_full = full.height() - 5, y_partial = partial.height() - 5;
  EXPECT_TRUE(full.dot(0, y_full));
  EXPECT_TRUE(full.dot(288, y_full) || full.dot(280, y_full));
  EXPECT_FALSE(partial.dot(288, y_partial));
  EXPECT_TRUE(partial.dot(0, y_partial));
}

TEST_F(Layout, PagesPlaceAtPositionsAndTurnWithTheDirection) {
  canvas mark(10, 20);
  mark.fill(0, 0, 10, 5);  // a bar on the mark's top edge shows how it was turned
  layout.page_begin();
  frame = {0, 0, 200, 100, 0};
  layout.set_x(30);
  layout.set_y(40);
  layout.block(mark, line, frame);
  layout.page_print(true);
  layout.page_begin();
  frame = {0, 0, 200, 100, 3};
  layout.set_x(30);
  layout.set_y(40);
  layout.block(mark, line, frame);
  layout.page_print(true);
  const canvas paper = only_receipt();
  ASSERT_EQ(paper.height(), 200);
  EXPECT_EQ(ink(paper, 0, 100), (box{30, 40, 40, 45}));
  // Top to bottom from the top right: x runs down, y runs to the left, so the mark's top edge
  // faces the right side of the paper.
  EXPECT_EQ(ink(paper, 100, 200), (box{200 - 45, 100 + 30, 200 - 40, 100 + 40}));
}

TEST_F(Layout, PrintingAPageAndStayingKeepsIt) {
  canvas mark(10, 10);
  mark.fill(0, 0, 10, 10);
  layout.page_begin();
  frame = {0, 0, 100, 30, 0};
  layout.block(mark, line, frame);
  layout.page_print(false);
  layout.page_print(true);
  layout.page_begin();
  layout.block(mark, line, frame);
  layout.page_discard(true);
  EXPECT_EQ(only_receipt().height(), 60);
}

}  // namespace

// The code table decides the glyph: line drawing on Katakana, the euro on PC858, Polish on PC852,
// and boxes for the upper half of a number of no table.
TEST_F(Layout, TheCodeTableDecidesTheGlyph) {
  const struct {
    int table;  // -1: no table
    uint8_t byte;
    char32_t drawn;
  } cases[] = {{1, 0x95, 0x2500}, {1, 0x98, 0x250C}, {19, 0xD5, 0x20AC}, {18, 0xA5, 0x0105}, {17, 0x80, 0x0410},
               {-1, 0x80, 0xFFFD}, {-1, 0x41, U'A'}};
  for (const auto &c : cases) {
    receipt_layout fresh(glyphs, 576);
    look.code_table = zolt::common::code_table_numbered(c.table);
    const uint8_t text[] = {c.byte};
    fresh.text(text, look, line, frame);
    fresh.finish();
    const auto receipts = fresh.take_receipts();
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].picture.part(0, 0, 12, 24), glyphs.cell(c.drawn, 12, 24))
        << c.table << " " << static_cast<int>(c.byte);
  }
  EXPECT_NE(glyphs.cell(0x2500, 12, 24), glyphs.cell(U'A', 12, 24));
}

// ESC SP's spacing follows each character (magnified with it); ESC R's set changes twelve ASCII bytes.
TEST_F(Layout, CharacterSpacingAndInternationalSetsAreDrawn) {
  look.right_spacing = 4;
  look.width = 2;
  layout.text(bytes_of("II"), look, line, frame);
  const canvas spaced = only_receipt();
  const canvas one = layout.character_cell({U'I', false, 'I'}, look);
  EXPECT_EQ(one.width(), 2 * (12 + 4));
  EXPECT_EQ(spaced.part(32, 0, 32, one.height()), one);  // the second I after 32 dots

  receipt_layout german(glyphs, 576);
  text_look plain;
  plain.international = 2;
  german.text(bytes_of("[~"), plain, line, frame);
  german.finish();
  const canvas drawn = german.take_receipts().front().picture;
  EXPECT_EQ(drawn.part(0, 0, 12, 24), glyphs.cell(0x00C4, 12, 24));
  EXPECT_EQ(drawn.part(12, 0, 12, 24), glyphs.cell(0x00DF, 12, 24));
}

// Every character of every code table is drawn from some font of the chain, and of the double-byte
// sets all but a few dozen rare ones (GB18030's vertical forms, ideographic description characters
// and extension B ideographs: boxes, reported). The user-defined areas (private-use characters)
// print what FS 2 defines.
TEST(GlyphChain, EveryCharacterOfEveryTableHasAGlyph) {
  glyph_source glyphs;
  ASSERT_TRUE(glyphs.ready());
  for (const zolt::common::code_table &table : zolt::common::code_tables()) {
    std::string missing;
    int count = 0;
    const int codes = table.double_byte ? 0x10000 : 0x100;
    for (int at = 0x20; at < codes && missing.size() < 400; ++at) {
      const char32_t code = table.double_byte ? zolt::common::decode_pair(table, static_cast<uint8_t>(at >> 8),
                                                                           static_cast<uint8_t>(at))
                                              : zolt::common::decode_byte(&table, static_cast<uint8_t>(at));
      if (code == 0xFFFD || (code >= 0xE000 && code <= 0xF8FF) || glyphs.has_glyph(code)) continue;
      char text[24];
      std::snprintf(text, sizeof text, " %02X:U+%04X", at, static_cast<unsigned>(code));
      missing += text;
      ++count;
    }
    EXPECT_LE(count, table.double_byte ? 30 : 0) << table.name << missing;
  }
}
