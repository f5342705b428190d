/*
 * Works out line and character widths in dots by starting from defaults and replacing a width only
 * where the record gives a non-zero one, so callers can divide by the font widths.
 */
#include "layout/line_metrics.h"

#include "text/model_text.h"

namespace zolt::layout {
namespace {

constexpr uint32_t default_line_dots = 576;
constexpr text::font_cell default_cells[2] = {{12, 24}, {9, 17}};

}  // namespace

line_metrics metrics_of(const model_capabilities *capabilities, uint32_t area_dots) noexcept {
  line_metrics m{default_line_dots, {default_cells[0].width, default_cells[1].width}, default_cells[0].height};
  if (capabilities != nullptr && capabilities->dots_per_line != 0) m.line_dots = capabilities->dots_per_line;
  text::font_cell cells[2];
  text::font_cells(capabilities, cells);
  if (cells[0].width != 0) {
    m.font_dots[0] = cells[0].width;
    m.double_byte_dots = cells[0].height;
  }
  if (cells[1].width != 0) m.font_dots[1] = cells[1].width;
  // Comes last, because an area overrides the record's line as well as the default.
  if (area_dots != 0) m.line_dots = area_dots;
  return m;
}

}  // namespace zolt::layout
