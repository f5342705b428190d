// Reads encoded text back the way a printer does: ESC t n selects a table, FS & and FS . switch the
// double-byte mode, and every other byte is a character, decoded through the C library's iconv, not
// the library's own data (but for PC853 and PC720, which iconv lacks: those runs are read with the
// library's tables and so only check the switching). Header-only, for the tests and the fuzz target.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zolt/zolt_text.h"

namespace zolt::test {

struct printed_character {
  char32_t character;  // 0 when the byte or pair reads as nothing
  int table;           // ESC t number in force
  bool double_byte;
  uint8_t bytes[2];
  int count;  // 1 or 2
};

struct printed_text {
  std::vector<printed_character> characters;
  int table_switches = 0;        // ESC t n commands
  int double_byte_switches = 0;  // FS & and FS . commands
  int redundant_switches = 0;    // of them, those that selected what was already in force
  bool malformed = false;        // a command cut short, or a control byte the encoder never sends
};

// The iconv names of the tables, kept here apart from the library's own list.
inline const char *iconv_name_of_table(int table) {
  static const std::map<int, const char *> names = {
      {0, "CP437"},   {2, "CP850"},       {3, "CP860"},        {4, "CP863"},   {5, "CP865"},   {11, "CP851"},
      {13, "CP857"},  {14, "CP737"},      {15, "ISO-8859-7"},  {16, "CP1252"}, {17, "CP866"},  {18, "CP852"},
      {19, "CP858"},  {21, "CP874"},      {33, "CP775"},       {34, "CP855"},  {35, "CP861"},  {36, "CP862"},
      {37, "CP864"},  {38, "CP869"},      {39, "ISO-8859-2"},  {40, "ISO-8859-15"}, {45, "CP1250"}, {46, "CP1251"},
      {47, "CP1253"}, {48, "CP1254"},     {49, "CP1255"},      {50, "CP1256"}, {51, "CP1257"}, {52, "CP1258"}};
  const auto found = names.find(table);
  return found == names.end() ? nullptr : found->second;
}

inline const char *iconv_name_of_set(uint32_t set) {
  switch (set) {
    case ZOLT_DOUBLE_BYTE_GB18030: return "GB18030";
    case ZOLT_DOUBLE_BYTE_BIG5: return "BIG5";
    case ZOLT_DOUBLE_BYTE_SHIFT_JIS: return "SHIFT_JIS";
    case ZOLT_DOUBLE_BYTE_KS_X_1001: return "EUC-KR";
    default: return nullptr;
  }
}

// The characters some bytes decode to in a code set, one conversion for the whole input.
inline std::u32string iconv_decode(const char *code_set, const uint8_t *data, size_t count) {
  iconv_t cd = iconv_open("UTF-32LE", code_set);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::vector<char> out(count * 8 + 16);
  char *source = const_cast<char *>(reinterpret_cast<const char *>(data));
  char *target = out.data();
  size_t left = count, room = out.size();
  size_t done = iconv(cd, &source, &left, &target, &room);
  // Decoders that compose (CP1255, CP1258) hold the last character back until flushed.
  if (done != static_cast<size_t>(-1)) done = iconv(cd, nullptr, nullptr, &target, &room);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || left != 0) return {};
  std::u32string text;
  for (const char *at = out.data(); at + 4 <= target; at += 4) {
    uint32_t c;
    std::memcpy(&c, at, 4);
    text += static_cast<char32_t>(c);
  }
  return text;
}

// One byte of table n: through iconv, or through the library's table where iconv has none.
inline char32_t table_character(int table, uint8_t byte) {
  if (byte < 0x80 && table != ZOLT_CODE_TABLE_PC864) return byte;
  if (table == ZOLT_CODE_TABLE_KATAKANA) {
    const std::u32string c = iconv_decode("SHIFT_JIS", &byte, 1);
    return byte >= 0xA1 && byte <= 0xDF && c.size() == 1 ? c[0] : 0;
  }
  if (const char *name = iconv_name_of_table(table)) {
    const std::u32string c = iconv_decode(name, &byte, 1);
    return c.size() == 1 ? c[0] : 0;
  }
  return 0;  // PC853 and PC720: the caller's fallback reads them
}

// Reads `stream` as a printer that starts in table `table`, double-byte mode as given; `known` says
// whether the encoder knew that state (if not, its first selections are never redundant).
// `fallback` reads the bytes of the tables iconv has no name for.
inline printed_text read_printed(const std::vector<uint8_t> &stream, uint32_t double_byte_set, int table = 0,
                                 char32_t (*fallback)(int table, uint8_t byte) = nullptr, bool known = false,
                                 bool double_byte = false) {
  printed_text out;
  bool table_known = known, mode_known = known;
  const char *set = iconv_name_of_set(double_byte_set);
  for (size_t i = 0; i < stream.size(); ++i) {
    const uint8_t byte = stream[i];
    if (byte == 0x1B) {
      if (i + 2 >= stream.size() || stream[i + 1] != 't') {
        out.malformed = true;
        return out;
      }
      if (table_known && table == stream[i + 2]) ++out.redundant_switches;
      table = stream[i + 2];
      table_known = true;
      ++out.table_switches;
      i += 2;
      continue;
    }
    if (byte == 0x1C) {
      if (i + 1 >= stream.size() || (stream[i + 1] != '&' && stream[i + 1] != '.')) {
        out.malformed = true;
        return out;
      }
      if (mode_known && double_byte == (stream[i + 1] == '&')) ++out.redundant_switches;
      double_byte = stream[i + 1] == '&';
      mode_known = true;
      ++out.double_byte_switches;
      ++i;
      continue;
    }
    if (byte == '\n' || byte == '\r' || byte == '\t') {
      out.characters.push_back({byte, table, double_byte, {byte, 0}, 1});
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      out.malformed = true;
      return out;
    }
    if (double_byte && byte >= 0x81) {
      if (i + 1 >= stream.size() || set == nullptr) {
        out.malformed = true;
        return out;
      }
      const uint8_t pair[2] = {byte, stream[i + 1]};
      const std::u32string c = iconv_decode(set, pair, 2);
      out.characters.push_back({c.size() == 1 ? c[0] : 0, table, true, {pair[0], pair[1]}, 2});
      ++i;
      continue;
    }
    char32_t c = table_character(table, byte);
    if (c == 0 && fallback != nullptr) c = fallback(table, byte);
    out.characters.push_back({c, table, double_byte, {byte, 0}, 1});
  }
  return out;
}

// UTF-8 read as Unicode reads it: each maximal part of an ill-formed sequence that begins a
// well-formed one, or else each single bad byte, becomes one `bad` character. Written apart from the
// library's decoder, as a table of the second byte's range by lead byte.
inline std::u32string utf8_characters(const uint8_t *data, size_t size, char32_t bad) {
  std::u32string out;
  size_t i = 0;
  while (i < size) {
    const uint8_t lead = data[i];
    int need = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      out += lead;
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) need = 1;
    if (lead >= 0xE0 && lead <= 0xEF) need = 2;
    if (lead >= 0xF0 && lead <= 0xF4) need = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (need == 0) {
      out += bad;
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> (need + 1));
    size_t k = 1;
    for (; k <= static_cast<size_t>(need); ++k) {
      if (i + k >= size || data[i + k] < low || data[i + k] > high) break;
      c = c << 6 | (data[i + k] & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    out += k > static_cast<size_t>(need) ? c : bad;
    i += k;
  }
  return out;
}

// True when `printed` shows `expected` (UTF-32), allowing a character that a table holds only as
// base letter and combining mark to come out as those two (checked by iconv composing them).
// With a replacement character, a position may show it instead; *replaced counts those.
inline bool shows(const printed_text &printed, const std::u32string &expected, std::string *why = nullptr,
                  char32_t replacement = 0, size_t *replaced = nullptr) {
  size_t k = 0;
  for (size_t i = 0; i < expected.size(); ++i, ++k) {
    if (k >= printed.characters.size()) {
      if (why) *why = "output ends at character " + std::to_string(i);
      return false;
    }
    const printed_character &p = printed.characters[k];
    if (p.character == expected[i]) continue;
    if (replacement != 0 && p.character == replacement && replaced != nullptr) {
      ++*replaced;
      continue;
    }
    if (k + 1 < printed.characters.size() && !p.double_byte) {
      const printed_character &q = printed.characters[k + 1];
      if (const char *name = iconv_name_of_table(p.table)) {
        const uint8_t pair[2] = {p.bytes[0], q.bytes[0]};
        const std::u32string composed = iconv_decode(name, pair, 2);
        if (composed.size() == 1 && composed[0] == expected[i]) {
          ++k;
          continue;
        }
      }
    }
    if (why) {
      char text[96];
      std::snprintf(text, sizeof text, "character %zu: U+%04X expected, U+%04X printed (table %d)", i,
                    static_cast<unsigned>(expected[i]), static_cast<unsigned>(p.character), p.table);
      *why = text;
    }
    return false;
  }
  if (k != printed.characters.size()) {
    if (why) *why = "more printed than expected";
    return false;
  }
  return true;
}

}  // namespace zolt::test
