// Frames of line-drawing characters, set cell against cell as a printer sets them, join into the
// lines they show: counted as pieces of ink and pieces of paper, a double line stays two lines,
// corners close, tees and crossings meet the line they end on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/font.h"

namespace {

using zolt::render::canvas;

// Pieces of ink (dots == true) or of paper, dots touching side by side.
int pieces(const canvas &picture, bool dots) {
  const int w = picture.width(), h = picture.height();
  std::vector<bool> seen(static_cast<size_t>(w) * static_cast<size_t>(h), false);
  int count = 0;
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (seen[static_cast<size_t>(y * w + x)] || picture.dot(x, y) != dots) continue;
      ++count;
      todo.push_back({x, y});
      seen[static_cast<size_t>(y * w + x)] = true;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &s : steps) {
          const int nx = cx + s[0], ny = cy + s[1];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          if (seen[static_cast<size_t>(ny * w + nx)] || picture.dot(nx, ny) != dots) continue;
          seen[static_cast<size_t>(ny * w + nx)] = true;
          todo.push_back({nx, ny});
        }
      }
    }
  return count;
}

TEST(RenderedLineCharacters, FramesJoinIntoTheLinesTheyShow) {
  const struct {
    std::vector<std::u32string> rows;
    int ink, paper;  // paper: outside, each cell, and each channel between double lines
  } cases[] = {
      {{U"───"}, 1, 1},
      {{U"═══"}, 2, 1},
      {{U"╔═╗", U"║ ║", U"╚═╝"}, 2, 3},
      {{U"┌┬┐", U"├┼┤", U"└┴┘"}, 1, 5},
      {{U"╔╦╗", U"╠╬╣", U"╚╩╝"}, 5, 6},
      // Single lines cross a double line whole, and split the channel between its strokes.
      {{U"╒╤╕", U"╞╪╡", U"╘╧╛"}, 1, 9},
      {{U"╓╥╖", U"╟╫╢", U"╙╨╜"}, 1, 9},
  };
  zolt::render::glyph_source glyphs;
  constexpr int margin = 4;
  for (const auto &[w, h] : {std::pair{12, 24}, std::pair{9, 17}}) {  // fonts A and B
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << ", frame starting with U+" << std::hex
                                      << static_cast<unsigned>(c.rows[0][0]));
      const int columns = static_cast<int>(c.rows[0].size()), rows = static_cast<int>(c.rows.size());
      canvas frame(columns * w + 2 * margin, rows * h + 2 * margin);
      for (size_t row = 0; row < c.rows.size(); ++row)
        for (size_t column = 0; column < c.rows[row].size(); ++column) {
          const char32_t code = c.rows[row][column];
          EXPECT_TRUE(glyphs.has_glyph(code));
          const int x = margin + static_cast<int>(column) * w, y = margin + static_cast<int>(row) * h;
          frame.draw(glyphs.cell(code, w, h), x, y);
        }
      EXPECT_EQ(pieces(frame, true), c.ink);
      EXPECT_EQ(pieces(frame, false), c.paper);
    }
  }
}

}  // namespace
