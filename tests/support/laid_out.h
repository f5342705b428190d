// Reads the bytes of the layout operations back as printed lines: every character at the dot
// position the commands give it, read through iconv (not the library's tables). Font A and B cells
// are 12 and 9 dots, double-byte characters 24 (GB18030 in double-byte mode), each times the width
// multiplier; a character of no width (a combining mark, as the C library's UTF-8 locale says)
// prints over the one before it. Header-only, for the layout tests and the layout fuzz target.
#pragma once

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/printed_text.h"

namespace zolt::test {

// One printed character: where it starts and how many dots it takes.
struct placed_character {
  char32_t character;  // U+FFFD for bytes that read as nothing
  int x;
  int dots;
};

struct laid_out {
  std::vector<std::vector<placed_character>> placed;  // per printed line
  std::vector<std::string> lines;  // the same in columns of `column_dots`, trailing blanks removed
  int widest = 0;                  // the rightmost dot any character reaches
  bool malformed = false;          // a command the layout never sends, or one cut short
};

inline std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Whether c takes no cell, by wcwidth in the C.UTF-8 locale (for this thread only, whatever the
// process's locale is).
inline bool takes_no_cell(char32_t c) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (c < 0x300 || utf8 == static_cast<locale_t>(nullptr)) return false;
  const locale_t before = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(c));
  uselocale(before);
  return width == 0;
}

// The columns of one printed line: a wide character stands in its first column, the others it
// covers are empty; a character of no width joins the column before it.
inline std::string columns_of(const std::vector<placed_character> &line, int column_dots) {
  std::vector<std::string> columns;
  for (const placed_character &p : line) {
    const size_t at = static_cast<size_t>((p.dots == 0 && p.x > 0 ? p.x - 1 : p.x) / column_dots);
    const size_t covered = std::max<size_t>(1, static_cast<size_t>(p.dots / column_dots));
    if (columns.size() < at + covered) columns.resize(at + covered, " ");
    if (p.dots == 0) {
      columns[at] += utf8_of(p.character);
      continue;
    }
    columns[at] = utf8_of(p.character);
    for (size_t k = 1; k < covered; ++k) columns[at + k] = "";
  }
  std::string text;
  for (const std::string &c : columns) text += c;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// `fallback` reads the bytes of the tables iconv has no name for (as read_printed's does).
inline laid_out read_layout(const std::vector<uint8_t> &stream, int column_dots,
                            char32_t (*fallback)(int table, uint8_t byte) = nullptr) {
  laid_out out;
  std::vector<placed_character> line;
  int x = 0, font = 0, width = 1, table = 0;
  bool double_byte = false;
  auto place = [&](char32_t c, int dots) {
    if (takes_no_cell(c)) dots = 0;
    line.push_back({c, x, dots});
    x += dots;
    out.widest = std::max(out.widest, x);
  };
  auto end_line = [&] {
    out.lines.push_back(columns_of(line, column_dots));
    out.placed.push_back(std::move(line));
    line.clear();
    x = 0;
  };
  for (size_t i = 0; i < stream.size(); ++i) {
    const uint8_t b = stream[i];
    const size_t left = stream.size() - i - 1;
    if (b == 0x1B || b == 0x1D) {
      if (left < 2) return out.malformed = true, out;
      const uint8_t command = stream[i + 1], n = stream[i + 2];
      if (b == 0x1B && command == '$') {
        if (left < 3) return out.malformed = true, out;
        x = n | stream[i + 3] << 8;
        i += 3;
        continue;
      }
      if (b == 0x1B && command == 'M') font = n;
      if (b == 0x1B && command == '!') font = n & 0x01;
      if (b == 0x1B && command == 't') table = n;
      if (b == 0x1D && command == '!') width = (n >> 4) + 1;
      const bool known = b == 0x1B ? std::string("aMEG-t!").find(static_cast<char>(command)) != std::string::npos
                                   : command == '!' || command == 'B';
      if (!known) return out.malformed = true, out;
      i += 2;
      continue;
    }
    if (b == 0x1C) {
      if (left < 1) return out.malformed = true, out;
      double_byte = stream[i + 1] == '&';
      ++i;
      continue;
    }
    if (b == '\n') {
      end_line();
      continue;
    }
    if (b < 0x20) return out.malformed = true, out;
    if (double_byte && b >= 0x81 && left >= 1) {
      const uint8_t pair[2] = {b, stream[i + 1]};
      const std::u32string c = iconv_decode("GB18030", pair, 2);
      place(c.size() == 1 ? c[0] : U'\uFFFD', 24 * width);
      ++i;
      continue;
    }
    char32_t c = table_character(table, b);
    if (c == 0 && fallback != nullptr) c = fallback(table, b);
    place(c != 0 ? c : U'\uFFFD', (font == 1 ? 9 : 12) * width);
  }
  if (!line.empty()) end_line();
  return out;
}

}  // namespace zolt::test
