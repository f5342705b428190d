// Questions the encoder asks of the code-table data: which tables hold a character and with which
// bytes, its code in a double-byte set, its width in cells, and the table rows by ESC t number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/code_table_data.h"

namespace zolt::text {

inline constexpr int no_table = -1;

// The index of table n (ESC t n) in the data, or no_table.
int table_index_of(uint32_t number) noexcept;
// ESC t n of a table index.
uint8_t table_number_of(int index) noexcept;
// The table index of a Windows or ISO code page number, or no_table.
int table_index_of_code_page(uint32_t code_page) noexcept;

inline uint64_t table_bit(int index) noexcept { return uint64_t{1} << index; }

inline const character_entry &entry_of(uint32_t c) noexcept {
  if (c > 0xFFFF) return character_entries[0];
  const uint8_t page = page_index[c >> 8];
  if (page == 0) return character_entries[0];
  return character_entries[character_pages[page - 1][c & 0xFF]];
}

// The tables holding c at all (one byte, or base letter and combining mark).
inline uint64_t tables_holding(uint32_t c) noexcept {
  const character_entry &e = entry_of(c);
  return e.single_tables | e.pair_tables;
}

// The bytes of c in table `index`, which must hold it: one or two; returns the count.
inline size_t bytes_in_table(const character_entry &e, int index, uint8_t out[2]) noexcept {
  const uint64_t bit = table_bit(index);
  const uint64_t below = bit - 1;
  if ((e.single_tables & bit) != 0) {
    out[0] = single_bytes[e.single_at + std::popcount(e.single_tables & below)];
    return 1;
  }
  const size_t at = e.pair_at + 2 * static_cast<size_t>(std::popcount(e.pair_tables & below));
  out[0] = pair_bytes[at];
  out[1] = pair_bytes[at + 1];
  return 2;
}

bool in_ranges(const code_range *ranges, size_t count, uint32_t c) noexcept;

// East Asian Wide or Fullwidth: the characters the double-byte mode is for.
inline bool is_double_width(uint32_t c) noexcept {
  return c >= 0x1100 && in_ranges(double_width_ranges, double_width_range_count, c);
}

// Cells a character takes when printed from a single-byte table: combining marks none.
inline uint32_t single_byte_cells(uint32_t c) noexcept {
  if (c < 0x300) return 1;
  if (in_ranges(zero_width_ranges, zero_width_range_count, c)) return 0;
  return is_double_width(c) ? 2 : 1;
}

// The two-byte code of c in a double-byte set (lead byte high), or 0 when it has none.
uint16_t double_byte_code_of(const double_byte_table &set, uint32_t c) noexcept;

}  // namespace zolt::text
