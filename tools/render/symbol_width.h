// How wide the renderer draws a bar code or PDF417 symbol of the virtual printer, for the
// interpreter's report of symbols wider than the print area (printer_setup::symbol_width).
#pragma once

#include "vprinter/events.h"

namespace zolt::render {

// Dots across, the HRI text included; -1 for another element or one that cannot be encoded.
int symbol_width(const vprinter::element &item);

}  // namespace zolt::render
