// The line-drawing characters of the code tables (single and double lines, their corners, tees and
// crossings) drawn as the printers' character charts show them: lines through the middle of the
// cell that run to its edges, so that neighbours join into a frame. Outline fonts draw them to their
// own metrics, which leave gaps and merge double lines at a printer's cell sizes. A cell too
// small for a double line draws what fits.
#pragma once

#include "render/canvas.h"

namespace zolt::render {

bool is_line_character(char32_t code);
// The character in a cell of w by h dots; an empty canvas for a character that is no line character.
canvas line_character_cell(char32_t code, int w, int h);

}  // namespace zolt::render
