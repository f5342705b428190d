// Turns the bytes of a text run into characters as the printer reads them: one byte per character
// from the selected code table, or, in double-byte mode, the two-byte codes of the printer's
// double-byte set for the full-width font. The tables are the tools' own (common/code_tables.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/code_tables.h"

namespace zolt::render {

struct character {
  char32_t code = 0;        // Unicode; U+FFFD for bytes without a character
  bool full_width = false;  // a double-byte character (24 dots wide in font A)
  uint8_t byte = 0;         // the byte of a single-byte character (for user-defined characters)
  uint16_t pair = 0;        // the two bytes of a double-byte character, first byte high
};

// `table`: the code table (nullptr: a number of no table, whose upper half prints as boxes);
// `double_byte_set`: the set when double-byte mode is on, nullptr when it is off; `international`:
// the international character set (ESC R).
std::vector<character> decode_text(std::span<const uint8_t> data, const common::code_table *table,
                                   const common::code_table *double_byte_set, int international = 0);

}  // namespace zolt::render
