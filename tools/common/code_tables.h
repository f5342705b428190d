// The printer's character code tables as the tools read them: the tables ESC t n selects, and the
// double-byte sets the printer's double-byte mode (FS &) reads, each with its number, name, iconv's
// name of its character set and its decoding.
//
// This table is the virtual printer's own and not the library's (src/text): the virtual printer is
// an independent reader of the bytes the library sends, so that a test that prints through the
// library and reads the result back compares two readings; with one shared table both would agree
// even where the table is wrong. The numbering is the common one of receipt printers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolt::common {

struct byte_range {
  uint8_t low;
  uint8_t high;
};

struct code_table {
  int number;            // ESC t n; -1 for a double-byte set (the model's, not chosen by ESC t)
  std::string_view name;  // "PC437", "GB18030"
  const char *charset;   // iconv's name; nullptr where iconv has none (then `own` holds it all)
  bool double_byte;
  // Single byte: the characters of 80-FF that iconv does not give (0 where iconv's is taken; U+FFFD
  // for a byte without a character); nullptr when iconv gives them all.
  const char32_t *own = nullptr;
  // Double byte: the first and second bytes of a two-byte code.
  std::span<const byte_range> lead;
  std::span<const byte_range> trail;
  // Double byte: the codes come without their high bits (the JIS code system); `charset` reads them
  // with the bits set (EUC-JP).
  bool seven_bit = false;
};

// Every table, the single-byte ones by number, then the double-byte sets.
std::span<const code_table> code_tables();
// The single-byte table ESC t n selects; nullptr for a number of no table.
const code_table *code_table_numbered(int number);
// A double-byte set by name ("GB18030", "Big5", "Shift_JIS", "KS X 1001", and "JIS X 0208": the JIS
// code system a Shift_JIS printer reads after FS C 0); nullptr when unknown.
const code_table *double_byte_set_named(std::string_view name);
// GB18030: the double-byte mode of the catalogue's models.
const code_table &default_double_byte_set();

bool is_lead_byte(const code_table &set, uint8_t b);
bool is_trail_byte(const code_table &set, uint8_t b);

// What a byte prints as; U+FFFD for a byte the table has no character for. Control bytes (below
// 20, and DEL) are commands, never characters: U+FFFD. Without a table (an unknown number) the
// lower half is ASCII and the upper half U+FFFD.
char32_t decode_byte(const code_table *table, uint8_t b);
// A two-byte code of a double-byte set; U+FFFD when the set has no character there.
char32_t decode_pair(const code_table &set, uint8_t lead, uint8_t trail);

// The international character sets (ESC R n, 0 to 15): each puts its own characters on twelve ASCII
// bytes (23 24 40 5B 5C 5D 5E 60 7B 7C 7D 7E) of every single-byte table.
std::string_view international_set_name(int set);
// The character `b` prints as under set `set`; `b` itself where the set leaves it (or for a set of no
// number).
char32_t international_character(int set, uint8_t b);

// One character of printable text as the printer reads it.
struct read_character {
  char32_t code = 0;    // U+FFFD for bytes without a character
  size_t length = 1;    // bytes taken
  bool two_byte = false;  // a character of the double-byte set (a full-width cell)
};
// The character at data[at]: one byte of `table` (under the international set), or, with a
// double-byte set (double-byte mode on), a lead byte and its trail as one character of the set; a
// lead byte without a valid trail is one U+FFFD of full width.
read_character read_character_at(std::span<const uint8_t> data, size_t at, const code_table *table,
                                 const code_table *double_byte_set, int international = 0);

}  // namespace zolt::common
