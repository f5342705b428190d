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

}  // namespace

int table_index_of(uint32_t number) noexcept {
  for (size_t i = 0; i < table_count; ++i) {
    if (table_rows[i].number == number) return static_cast<int>(i);
  }
  return no_table;
}

uint8_t table_number_of(int index) noexcept { return table_rows[index].number; }

int table_index_of_code_page(uint32_t code_page) noexcept {
  if (code_page == 0) return no_table;
  for (size_t i = 0; i < table_count; ++i) {
    if (table_rows[i].code_page == code_page) return static_cast<int>(i);
  }
  return no_table;
}

bool in_ranges(const code_range *ranges, size_t count, uint32_t c) noexcept {
  const code_range *end = ranges + count;
  const code_range *at = std::upper_bound(ranges, end, c, [](uint32_t value, const code_range &r) { return value < r.first; });
  return at != ranges && c <= (at - 1)->last;
}

uint16_t double_byte_code_of(const double_byte_table &set, uint32_t c) noexcept {
  if (c > 0xFFFF) return 0;
  const double_byte_code *end = set.codes + set.count;
  const double_byte_code *at = std::lower_bound(set.codes, end, c,
                                                [](const double_byte_code &code, uint32_t value) { return code.character < value; });
  return at != end && at->character == c ? at->code : 0;
}

}  // namespace zolt::text
