/*
 * Turns the bytes sent to a receipt printer into Unicode characters, one at a time.
 * read_character_at tries a byte as the start of a two-byte code, then against the international
 * set, and last against the single-byte table. Table lookups go through map_of, which on first use
 * decodes a whole table from iconv and the arrays here and keeps it in `maps` until the program
 * ends. A map is found by its table's position in `tables`, so the decoding functions need
 * references to those very elements and not copies.
 */
#include "common/code_tables.h"

#include <iconv.h>

#include <array>
#include <iterator>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/utf8.h"

namespace zolt::common {

namespace {

// Differs from 0 in the arrays below: 0 hands the byte on to iconv, while this value is final and
// says the byte has no character.
constexpr char32_t none = replacement_character;

// Katakana (table 1): A1-DF are JIS X 0201 katakana (iconv's Shift_JIS single bytes); the rest of
// the upper half holds the block, line-drawing and card characters, the kanji for prices and dates
// and the postal mark that printers' code charts show there.
constexpr char32_t katakana[128] = {
    // 80-8F
    0x2581, 0x2582, 0x2583, 0x2584, 0x2585, 0x2586, 0x2587, 0x2588, 0x258F, 0x258E, 0x258D, 0x258C, 0x258B, 0x258A,
    0x2589, 0x253C,
    // 90-9F
    0x2534, 0x252C, 0x2524, 0x251C, 0x2594, 0x2500, 0x2502, 0x2595, 0x250C, 0x2510, 0x2514, 0x2518, 0x256D, 0x256E,
    0x2570, 0x256F,
    // A0-DF: A0 blank, then iconv's
    0x00A0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       //
    // E0-EF
    0x2550, 0x255E, 0x256A, 0x2561, 0x25E2, 0x25E3, 0x25E5, 0x25E4, 0x2660, 0x2665, 0x2666, 0x2663, 0x25CF, 0x25CB,
    0x2571, 0x2572,
    // F0-FF
    0x2573, 0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642, 0x5206, 0x79D2, 0x3012, 0x5E02, 0x533A, 0x753A, 0x6751, 0x4EBA,
    0x2593, 0x00A0};

// PC720 (Arabic, transparent ASMO): glibc's iconv has no converter. From the code page as
// Microsoft publishes it (the best-fit table of code page 720).
constexpr char32_t pc720[128] = {
    // 80-8F
    none, none, 0x00E9, 0x00E2, none, 0x00E0, none, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, none, none, none,
    // 90-9F
    none, 0x0651, 0x0652, 0x00F4, 0x00A4, 0x0640, 0x00FB, 0x00F9, 0x0621, 0x0622, 0x0623, 0x0624, 0x00A3, 0x0625,
    0x0626, 0x0627,
    // A0-AF
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635,
    0x00AB, 0x00BB,
    // B0-DF: the line-drawing characters of PC437
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
    0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0-EF
    0x0636, 0x0637, 0x0638, 0x0639, 0x063A, 0x0641, 0x00B5, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647, 0x0648,
    0x0649, 0x064A,
    // F0-FF
    0x2261, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0};

// PC853 (Latin 3: Turkish, Maltese, Esperanto): neither glibc's iconv nor ICU has it. From IBM's
// published layout of code page 853.
constexpr char32_t pc853[128] = {
    // 80-8F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0109, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x0108,
    // 90-9F
    0x00C9, 0x010B, 0x010A, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6, 0x00DC, 0x011D, 0x00A3, 0x011C,
    0x00D7, 0x0135,
    // A0-AF
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E, 0x011F, 0x0124, 0x0125, none, 0x00BD, 0x0134, 0x015F,
    0x00AB, 0x00BB,
    // B0-BF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B,
    0x017C, 0x2510,
    // C0-CF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x015C, 0x015D, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4,
    // D0-DF
    none, none, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, none, 0x00CC,
    0x2580,
    // E0-EF
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x0120, 0x0121, 0x00B5, 0x0126, 0x0127, 0x00DA, 0x00DB, 0x00D9, 0x016C, 0x016D,
    none, 0x00B4,
    // F0-FF
    0x00AD, none, 0x2113, 0x0149, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, none, 0x00B3, 0x00B2, 0x25A0,
    0x00A0};

// Both ends of a range count. GB18030's four-byte codes have a second byte of 30-39, which lies
// outside the trail ranges, so they are not taken as pairs.
constexpr byte_range gb18030_lead[] = {{0x81, 0xFE}};
constexpr byte_range gb18030_trail[] = {{0x40, 0x7E}, {0x80, 0xFE}};
constexpr byte_range big5_lead[] = {{0x81, 0xFE}};
constexpr byte_range big5_trail[] = {{0x40, 0x7E}, {0xA1, 0xFE}};
// The gap A0-DF holds the one-byte katakana, so B1, for example, is no lead byte and goes on to
// the single-byte table.
constexpr byte_range shift_jis_lead[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
constexpr byte_range shift_jis_trail[] = {{0x40, 0x7E}, {0x80, 0xFC}};
constexpr byte_range ks_x_1001_lead[] = {{0xA1, 0xFE}};
constexpr byte_range ks_x_1001_trail[] = {{0xA1, 0xFE}};

// Serves as lead and trail alike. It covers the printable ASCII bytes except the space, so with
// this set on, a letter starts a two-byte code.
constexpr byte_range jis_bytes[] = {{0x21, 0x7E}};

// The values follow the field order of code_table. The empty lead and trail ranges make
// is_lead_byte false for every byte of such a table.
constexpr code_table single(int number, std::string_view name, const char *charset, const char32_t *own = nullptr) {
  return {number, name, charset, false, own, {}, {}, false};
}

constexpr code_table pairs(std::string_view name, const char *charset, std::span<const byte_range> lead,
                           std::span<const byte_range> trail, bool seven_bit = false) {
  return {-1, name, charset, true, nullptr, lead, trail, seven_bit};
}

// A row's position is also its slot in `maps`. Rows may be reordered or added freely, as lookups
// compare numbers or names, but code_tables() hands them out in this order.
const code_table tables[] = {
    single(0, "PC437", "CP437"),
    single(1, "Katakana", "SHIFT_JIS", katakana),
    single(2, "PC850", "CP850"),
    single(3, "PC860", "CP860"),
    single(4, "PC863", "CP863"),
    single(5, "PC865", "CP865"),
    single(11, "PC851", "CP851"),
    single(12, "PC853", nullptr, pc853),
    single(13, "PC857", "CP857"),
    single(14, "PC737", "CP737"),
    single(15, "ISO 8859-7", "ISO-8859-7"),
    single(16, "WPC1252", "CP1252"),
    single(17, "PC866", "CP866"),
    single(18, "PC852", "CP852"),
    single(19, "PC858", "CP858"),
    single(21, "Thai 11", "CP874"),
    single(32, "PC720", nullptr, pc720),
    single(33, "WPC775", "CP775"),
    single(34, "PC855", "CP855"),
    single(35, "PC861", "CP861"),
    single(36, "PC862", "CP862"),
    single(37, "PC864", "CP864"),
    single(38, "PC869", "CP869"),
    single(39, "ISO 8859-2", "ISO-8859-2"),
    single(40, "ISO 8859-15", "ISO-8859-15"),
    single(45, "WPC1250", "CP1250"),
    single(46, "WPC1251", "CP1251"),
    single(47, "WPC1253", "CP1253"),
    single(48, "WPC1254", "CP1254"),
    single(49, "WPC1255", "CP1255"),
    single(50, "WPC1256", "CP1256"),
    single(51, "WPC1257", "CP1257"),
    single(52, "WPC1258", "CP1258"),
    pairs("GB18030", "GB18030", gb18030_lead, gb18030_trail),
    pairs("Big5", "BIG5", big5_lead, big5_trail),
    pairs("Shift_JIS", "SHIFT_JIS", shift_jis_lead, shift_jis_trail),
    pairs("KS X 1001", "EUC-KR", ks_x_1001_lead, ks_x_1001_trail),
    pairs("JIS X 0208", "EUC-JP", jis_bytes, jis_bytes, true),
};
constexpr size_t table_count = sizeof tables / sizeof tables[0];

// Pointer subtraction, so `table` must be an element of `tables`; a copy would give a meaningless
// index.
size_t index_of(const code_table &table) { return static_cast<size_t>(&table - tables); }

bool in_ranges(std::span<const byte_range> ranges, uint8_t b) {
  for (const byte_range &r : ranges) {
    if (b >= r.low && b <= r.high) return true;
  }
  return false;
}

// One character from `length` bytes through an open converter; U+FFFD when they are not exactly one.
char32_t convert(iconv_t converter, const uint8_t *in, size_t length) {
  // Room for four bytes; callers pass one or two. The copy is needed because iconv takes a pointer
  // to non-const input.
  char source[4];
  std::memcpy(source, in, length);
  char target[16];
  char *from = source, *to = target;
  size_t left = length, room = sizeof target;
  // Puts the converter back in its starting state. One converter serves a whole table, and a bad
  // or unfinished code before this one must not colour the result.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // The flush gives what a converter keeps back (CP1255 and CP1258 wait for a combining mark).
  if (iconv(converter, &from, &left, &to, &room) == static_cast<size_t>(-1) || left != 0 ||
      iconv(converter, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1) || sizeof target - room != 4) {
    // Reached by an invalid code, an unfinished one, and one that gives no character or several:
    // two characters make 8 bytes of UTF-32, not 4.
    return none;
  }
  uint32_t code = 0;
  std::memcpy(&code, target, 4);
  // A control character (the C1 controls of the ISO tables) prints nothing.
  return code < 0x20 || (code >= 0x7F && code < 0xA0) ? none : static_cast<char32_t>(code);
}

// The once_flag can be neither copied nor moved, so these live in a fixed array and not in a
// growing container.
struct decoded {
  std::once_flag built;
  std::unique_ptr<char32_t[]> characters;  // 256 bytes, or 65536 two-byte codes (lead << 8 | trail)
};
decoded maps[table_count];

// The whole map of a table, made once from iconv (never a conversion per character).
const char32_t *map_of(const code_table &table) {
  decoded &d = maps[index_of(table)];
  // Threads that ask for the same table at once wait here for the first to finish. If the build
  // throws, the flag stays unset and the next call tries again.
  std::call_once(d.built, [&table, &d] {
    const size_t size = table.double_byte ? 65536 : 256;
    auto characters = std::make_unique<char32_t[]>(size);
    // Slots the loops below pass over keep U+FFFD: control bytes, 7F, and pairs outside the set's
    // ranges.
    std::fill_n(characters.get(), size, none);
    // A table without a charset gets the same value as a failed iconv_open, so `can` covers both
    // cases.
    iconv_t converter = table.charset != nullptr ? iconv_open("UTF-32LE", table.charset) : reinterpret_cast<iconv_t>(-1);
    const bool can = converter != reinterpret_cast<iconv_t>(-1);
    if (table.double_byte) {
      // For JIS X 0208 the code 30 21 goes to EUC-JP as B0 A1 and gives U+4E9C.
      const uint8_t high = table.seven_bit ? 0x80 : 0x00;
      for (int lead = 0x21; lead < 0x100 && can; ++lead) {
        if (!is_lead_byte(table, static_cast<uint8_t>(lead))) continue;
        for (int trail = 0x21; trail < 0x100; ++trail) {
          if (!is_trail_byte(table, static_cast<uint8_t>(trail))) continue;
          const uint8_t code[2] = {static_cast<uint8_t>(lead | high), static_cast<uint8_t>(trail | high)};
          // Stored under the code without the added high bits, as decode_pair looks it up with the
          // bytes as received: 30 21 sits at index 0x3021.
          characters[static_cast<size_t>(lead << 8 | trail)] = convert(converter, code, 2);
        }
      }
    } else {
      // A table of our own has ASCII below 80 (Katakana takes only A1-DF from Shift_JIS, whose 5C
      // and 7E are yen and overline); iconv's tables are iconv's throughout (PC864's 25 is U+066A).
      for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) continue;
        const uint8_t byte = static_cast<uint8_t>(b);
        // 0 means ask iconv. In Katakana, B1 has own[0x31] = 0 and becomes U+FF71 through
        // Shift_JIS, while F1 has own[0x71] = U+5186 and skips iconv. In PC853, AA holds U+FFFD,
        // which is not 0, so it stays without a character.
        const char32_t own = table.own == nullptr ? 0 : b < 0x80 ? static_cast<char32_t>(b) : table.own[b - 0x80];
        characters[static_cast<size_t>(b)] = own != 0 ? own : can ? convert(converter, &byte, 1) : none;
      }
    }
    if (can) iconv_close(converter);
    // Handed over only once complete. The array is not replaced afterwards, so the pointer map_of
    // returns stays good for the rest of the run.
    d.characters = std::move(characters);
  });
  return d.characters.get();
}

}  // namespace

std::span<const code_table> code_tables() { return tables; }

const code_table *code_table_numbered(int number) {
  for (const code_table &table : tables) {
    // The double_byte test keeps -1 from matching the sets, which all carry that number.
    if (!table.double_byte && table.number == number) return &table;
  }
  return nullptr;
}

const code_table *double_byte_set_named(std::string_view name) {
  for (const code_table &table : tables) {
    // The match is exact, including case and spaces, and the name of a single-byte table gives
    // nullptr.
    if (table.double_byte && table.name == name) return &table;
  }
  return nullptr;
}

// The result is dereferenced unchecked, so `tables` must keep a double-byte row of exactly this
// name.
const code_table &default_double_byte_set() { return *double_byte_set_named("GB18030"); }

bool is_lead_byte(const code_table &set, uint8_t b) { return in_ranges(set.lead, b); }
bool is_trail_byte(const code_table &set, uint8_t b) { return in_ranges(set.trail, b); }

char32_t decode_byte(const code_table *table, uint8_t b) {
  if (b < 0x20) return none;
  // A double-byte set has no one-byte characters in its map, so it is treated like a missing
  // table: 41 gives 'A', 7F and above U+FFFD.
  if (table == nullptr || table->double_byte) return b < 0x7F ? static_cast<char32_t>(b) : none;
  return map_of(*table)[b];
}

char32_t decode_pair(const code_table &set, uint8_t lead, uint8_t trail) {
  // Must come before the lookup: a single-byte map has only 256 entries, and an index such as
  // 0x8140 would run past its end.
  if (!set.double_byte || !is_lead_byte(set, lead) || !is_trail_byte(set, trail)) return none;
  return map_of(set)[static_cast<size_t>(lead << 8 | trail)];
}

namespace {

// The twelve bytes each international set changes, and the sets as printers' charts show them.
constexpr uint8_t international_bytes[12] = {0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};
// The row position is the set's number, and the characters stand in the order of
// international_bytes. In set 2, Germany, 5B is the fourth byte and gives the fourth character,
// U+00C4.
const struct {
  std::string_view name;
  char32_t characters[12];
} international_sets[] = {
    {"U.S.A.", {'#', '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'}},
    {"France", {'#', '$', 0xE0, 0xB0, 0xE7, 0xA7, '^', '`', 0xE9, 0xF9, 0xE8, 0xA8}},
    {"Germany", {'#', '$', 0xA7, 0xC4, 0xD6, 0xDC, '^', '`', 0xE4, 0xF6, 0xFC, 0xDF}},
    {"U.K.", {0xA3, '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'}},
    {"Denmark I", {'#', '$', '@', 0xC6, 0xD8, 0xC5, '^', '`', 0xE6, 0xF8, 0xE5, '~'}},
    {"Sweden", {'#', 0xA4, 0xC9, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC}},
    {"Italy", {'#', '$', '@', 0xB0, '\\', 0xE9, '^', 0xF9, 0xE0, 0xF2, 0xE8, 0xEC}},
    {"Spain I", {0x20A7, '$', '@', 0xA1, 0xD1, 0xBF, '^', '`', 0xA8, 0xF1, '}', '~'}},
    {"Japan", {'#', '$', '@', '[', 0xA5, ']', '^', '`', '{', '|', '}', '~'}},
    {"Norway", {'#', 0xA4, 0xC9, 0xC6, 0xD8, 0xC5, 0xDC, 0xE9, 0xE6, 0xF8, 0xE5, 0xFC}},
    {"Denmark II", {'#', '$', 0xC9, 0xC6, 0xD8, 0xC5, 0xDC, 0xE9, 0xE6, 0xF8, 0xE5, 0xFC}},
    {"Spain II", {'#', '$', 0xE1, 0xA1, 0xD1, 0xBF, 0xE9, '`', 0xED, 0xF1, 0xF3, 0xFA}},
    {"Latin America", {'#', '$', 0xE1, 0xA1, 0xD1, 0xBF, 0xE9, 0xFC, 0xED, 0xF1, 0xF3, 0xFA}},
    {"Korea", {'#', '$', '@', '[', 0x20A9, ']', '^', '`', '{', '|', '}', '~'}},
    {"Slovenia/Croatia", {'#', '$', 0x17D, 0x160, 0x110, 0x106, 0x10C, 0x17E, 0x161, 0x111, 0x107, 0x10D}},
    {"China", {'#', 0xA5, '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'}},
};

}  // namespace

std::string_view international_set_name(int set) {
  return set >= 0 && set < static_cast<int>(std::size(international_sets)) ? international_sets[set].name : "no set";
}

char32_t international_character(int set, uint8_t b) {
  // Set 0 can leave early because its row is plain ASCII, so the search would give the same byte
  // back.
  if (set <= 0 || set >= static_cast<int>(std::size(international_sets))) return b;
  for (size_t i = 0; i < std::size(international_bytes); ++i) {
    // For set 1, France, 40 is found at i = 2 and gives U+00E0.
    if (international_bytes[i] == b) return international_sets[set].characters[i];
  }
  return b;
}

// `at` must be below data.size(), as the first byte is read unchecked. The caller moves on by the
// returned length, which is at least 1, so a loop over the data always advances.
read_character read_character_at(std::span<const uint8_t> data, size_t at, const code_table *table,
                                 const code_table *double_byte_set, int international) {
  const uint8_t b = data[at];
  // Comes first because a lead byte may also be one of the twelve international bytes: with JIS X
  // 0208 on, 5B starts a pair and is not replaced.
  if (double_byte_set != nullptr && is_lead_byte(*double_byte_set, b)) {
    // The bounds test comes before the trail is read, so a lead byte at the very end of the data
    // falls through to the single U+FFFD.
    if (at + 1 < data.size() && is_trail_byte(*double_byte_set, data[at + 1])) {
      return {decode_pair(*double_byte_set, b, data[at + 1]), 2, true};
    }
    // Only the lead byte is taken. In GB18030, 81 followed by 20 gives U+FFFD here, and the next
    // call reads the 20 as a space.
    return {none, 1, true};
  }
  if (international != 0) {
    // A byte the set leaves unchanged goes on to the table, which may have its own character
    // there: PC864 still gives U+066A for 25 under any set. A replaced byte wins over the table,
    // even when there is none.
    if (const char32_t replaced = international_character(international, b); replaced != b) return {replaced, 1, false};
  }
  return {decode_byte(table, b), 1, false};
}

}  // namespace zolt::common
