// What a model's capability record says about its text: the fonts' cells, its code tables and its
// double-byte set. The record's `code_pages` text holds one group a font, "A,12,24,...;B,9,17,...;":
// the font's letter, its cell width and height in dots, then numbers of which those that are a code
// table's code page name the tables the font has (the others, such as 242, name nothing we know).
#pragma once

#include <cstdint>

#include "text/code_table_data.h"
#include "zolt/zolt_helper.h"

namespace zolt::text {

struct font_cell {
  uint32_t width;
  uint32_t height;
};

// The cells of font A and font B as the record names them; {0, 0} for a font it names none for.
void font_cells(const model_capabilities *capabilities, font_cell cells[2]) noexcept;

// The record's tables as table indices, font A's first, each once; 0 when it names none.
int model_tables(const model_capabilities *capabilities, int out[table_count]) noexcept;

// The double-byte set the record's info text names by code page ("576,936": GB18030), or null.
const double_byte_table *named_double_byte_set(const model_capabilities *capabilities) noexcept;

// The set of a ZOLT_DOUBLE_BYTE_... value (1 to 4), or null.
const double_byte_table *double_byte_set_of(uint32_t value) noexcept;

}  // namespace zolt::text
