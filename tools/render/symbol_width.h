// How wide the renderer draws a bar code or 2D symbol of the virtual printer, for the interpreter's
// report of symbols wider than the print area (printer_setup::symbol_width).
#pragma once

#include "render/symbols.h"
#include "vprinter/events.h"

namespace zolt::render {

// Dots across, the HRI text included; -1 for another element or one that cannot be encoded.
int symbol_width(const vprinter::element &item);
// The renderer's settings of a MaxiCode, DataBar, Composite or Aztec symbol the printer holds.
other_symbol_settings settings_of(const vprinter::other_symbol &symbol);

}  // namespace zolt::render
