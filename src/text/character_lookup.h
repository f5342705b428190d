// Questions the encoder asks of the code-table data: which tables hold a character and with which
// bytes, its code in a double-byte set, its width in cells, and the table rows by ESC t number.
#pragma once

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

// Set bits, without the library call that std::popcount becomes on processors without the instruction.
inline uint32_t count_bits(uint64_t v) noexcept {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<uint32_t>((v * 0x0101010101010101u) >> 56);
}

// The bytes of c in table `index`, which must hold it: one or two; returns the count.
inline size_t bytes_in_table(const character_entry &e, int index, uint8_t out[2]) noexcept {
  const uint64_t bit = table_bit(index);
  const uint64_t below = bit - 1;
  if ((e.single_tables & bit) != 0) {
    out[0] = single_bytes[e.single_at + count_bits(e.single_tables & below)];
    return 1;
  }
  const size_t at = e.pair_at + 2 * static_cast<size_t>(count_bits(e.pair_tables & below));
  out[0] = pair_bytes[at];
  out[1] = pair_bytes[at + 1];
  return 2;
}

bool in_ranges(const code_range *ranges, size_t count, uint32_t c) noexcept;

// East Asian Wide or Fullwidth: the characters the double-byte mode is for.
inline bool is_double_width(uint32_t c) noexcept {
  return c >= 0x1100 && in_ranges(double_width_ranges, double_width_range_count, c);
}

// The two-byte code of c in a double-byte set (lead byte high), or 0 when it has none.
inline uint16_t double_byte_code_of(const double_byte_table &set, uint32_t c) noexcept {
  if (c > 0xFFFF) return 0;
  const uint8_t page = set.page_index[c >> 8];
  return page == 0 ? 0 : set.pages[page - 1][c & 0xFF];
}

}  // namespace zolt::text
