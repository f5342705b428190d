// How wide a line and a character are, in dots, for a model: its dots per line (or a page-mode
// area), the cell widths of its fonts and the double-byte font's square, from its capability record.
#pragma once

#include <cstdint>

#include "text/text_encoder.h"
#include "zolt/zolt_helper.h"

namespace zolt::layout {

struct line_metrics {
  uint32_t line_dots;
  uint32_t font_dots[2];     // cell width of font A and font B
  uint32_t double_byte_dots; // a double-byte character: font A's cell height (24 x 24 glyphs)
};

// The metrics of a model's record (null: 576 dots, 12 and 9 dot cells, 24 dot double-byte); a
// non-zero area_dots replaces the line.
line_metrics metrics_of(const model_capabilities *capabilities, uint32_t area_dots) noexcept;

// The font and width multiplier a cell's style and size give.
struct character_look {
  uint32_t font;   // 0 A, 1 B
  uint32_t width;  // 1 to 8
};
inline character_look look_of(uint32_t style, uint32_t size) noexcept {
  return {(style & TEXT_STYLE_FONT_B) != 0 ? 1u : 0u, ((size >> 4) & 0x07u) + 1};
}

// Dots a character takes in that look.
inline uint32_t dots_of(const line_metrics &m, const character_look &look, const text::character_width &w) noexcept {
  return (w.double_byte ? m.double_byte_dots : w.cells * m.font_dots[look.font]) * look.width;
}

}  // namespace zolt::layout
