// One row of cells laid out into printed lines: each cell word-wrapped in its width, placed at its
// dot position with its alignment and style, line by line, as commands and encoded text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/line_metrics.h"
#include "text/text_encoder.h"
#include "zolt/zolt_layout.h"

namespace zolt::layout {

// A cell with its place resolved.
struct placed_cell {
  const uint8_t *text = nullptr;
  size_t length = 0;
  uint32_t x = 0;     // dots from the line's start
  uint32_t dots = 0;  // width
  uint32_t alignment = 0;  // 0 left, 1 centred, 2 right
  uint32_t style = 0;
  uint32_t size = 0;
  bool truncate = false;
  bool bottom = false;     // its lines end with the row's last line
  uint32_t fill = 0;       // a character repeated after the text to the cell's end (0: none)
  bool tab_or_return = false;  // the text holds a tab or a carriage return
};

// Where a row goes and what it may use.
struct row_output {
  const text::encoder_setup &setup;
  const line_metrics &metrics;
  uint32_t command_class;
  bool page_mode;
  text::printer_side &side;
  text::byte_output &out;
  uint32_t lines = 0;
  uint32_t unshowable = 0;
  size_t line_start = 0;  // the output's length where the current line began
};

// The cells of a caller's row placed across the line, columns counted in `font`: PRT_ERR_PARAM for
// no cells or too many, an unknown width kind, widths above the line or of no columns, a bad
// alignment or size, a cell narrower than one character of its look, or invalid UTF-8.
int32_t place_cells(const line_metrics &metrics, uint32_t font, const text::encoder_setup &setup,
                    const zolt_layout_cell *cells, uint32_t count, placed_cell *placed) noexcept;

// Appends the row's printed lines.
int32_t emit_row(row_output &row, const placed_cell *cells, uint32_t count) noexcept;

}  // namespace zolt::layout
