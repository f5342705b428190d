// The code-table data the encoder reads. Written by tools/code_tables (zolt-code-tables) into
// code_table_data.cpp and double_byte_data.cpp, committed, and never edited by hand; the text tests
// regenerate it and compare. Tables and sets are indexed in the order of the rows of
// ZOLT_CODE_TABLES and ZOLT_DOUBLE_BYTE_SETS (zolt/zolt_text.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zolt/zolt_text.h"

namespace zolt::text {

// One table per row of ZOLT_CODE_TABLES, one set per row of ZOLT_DOUBLE_BYTE_SETS.
#define ZOLT_COUNT_ROW(...) +1
inline constexpr size_t table_count = 0 ZOLT_CODE_TABLES(ZOLT_COUNT_ROW);
inline constexpr size_t double_byte_set_count = 0 ZOLT_DOUBLE_BYTE_SETS(ZOLT_COUNT_ROW);
#undef ZOLT_COUNT_ROW
inline constexpr uint32_t table_first_byte = 0x20;
inline constexpr size_t table_span = 256 - table_first_byte;

// Per table, the character each byte 20-FF shows (0: none; control bytes are commands).
extern const uint16_t table_characters[table_count][table_span];

// Per Unicode character: the tables that hold it as one byte and those that hold it only as two
// (a base letter and a combining mark), with the offset of its bytes in single_bytes (one per table
// of the mask, in table order) and pair_bytes (two per table), and the cells it takes when printed
// from a table as one byte (0 for a combining mark).
struct character_entry {
  uint64_t single_tables;
  uint64_t pair_tables;
  uint16_t single_at;
  uint16_t pair_at;
  uint8_t cells;
};

// Entry 0 holds nothing. A BMP character c has entry character_pages[page_index[c >> 8] - 1][c & 0xFF]
// when page_index[c >> 8] is not 0; other characters are in no table.
extern const character_entry character_entries[];
extern const uint8_t page_index[256];
extern const uint16_t character_pages[][256];
extern const uint8_t single_bytes[];
extern const uint8_t pair_bytes[];
// The tables whose bytes 20-7E are the ASCII characters, and per table the printable ASCII bytes it
// reads otherwise (PC864 has no '%').
extern const uint64_t full_ascii_tables;
extern const char *const ascii_gaps[table_count];

// The double-width characters (East Asian Wide and Fullwidth: wcwidth 2 in the C library's UTF-8
// locale), as sorted ranges.
struct code_range {
  uint32_t first;
  uint32_t last;
};
extern const code_range double_width_ranges[];
extern const size_t double_width_range_count;

// A double-byte set: the two-byte code (lead byte high) of each BMP character it has, paged as the
// entries are: the code of c is pages[page_index[c >> 8] - 1][c & 0xFF] when page_index[c >> 8] is
// not 0, and 0 (none) otherwise or where the page holds 0.
struct double_byte_table {
  const uint8_t *page_index;
  const uint16_t (*pages)[256];
};
extern const double_byte_table double_byte_tables[double_byte_set_count];

}  // namespace zolt::text
