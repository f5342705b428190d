/*
 * Answers questions about a capability record's two texts. The code-page text is split into groups
 * once and kept in a per-thread cache, which the font cells and the table list both read, so
 * asking again about the same text costs a string comparison. The info text is not cached: each
 * call scans its numbers for a known code page, whose row then leads to the double-byte table. A
 * null record or text gives an empty answer, not an error.
 */
#include "text/model_text.h"

#include <cstring>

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
// double_byte_set_of uses a row's position as its index in double_byte_tables, so the two must
// also agree in order, which this count cannot check.
static_assert(sizeof set_rows / sizeof set_rows[0] == double_byte_set_count, "one set per row");

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads the number at *at (digits only, at most nine) and moves past it; false when there is none.
bool read_number(const char *&at, uint32_t &value) noexcept {
  if (!is_digit(*at)) return false;
  value = 0;
  int digits = 0;
  while (is_digit(*at)) {
    // Digits after the ninth are passed over without being added: nine digits reach at most
    // 999999999, which fits 32 bits.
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
      // A field without a usable number is not visited but still takes its position: "A,,24" gives
      // height 24 and no width.
      if (read_number(at, number)) visit(letter, position, number);
      ++position;
      while (*at != '\0' && *at != ';' && *at != ',') ++at;
    }
    if (*at == ';') ++at;
  }
}

// What a record's code-page text says, read once per text: the layout and the encoder ask for
// every row and every text. Kept per thread, keyed by the text itself (not its address).
struct parsed_code_pages {
  char text[256] = {};
  bool valid = false;
  int tables[table_count] = {};
  int table_count_found = 0;
  font_cell cells[2] = {};
  bool has_cell[2] = {};
};

// The result points into this thread's cache and holds only until the thread asks about a
// different text.
const parsed_code_pages *parsed(const char *text) noexcept {
  if (text == nullptr) return nullptr;
  thread_local parsed_code_pages cache;
  if (cache.valid && std::strcmp(cache.text, text) == 0) return &cache;
  const size_t length = std::strlen(text);
  // A text that does not fit with its terminator is treated as absent, and the cached one stays.
  if (length >= sizeof cache.text) return nullptr;
  cache = parsed_code_pages{};
  std::memcpy(cache.text, text, length + 1);
  uint64_t seen = 0;
  walk_groups(text, [&](char letter, int position, uint32_t number) {
    // Groups of other letters lose their cell sizes, but their code pages still count.
    const int font = letter == 'A' ? 0 : letter == 'B' ? 1 : -1;
    if (position < 2) {
      if (font < 0) return;
      (position == 0 ? cache.cells[font].width : cache.cells[font].height) = number;
      return;
    }
    const int index = table_index_of_code_page(number);
    // Fonts often repeat each other's tables; taking each index once also keeps the list within
    // table_count entries.
    if (index == no_table || (seen & table_bit(index)) != 0) return;
    seen |= table_bit(index);
    cache.tables[cache.table_count_found++] = index;
  });
  // A cell with only one of its two sizes counts as none.
  for (int font = 0; font < 2; ++font) cache.has_cell[font] = cache.cells[font].width != 0 && cache.cells[font].height != 0;
  cache.valid = true;
  return &cache;
}

}  // namespace

void font_cells(const model_capabilities *capabilities, font_cell cells[2]) noexcept {
  const parsed_code_pages *p = capabilities == nullptr ? nullptr : parsed(capabilities->code_pages);
  for (int font = 0; font < 2; ++font) cells[font] = p != nullptr && p->has_cell[font] ? p->cells[font] : font_cell{};
}

int model_tables(const model_capabilities *capabilities, int out[table_count]) noexcept {
  if (capabilities == nullptr) return 0;
  const parsed_code_pages *p = parsed(capabilities->code_pages);
  if (p == nullptr) return 0;
  // Entries of out past the returned count are left as they were.
  for (int i = 0; i < p->table_count_found; ++i) out[i] = p->tables[i];
  return p->table_count_found;
}

const double_byte_table *named_double_byte_set(const model_capabilities *capabilities) noexcept {
  if (capabilities == nullptr || capabilities->info_text == nullptr) return nullptr;
  const char *at = capabilities->info_text;
  while (*at != '\0') {
    uint32_t number = 0;
    if (read_number(at, number)) {
      for (const set_row &row : set_rows) {
        // The first number that matches a row decides; later ones are not read.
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
