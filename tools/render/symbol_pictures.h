// Pictures of bar codes and symbols in printer dots: modules drawn at exactly the module sizes the
// printer was given, with the HRI characters of a bar code in font A or B.
#pragma once

#include <string>

#include "render/canvas.h"
#include "render/receipt_layout.h"
#include "render/symbols.h"

namespace zolt::render {

// hri_position: 0 none, 1 above, 2 below, 3 both; hri_font: 1 font B, else font A. An empty
// picture when the symbol is refused.
canvas bar_code_picture(const encoded_symbol &symbol, int module_width, int height, int hri_position,
                        receipt_layout &layout, int hri_font = 0);
canvas qr_picture(const encoded_symbol &symbol, int module_size);
// The printer's row height is counted in module widths.
canvas pdf417_picture(const encoded_symbol &symbol, int module_width, int row_height);

}  // namespace zolt::render
