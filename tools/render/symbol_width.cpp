/*
 * Finds the width of a symbol by encoding it with the same functions as the renderer. Bar codes
 * and PDF417 are worked out from their module count without a picture; the other symbols are drawn
 * and measured.
 */
#include "render/symbol_width.h"

#include <algorithm>

#include "common/character_cells.h"
#include "render/symbols.h"

namespace zolt::render {

int symbol_width(const vprinter::element &item) {
  if (const auto *code = std::get_if<vprinter::bar_code>(&item)) {
    if (!code->problem.empty()) return -1;
    const encoded_symbol symbol = encode_bar_code(code->type, code->data);
    if (!symbol.ok()) return -1;
    int hri = 0;
    if (code->hri_position != 0) {
      // Counts just the characters that bar_code_picture() draws: 13 digits in font A, 12 dots
      // each, need 156.
      for (const char c : symbol.hri) hri += c >= 0x20 && c < 0x7F ? common::cell_width(code->hri_font == 1 ? 1 : 0) : 0;
    }
    // The text can be wider than the bars, and then it decides.
    return std::max(symbol.matrix.columns * std::max(code->module_width, 1), hri);
  }
  if (const auto *pdf = std::get_if<vprinter::pdf417_symbol>(&item)) {
    const encoded_symbol symbol = encode_pdf417(pdf->data, pdf->columns, pdf->rows, pdf->error_correction_mode,
                                                pdf->error_correction_value, pdf->truncated);
    return symbol.ok() ? symbol.matrix.columns * std::max(pdf->module_width, 1) : -1;
  }
  if (const auto *other = std::get_if<vprinter::other_symbol>(&item)) {
    const canvas picture = draw_other_symbol(settings_of(*other), other->data, other->linear);
    return picture.empty() ? -1 : picture.width();
  }
  return -1;
}

other_symbol_settings settings_of(const vprinter::other_symbol &symbol) {
  other_symbol_settings out;
  // Cast by number, so the two enumerations must list their kinds in the same order.
  out.what = static_cast<other_symbol_settings::kind>(symbol.what);
  out.type = symbol.type;
  out.module_size = symbol.module_size;
  out.mode = symbol.mode;
  out.layers = symbol.layers;
  out.error_correction = symbol.error_correction;
  out.max_width = symbol.max_width;
  return out;
}

}  // namespace zolt::render
