/*
 * Draws encoded symbols as canvases in printer dots. The modules come from the symbol's matrix,
 * and the text of a bar code is put together from the layout's own character cells. A symbol that
 * was refused gives an empty canvas, which the caller has to test for.
 */
#include "render/symbol_pictures.h"

#include <algorithm>
#include <vector>

namespace zolt::render {

canvas bar_code_picture(const encoded_symbol &symbol, int module_width, int height, int hri_position,
                        receipt_layout &layout, int hri_font) {
  if (!symbol.ok() || symbol.matrix.columns == 0) return {};
  // Drawn one dot high, then stretched: a single row of 95 modules at width 3 and height 162
  // becomes 285 by 162 dots.
  const canvas bars = symbol.matrix.draw(std::max(module_width, 1), 1).scaled(1, std::max(height, 1));
  canvas hri;
  if (hri_position != 0 && !symbol.hri.empty()) {
    text_look look;
    look.font = hri_font == 1 ? 1 : 0;
    std::vector<canvas> cells;
    int width = 0;
    for (unsigned char c : symbol.hri) {
      // symbol_width() leaves out the same characters; the two must agree or the reported width is
      // wrong.
      if (c < 0x20 || c > 0x7E) continue;
      cells.push_back(layout.character_cell({static_cast<char32_t>(c), false, c}, look));
      width += cells.back().width();
    }
    hri = canvas(width, look.cell_height());
    int x = 0;
    for (const auto &cell : cells) {
      hri.draw(cell, x, 0);
      x += cell.width();
    }
  }
  const bool above = (hri_position == 1 || hri_position == 3) && !hri.empty();
  const bool below = (hri_position == 2 || hri_position == 3) && !hri.empty();
  // The wider part sets the width and the narrower one is centred on it.
  const int width = std::max(bars.width(), hri.width());
  canvas out(width, bars.height() + (above ? hri.height() : 0) + (below ? hri.height() : 0));
  int y = 0;
  if (above) {
    out.draw(hri, (width - hri.width()) / 2, y);
    y += hri.height();
  }
  out.draw(bars, (width - bars.width()) / 2, y);
  y += bars.height();
  if (below) out.draw(hri, (width - hri.width()) / 2, y);
  return out;
}

canvas qr_picture(const encoded_symbol &symbol, int module_size) {
  if (!symbol.ok()) return {};
  return symbol.matrix.draw(module_size, module_size);
}

canvas pdf417_picture(const encoded_symbol &symbol, int module_width, int row_height) {
  if (!symbol.ok()) return {};
  return symbol.matrix.draw(module_width, std::max(row_height, 1) * std::max(module_width, 1));
}

}  // namespace zolt::render
