// The printer's character cells and tab stops, in dots: what the renderer draws and what the virtual
// printer measures a line by (to say when text runs past the print area).
#pragma once

#include <span>

namespace zolt::common {

// Font A 12 x 24, font B 9 x 17; the further fonts print as font A.
constexpr int cell_width(int font) { return font == 1 ? 9 : 12; }
constexpr int cell_height(int font) { return font == 1 ? 17 : 24; }
// Double-byte characters: font A 24 x 24, font B 20 x 20.
constexpr int double_byte_cell(int font) { return font == 1 ? 20 : 24; }

// The next tab stop right of `x`: every 8 columns without stops, else the first stop (a column
// number) right of it; -1 when there is none (the tab is ignored).
constexpr int next_tab_stop(int x, int column_width, std::span<const int> stops) {
  if (column_width <= 0) return -1;
  if (stops.empty()) return (x / (8 * column_width) + 1) * 8 * column_width;
  for (const int column : stops)
    if (column * column_width > x) return column * column_width;
  return -1;
}

}  // namespace zolt::common
