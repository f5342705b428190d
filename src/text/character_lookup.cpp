/*
 * Answers table questions by index, the row's position in ZOLT_CODE_TABLES. ESC t numbers go
 * through an array filled at compile time, code pages through a scan of the rows.
 */
#include "text/character_lookup.h"

#include <algorithm>
#include <iterator>

#include "zolt/zolt_text.h"

namespace zolt::text {
namespace {

struct table_row {
  uint8_t number;
  uint16_t code_page;
};

#define ZOLT_TABLE_ROW(name, n, code_page, source) {n, code_page},
constexpr table_row table_rows[] = {ZOLT_CODE_TABLES(ZOLT_TABLE_ROW)};
#undef ZOLT_TABLE_ROW
static_assert(std::size(table_rows) == table_count, "the data has one table per row of ZOLT_CODE_TABLES");
static_assert(table_count < 64, "table masks keep bit 63 for the double-byte mode");

// The table index by ESC t number, asked for on every call.
struct index_by_number {
  int8_t index[256];
};
constexpr index_by_number indices_by_number = [] {
  index_by_number out{};
  for (int8_t &index : out.index) index = no_table;
  for (size_t i = 0; i < table_count; ++i) out.index[table_rows[i].number] = static_cast<int8_t>(i);
  return out;
}();

}  // namespace

int table_index_of(uint32_t number) noexcept { return number < 256 ? indices_by_number.index[number] : no_table; }

uint8_t table_number_of(int index) noexcept { return table_rows[index].number; }

// 0 is refused before the scan, so it matches no row; where rows share a code page, the first
// wins.
int table_index_of_code_page(uint32_t code_page) noexcept {
  if (code_page == 0) return no_table;
  for (size_t i = 0; i < table_count; ++i) {
    if (table_rows[i].code_page == code_page) return static_cast<int>(i);
  }
  return no_table;
}

// The ranges must be sorted and disjoint: only the last one starting at or before c can hold it.
// With 10-20 and 30-40, 25 is compared with 20 and fails, and 5 has no range before it.
bool in_ranges(const code_range *ranges, size_t count, uint32_t c) noexcept {
  const code_range *end = ranges + count;
  const code_range *at = std::upper_bound(ranges, end, c, [](uint32_t value, const code_range &r) { return value < r.first; });
  return at != ranges && c <= (at - 1)->last;
}

}  // namespace zolt::text
