// Characters of the code tables drawn into the printer's half-width cells keep all their strokes:
// a glyph wider than the cell (the proportional Cyrillic and Greek of the CJK font) is narrowed to
// it, not cut at its edges.
#include <gtest/gtest.h>

#include <string>

#include "render/font.h"

namespace {

// Runs of ink across row y of the cell.
int strokes(const zolt::render::canvas &cell, int y) {
  int runs = 0;
  for (int x = 0; x < cell.width(); ++x)
    if (cell.dot(x, y) && !cell.dot(x - 1, y)) ++runs;
  return runs;
}

TEST(RenderedCharacters, WideLettersKeepEveryStrokeInTheirCell) {
  const struct {
    char32_t code;
    int strokes;  // across the row a third of the way down
  } cases[] = {
      {U'H', 2}, {U'Ш', 3}, {U'Щ', 3}, {U'И', 3}, {U'Ж', 3}, {U'Ы', 2}, {U'Π', 2}, {U'Ω', 2}, {U'Ψ', 3},
  };
  zolt::render::glyph_source glyphs;
  for (const auto &[w, h] : {std::pair{12, 24}, std::pair{9, 17}}) {  // fonts A and B
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << ", U+" << std::hex << static_cast<unsigned>(c.code));
      const zolt::render::canvas &cell = glyphs.cell(c.code, w, h);
      EXPECT_EQ(strokes(cell, h / 3), c.strokes);
      int left = w, right = -1;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (cell.dot(x, y)) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      EXPECT_GT(left, 0);  // nothing cut at either edge: a column of paper on both sides
      EXPECT_LT(right, w - 1);
    }
  }
}

}  // namespace
