// The rows of the result table: each code's name, its two message texts and its description.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt {

// The texts are stored in UTF-8 and decoded as such, whatever the ANSI code set is.
struct result_row {
  int32_t code;
  const char *name;
  const char *english;  // both null for a code without a message of its own
  const char *chinese;
  const char *description;
};

// The table row of a code, or null for a code without one.
const result_row *find_result_row(int32_t code) noexcept;

// The message of a code in one language; codes without a message of their own get the texts for
// unknown codes.
const char *result_message_text(int32_t code, bool chinese) noexcept;

// True when no code occurs twice among the rows; the table is held to it at build time.
constexpr bool codes_are_unique(const result_row *rows, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i)
    for (size_t j = i + 1; j < count; ++j)
      if (rows[i].code == rows[j].code) return false;
  return true;
}

// True when every row is whole: a failure code (0 or below), a description, and either both message
// texts or neither.
constexpr bool rows_are_whole(const result_row *rows, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) {
    const result_row &row = rows[i];
    if (row.code > 0 || row.description == nullptr || row.description[0] == '\0') return false;
    if ((row.english == nullptr) != (row.chinese == nullptr)) return false;
  }
  return true;
}

}  // namespace zolt
