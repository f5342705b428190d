#include "code_table_generator.h"

#include <iconv.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <vector>

#include "zolt/zolt_text.h"

namespace zolt::code_tables {
namespace {

struct table_row {
  const char *name;
  int number;
  int code_page;
  const char *source;
};

#define ZOLT_TABLE_ROW(name, n, code_page, source) {#name, n, code_page, source},
constexpr table_row table_rows[] = {ZOLT_CODE_TABLES(ZOLT_TABLE_ROW)};
#undef ZOLT_TABLE_ROW

struct set_row {
  const char *name;
  const char *source;
};

#define ZOLT_SET_ROW(name, value, code_page, source) {#name, source},
constexpr set_row set_rows[] = {ZOLT_DOUBLE_BYTE_SETS(ZOLT_SET_ROW)};
#undef ZOLT_SET_ROW

constexpr int first_byte = 0x20;

// PC853 (Turkish, Maltese, Esperanto), which neither glibc nor ICU converts: bytes 80-FF from the
// code page's published layout; 0 where the layout has no character.
constexpr char16_t pc853_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0109, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x0108, 0x00C9, 0x010B, 0x010A, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6,
    0x00DC, 0x011D, 0x00A3, 0x011C, 0x00D7, 0x0135, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E,
    0x011F, 0x0124, 0x0125, 0x0000, 0x00BD, 0x0134, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x015C, 0x015D, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0000, 0x0000, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0000, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x0120, 0x0121, 0x00B5, 0x0126,
    0x0127, 0x00DA, 0x00DB, 0x00D9, 0x016C, 0x016D, 0x0000, 0x00B4, 0x00AD, 0x0000, 0x2113, 0x0149, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0000, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// A control character is a command to the printer, never a character of a table.
bool is_control(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

class converter {
 public:
  converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
  ~converter() {
    if (ok()) iconv_close(cd_);
  }
  converter(const converter &) = delete;
  converter &operator=(const converter &) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole input converted, or nothing when any of it fails.
  std::optional<std::vector<uint8_t>> convert(const void *in, size_t length) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[64];
    char *source = const_cast<char *>(static_cast<const char *>(in));
    char *target = buffer;
    size_t left = length, room = sizeof buffer;
    if (iconv(cd_, &source, &left, &target, &room) == static_cast<size_t>(-1) || left != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &target, &room) == static_cast<size_t>(-1)) return std::nullopt;
    return std::vector<uint8_t>(reinterpret_cast<uint8_t *>(buffer), reinterpret_cast<uint8_t *>(target));
  }

 private:
  iconv_t cd_;
};

// The one character some bytes decode to (UTF-32LE out), or nothing.
std::optional<uint32_t> one_character(converter &decode, const uint8_t *bytes, size_t count) {
  auto out = decode.convert(bytes, count);
  if (!out || out->size() != 4) return std::nullopt;
  return static_cast<uint32_t>((*out)[0] | (*out)[1] << 8 | (*out)[2] << 16 | (*out)[3] << 24);
}

std::vector<uint8_t> utf32_of(uint32_t c) {
  return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
          static_cast<uint8_t>(c >> 24)};
}

using byte_map = std::array<uint32_t, 256>;

// "iconv NAME" or "iconv NAME, bytes LO-HI" (only those high bytes are taken).
bool iconv_table(const std::string &source, byte_map &map, std::string *error) {
  std::string name = source.substr(6);
  unsigned low = 0x80, high = 0xFF;
  if (const size_t comma = name.find(','); comma != std::string::npos) {
    std::sscanf(name.c_str() + comma, ", bytes %x-%x", &low, &high);
    name.resize(comma);
  }
  converter decode("UTF-32LE", name.c_str());
  if (!decode.ok()) {
    *error = "iconv has no " + name;
    return false;
  }
  for (int byte = first_byte; byte < 256; ++byte) {
    if (byte >= 0x80 && (static_cast<unsigned>(byte) < low || static_cast<unsigned>(byte) > high)) continue;
    const uint8_t in = static_cast<uint8_t>(byte);
    if (auto c = one_character(decode, &in, 1)) map[static_cast<size_t>(byte)] = *c;
  }
  return true;
}

bool icu_table(const std::string &source, byte_map &map, std::string *error) {
  const std::string name = source.substr(4);
  UErrorCode status = U_ZERO_ERROR;
  UConverter *icu = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) {
    *error = "ICU has no " + name;
    return false;
  }
  ucnv_setToUCallBack(icu, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int byte = first_byte; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    status = U_ZERO_ERROR;
    ucnv_reset(icu);
    const int32_t count = ucnv_toUChars(icu, out, 4, &in, 1, &status);
    if (U_SUCCESS(status) && count == 1) map[static_cast<size_t>(byte)] = out[0];
  }
  ucnv_close(icu);
  return true;
}

bool read_table(const table_row &row, byte_map &map, std::string *error) {
  map.fill(0);
  const std::string source = row.source;
  bool ok = true;
  if (source.rfind("iconv ", 0) == 0) {
    ok = iconv_table(source, map, error);
  } else if (source.rfind("ICU ", 0) == 0) {
    ok = icu_table(source, map, error);
  } else if (row.number == ZOLT_CODE_TABLE_PC853) {
    for (int byte = 0x80; byte < 256; ++byte) map[static_cast<size_t>(byte)] = pc853_high[byte - 0x80];
  } else {
    *error = std::string("no source for table ") + row.name;
    return false;
  }
  // Tables without a lower half of their own read bytes 20-7E as ASCII.
  for (int byte = first_byte; byte < 0x7F; ++byte) {
    if (source.find("bytes") != std::string::npos || row.number == ZOLT_CODE_TABLE_PC853) {
      map[static_cast<size_t>(byte)] = static_cast<uint32_t>(byte);
    }
  }
  for (uint32_t &c : map) {
    if (is_control(c) || c > 0xFFFF) c = 0;
  }
  return ok;
}

// Characters a table holds only as base letter and combining mark, as iconv writes them (glibc
// decomposes for the tables that have combining marks: WPC1255, WPC1258).
std::map<uint32_t, std::array<uint8_t, 2>> pairs_of(const table_row &row, const byte_map &map) {
  std::map<uint32_t, std::array<uint8_t, 2>> pairs;
  const std::string source = row.source;
  const bool has_marks = std::any_of(map.begin(), map.end(), [](uint32_t c) { return c != 0 && wcwidth(static_cast<wchar_t>(c)) == 0; });
  if (!has_marks || source.rfind("iconv ", 0) != 0) return pairs;
  converter encode(source.substr(6).c_str(), "UTF-32LE");
  for (uint32_t c = 0xA0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    if (std::find(map.begin(), map.end(), c) != map.end()) continue;
    const std::vector<uint8_t> in = utf32_of(c);
    auto out = encode.convert(in.data(), in.size());
    if (out && out->size() == 2 && (*out)[0] >= first_byte && (*out)[1] >= first_byte) pairs[c] = {(*out)[0], (*out)[1]};
  }
  return pairs;
}

class source_writer {
 public:
  void line(const std::string &text) { out_ += text + "\n"; }
  // Numbers, `per_line` to a line, each followed by a comma.
  template <class Values>
  void numbers(const Values &values, int per_line, bool hex, int digits = 4) {
    int column = 0;
    std::string current = "   ";
    for (auto value : values) {
      char number[32];
      if (hex) {
        std::snprintf(number, sizeof number, " 0x%0*llX,", digits, static_cast<unsigned long long>(value));
      } else {
        std::snprintf(number, sizeof number, " %llu,", static_cast<unsigned long long>(value));
      }
      current += number;
      if (++column == per_line) {
        line(current);
        current = "   ";
        column = 0;
      }
    }
    if (column != 0) line(current);
  }
  std::string text() const { return out_; }

 private:
  std::string out_;
};

void write_header(source_writer &out) {
  out.line("// Generated by zolt-code-tables (tools/code_tables) from the sources named in ZOLT_CODE_TABLES and");
  out.line("// ZOLT_DOUBLE_BYTE_SETS. Do not edit: change the generator or the rows and run it again.");
  out.line("// clang-format off");
  out.line("#include \"text/code_table_data.h\"");
  out.line("");
  out.line("namespace zolt::text {");
  out.line("");
}

void write_ranges(source_writer &out, const char *name, const std::vector<std::pair<uint32_t, uint32_t>> &ranges) {
  out.line(std::string("const code_range ") + name + "_ranges[] = {");
  std::string current = "   ";
  int column = 0;
  for (const auto &[first, last] : ranges) {
    char text[40];
    std::snprintf(text, sizeof text, " {0x%05X, 0x%05X},", first, last);
    current += text;
    if (++column == 5) {
      out.line(current);
      current = "   ";
      column = 0;
    }
  }
  if (column != 0) out.line(current);
  out.line("};");
  out.line(std::string("const size_t ") + name + "_range_count = " + std::to_string(ranges.size()) + ";");
  out.line("");
}

// Values by BMP character as pages of 256 (0 where a character has none), with the index of the
// pages by high byte (0: no page, else 1 + the page's place), as the lookups in code_table_data.h read.
bool write_pages(source_writer &out, const std::string &index_name, const std::string &pages_name,
                 const std::map<uint32_t, uint16_t> &values, bool hex) {
  std::vector<uint32_t> pages;
  for (const auto &[c, value] : values) {
    if (pages.empty() || pages.back() != c >> 8) pages.push_back(c >> 8);
  }
  if (pages.size() > 255) return false;
  std::vector<uint32_t> index(256, 0);
  for (size_t p = 0; p < pages.size(); ++p) index[pages[p]] = static_cast<uint32_t>(p + 1);
  out.line("const uint8_t " + index_name + "[256] = {");
  out.numbers(index, 16, false);
  out.line("};");
  out.line("");
  out.line("const uint16_t " + pages_name + "[][256] = {");
  for (uint32_t page : pages) {
    char text[40];
    std::snprintf(text, sizeof text, "    {  // U+%02X00", page);
    out.line(text);
    std::vector<uint32_t> row(256, 0);
    for (uint32_t low = 0; low < 256; ++low) {
      auto found = values.find(page << 8 | low);
      if (found != values.end()) row[low] = found->second;
    }
    out.numbers(row, 16, hex);
    out.line("    },");
  }
  out.line("};");
  out.line("");
  return true;
}

// Ranges of characters from U+00A0 whose wcwidth is `width` in the C library's UTF-8 locale.
std::vector<std::pair<uint32_t, uint32_t>> width_ranges(int width) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (uint32_t c = 0xA0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    if (wcwidth(static_cast<wchar_t>(c)) != width) continue;
    if (!ranges.empty() && ranges.back().second + 1 == c) {
      ranges.back().second = c;
    } else {
      ranges.push_back({c, c});
    }
  }
  return ranges;
}

// Keeps the locale the widths are read in for the generator's run, whatever the caller had.
class utf8_ctype {
 public:
  utf8_ctype() {
    const char *current = std::setlocale(LC_CTYPE, nullptr);
    saved_ = current != nullptr ? current : "C";
    ok_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }
  ~utf8_ctype() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace

std::string single_byte_source(std::string *error) {
  utf8_ctype locale;
  if (!locale.ok()) {
    *error = "the C.UTF-8 locale is missing";
    return "";
  }
  constexpr size_t count = std::size(table_rows);
  static_assert(count <= 64, "table masks are 64 bits");

  std::vector<byte_map> maps(count);
  std::vector<std::map<uint32_t, std::array<uint8_t, 2>>> pairs(count);
  for (size_t t = 0; t < count; ++t) {
    if (!read_table(table_rows[t], maps[t], error)) return "";
    pairs[t] = pairs_of(table_rows[t], maps[t]);
  }

  // Every character some table holds, with its bytes in table order (the lowest byte when a table
  // has it twice).
  struct holders {
    uint64_t single = 0, paired = 0;
    std::vector<uint8_t> single_bytes, pair_bytes;
  };
  std::map<uint32_t, holders> characters;
  for (size_t t = 0; t < count; ++t) {
    for (int byte = first_byte; byte < 256; ++byte) {
      const uint32_t c = maps[t][static_cast<size_t>(byte)];
      if (c == 0) continue;
      holders &h = characters[c];
      if ((h.single & (uint64_t{1} << t)) != 0) continue;
      h.single |= uint64_t{1} << t;
      h.single_bytes.push_back(static_cast<uint8_t>(byte));
    }
    for (const auto &[c, bytes] : pairs[t]) {
      holders &h = characters[c];
      h.paired |= uint64_t{1} << t;
      h.pair_bytes.insert(h.pair_bytes.end(), bytes.begin(), bytes.end());
    }
  }

  source_writer out;
  write_header(out);
  out.line("const uint16_t table_characters[table_count][table_span] = {");
  for (size_t t = 0; t < count; ++t) {
    out.line(std::string("    // ") + std::to_string(table_rows[t].number) + " " + table_rows[t].name + " (" +
             table_rows[t].source + ")");
    out.line("    {");
    std::vector<uint32_t> row(maps[t].begin() + first_byte, maps[t].end());
    out.numbers(row, 12, true);
    out.line("    },");
  }
  out.line("};");
  out.line("");

  std::vector<uint8_t> single_bytes, pair_bytes;
  std::map<uint32_t, uint16_t> entry_of;
  out.line("const character_entry character_entries[] = {");
  out.line("    {0, 0, 0, 0, 1},");
  uint16_t next_entry = 1;
  for (const auto &[c, h] : characters) {
    // Cells from a single-byte table: none for a combining mark, as wcwidth says.
    const int width = c < 0x7F ? 1 : wcwidth(static_cast<wchar_t>(c));
    char text[120];
    std::snprintf(text, sizeof text, "    {0x%llX, 0x%llX, %zu, %zu, %d},  // U+%04X", static_cast<unsigned long long>(h.single),
                  static_cast<unsigned long long>(h.paired), single_bytes.size(), pair_bytes.size(), width < 0 ? 1 : width, c);
    out.line(text);
    single_bytes.insert(single_bytes.end(), h.single_bytes.begin(), h.single_bytes.end());
    pair_bytes.insert(pair_bytes.end(), h.pair_bytes.begin(), h.pair_bytes.end());
    entry_of[c] = next_entry++;
  }
  out.line("};");
  out.line("");

  if (!write_pages(out, "page_index", "character_pages", entry_of, false)) {
    *error = "the tables' characters span more than 255 pages";
    return "";
  }
  out.line("const uint8_t single_bytes[] = {");
  out.numbers(single_bytes, 16, true, 2);
  out.line("};");
  out.line("");
  out.line("const uint8_t pair_bytes[] = {");
  if (pair_bytes.empty()) pair_bytes.push_back(0);
  out.numbers(pair_bytes, 16, true, 2);
  out.line("};");
  out.line("");

  uint64_t full_ascii = 0;
  for (size_t t = 0; t < count; ++t) {
    bool all = true;
    for (int byte = first_byte; byte < 0x7F; ++byte) all = all && maps[t][static_cast<size_t>(byte)] == static_cast<uint32_t>(byte);
    if (all) full_ascii |= uint64_t{1} << t;
  }
  char mask[64];
  std::snprintf(mask, sizeof mask, "const uint64_t full_ascii_tables = 0x%llX;", static_cast<unsigned long long>(full_ascii));
  out.line(mask);
  out.line("");
  out.line("const char *const ascii_gaps[table_count] = {");
  for (size_t t = 0; t < count; ++t) {
    std::string gaps = "    \"";
    for (int byte = first_byte; byte < 0x7F; ++byte) {
      if (maps[t][static_cast<size_t>(byte)] == static_cast<uint32_t>(byte)) continue;
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      gaps += escaped;
    }
    out.line(gaps + "\",  // " + table_rows[t].name);
  }
  out.line("};");
  out.line("");

  write_ranges(out, "double_width", width_ranges(2));
  out.line("}  // namespace zolt::text");
  return out.text();
}

std::string double_byte_source(std::string *error) {
  source_writer out;
  write_header(out);
  out.line("namespace {");
  out.line("");
  for (size_t s = 0; s < std::size(set_rows); ++s) {
    converter decode("UTF-32LE", set_rows[s].source);
    converter encode(set_rows[s].source, "UTF-32LE");
    if (!decode.ok() || !encode.ok()) {
      *error = std::string("iconv has no ") + set_rows[s].source;
      return "";
    }
    // Every two-byte code that reads as one BMP character; where several do, the one iconv writes.
    std::map<uint32_t, uint16_t> codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const uint8_t in[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
        auto c = one_character(decode, in, 2);
        if (!c || *c > 0xFFFF || *c < 0x80) continue;
        const auto code = static_cast<uint16_t>(lead << 8 | trail);
        auto [at, fresh] = codes.emplace(*c, code);
        if (fresh) continue;
        const std::vector<uint8_t> character = utf32_of(*c);
        auto written = encode.convert(character.data(), character.size());
        if (written && written->size() == 2) at->second = static_cast<uint16_t>((*written)[0] << 8 | (*written)[1]);
      }
    }
    out.line(std::string("// ") + set_rows[s].name + " (iconv " + set_rows[s].source + "): " +
             std::to_string(codes.size()) + " characters, the code of each.");
    if (!write_pages(out, "page_index_" + std::to_string(s), "code_pages_" + std::to_string(s), codes, true)) {
      *error = std::string(set_rows[s].name) + " spans more than 255 pages";
      return "";
    }
  }
  out.line("}  // namespace");
  out.line("");
  out.line("const double_byte_table double_byte_tables[double_byte_set_count] = {");
  for (size_t s = 0; s < std::size(set_rows); ++s) {
    const std::string number = std::to_string(s);
    out.line("    {page_index_" + number + ", code_pages_" + number + "},");
  }
  out.line("};");
  out.line("");
  out.line("}  // namespace zolt::text");
  return out.text();
}

}  // namespace zolt::code_tables
