// Reads the bytes of the layout operations back as printed lines: every character at the dot
// position the commands give it, in columns of `column_dots`, read through iconv (not the
// library's tables). A double-width character is one string element standing for its columns.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/printed_text.h"

namespace zolt::test {

struct laid_out {
  std::vector<std::string> lines;
  int widest = 0;          // the rightmost dot any character reaches
  bool malformed = false;  // a command the layout never sends, or one cut short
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

// Font A and B cells of 12 and 9 dots, double-byte characters 24; GB18030 in double-byte mode.
inline laid_out read_layout(const bytes &stream, int column_dots) {
  laid_out out;
  std::vector<std::string> columns;
  int x = 0, font = 0, width = 1, table = 0;
  bool double_byte = false;
  auto place = [&](const std::string &c, int dots) {
    const size_t at = static_cast<size_t>(x / column_dots);
    if (columns.size() < at + 1) columns.resize(at + 1, " ");
    columns[at] = c;
    // The columns a wide character covers read as nothing.
    for (size_t k = 1; k < static_cast<size_t>(dots / column_dots); ++k) {
      if (columns.size() < at + k + 1) columns.resize(at + k + 1, " ");
      columns[at + k] = "";
    }
    x += dots;
    out.widest = std::max(out.widest, x);
  };
  auto end_line = [&] {
    std::string line;
    for (const std::string &c : columns) line += c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.lines.push_back(line);
    columns.clear();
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
      place(c.size() == 1 ? utf8_of(c[0]) : "\xEF\xBF\xBD", 24 * width);
      ++i;
      continue;
    }
    const char32_t c = table_character(table, b);
    place(c != 0 ? utf8_of(c) : "\xEF\xBF\xBD", (font == 1 ? 9 : 12) * width);
  }
  if (!columns.empty()) end_line();
  return out;
}

}  // namespace zolt::test
