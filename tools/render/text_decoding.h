// Turns the bytes of a text run into characters as the printer reads them: one byte per character
// from the selected code table, or, in double-byte mode, GBK pairs for the Chinese font.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zolt::render {

struct character {
  char32_t code = 0;       // Unicode; 0xFFFD for bytes without a character
  bool full_width = false; // a double-byte character (24 dots wide in font A)
  uint8_t byte = 0;        // the byte of a single-byte character (for user-defined characters)
};

class text_decoder {
 public:
  std::vector<character> decode(std::span<const uint8_t> data, int code_table, bool double_byte);
  // The iconv name of a code table number (ESC t n).
  static const char *code_set_of_table(int code_table);

 private:
  char32_t single(int code_table, uint8_t byte);
  char32_t pair(uint8_t first, uint8_t second);

  std::map<int, std::vector<char32_t>> tables_;
  std::map<uint16_t, char32_t> pairs_;
};

// UTF-8 form of a character, for listings and HRI text.
std::string to_utf8(char32_t code);

}  // namespace zolt::render
