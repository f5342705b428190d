#include "text/model_text.h"

#include "text/character_lookup.h"
#include "zolt/zolt_text.h"

namespace zolt::text {
namespace {

struct set_row {
  uint32_t value;
  uint32_t code_page;
};

#define ZOLT_SET_ROW(name, value, code_page, source) {value, code_page},
constexpr set_row set_rows[] = {ZOLT_DOUBLE_BYTE_SETS(ZOLT_SET_ROW)};
#undef ZOLT_SET_ROW
static_assert(sizeof set_rows / sizeof set_rows[0] == double_byte_set_count, "one set per row");

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads the number at *at (digits only, at most nine) and moves past it; false when there is none.
bool read_number(const char *&at, uint32_t &value) noexcept {
  if (!is_digit(*at)) return false;
  value = 0;
  int digits = 0;
  while (is_digit(*at)) {
    if (++digits <= 9) value = value * 10 + static_cast<uint32_t>(*at - '0');
    ++at;
  }
  return digits <= 9;
}

// Calls visit(letter, position, number) for every number of every group: position 0 and 1 are the
// cell's width and height.
template <class Visit>
void walk_groups(const char *text, Visit &&visit) noexcept {
  if (text == nullptr) return;
  const char *at = text;
  while (*at != '\0') {
    const char letter = *at;
    while (*at != '\0' && *at != ';' && *at != ',') ++at;
    int position = 0;
    while (*at == ',') {
      ++at;
      uint32_t number = 0;
      if (read_number(at, number)) visit(letter, position, number);
      ++position;
      while (*at != '\0' && *at != ';' && *at != ',') ++at;
    }
    if (*at == ';') ++at;
  }
}

}  // namespace

bool font_cell_of(const model_capabilities *capabilities, char letter, font_cell &cell) noexcept {
  if (capabilities == nullptr) return false;
  font_cell found{0, 0};
  walk_groups(capabilities->code_pages, [&](char group, int position, uint32_t number) {
    if (group != letter) return;
    if (position == 0) found.width = number;
    if (position == 1) found.height = number;
  });
  if (found.width == 0 || found.height == 0) return false;
  cell = found;
  return true;
}

int model_tables(const model_capabilities *capabilities, int out[table_count]) noexcept {
  if (capabilities == nullptr) return 0;
  int count = 0;
  uint64_t seen = 0;
  walk_groups(capabilities->code_pages, [&](char, int position, uint32_t number) {
    if (position < 2) return;
    const int index = table_index_of_code_page(number);
    if (index == no_table || (seen & table_bit(index)) != 0) return;
    seen |= table_bit(index);
    out[count++] = index;
  });
  return count;
}

const double_byte_table *named_double_byte_set(const model_capabilities *capabilities) noexcept {
  if (capabilities == nullptr || capabilities->info_text == nullptr) return nullptr;
  const char *at = capabilities->info_text;
  while (*at != '\0') {
    uint32_t number = 0;
    if (read_number(at, number)) {
      for (const set_row &row : set_rows) {
        if (row.code_page == number) return double_byte_set_of(row.value);
      }
    } else {
      ++at;
    }
  }
  return nullptr;
}

const double_byte_table *double_byte_set_of(uint32_t value) noexcept {
  for (size_t i = 0; i < double_byte_set_count; ++i) {
    if (set_rows[i].value == value) return &double_byte_tables[i];
  }
  return nullptr;
}

}  // namespace zolt::text
