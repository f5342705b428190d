// The library's own reading of the tables iconv has no converter for (PC853, PC720), for the fuzz
// targets that read encoded text back through iconv.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/code_table_data.h"
#include "zolt/zolt_text.h"

namespace zolt::fuzz {

#define ZOLT_TABLE_NUMBER(name, n, code_page, source) n,
inline constexpr uint8_t table_numbers[] = {ZOLT_CODE_TABLES(ZOLT_TABLE_NUMBER)};
#undef ZOLT_TABLE_NUMBER
inline constexpr size_t table_total = sizeof table_numbers;

// The character of `byte` in table n (ESC t n) by the library's data; 0 when it has none.
inline char32_t library_table(int table, uint8_t byte) {
  for (size_t i = 0; i < table_total; ++i) {
    if (table_numbers[i] == table && byte >= zolt::text::table_first_byte) {
      return zolt::text::table_characters[i][byte - zolt::text::table_first_byte];
    }
  }
  return 0;
}

}  // namespace zolt::fuzz
