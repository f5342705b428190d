#include "render/text_decoding.h"

#include <iconv.h>

#include <cstring>

namespace zolt::render {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Converts `in` from `code_set` to one UTF-32 character; replacement when it is not one.
char32_t convert_one(const char *code_set, const char *in, size_t length) {
  iconv_t converter = iconv_open("UTF-32LE", code_set);
  if (converter == reinterpret_cast<iconv_t>(-1)) return replacement;
  char out[8] = {};
  char *source = const_cast<char *>(in);
  char *target = out;
  size_t left = length, room = sizeof out;
  const size_t done = iconv(converter, &source, &left, &target, &room);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || left != 0 || room != 4) return replacement;
  uint32_t code = 0;
  std::memcpy(&code, out, 4);
  return static_cast<char32_t>(code);
}

}  // namespace

const char *text_decoder::code_set_of_table(int code_table) {
  switch (code_table) {
    case 2: return "CP850";
    case 3: return "CP860";
    case 4: return "CP863";
    case 5: return "CP865";
    case 16: return "CP1252";
    case 17: return "CP866";
    case 18: return "CP852";
    case 19: return "CP858";
    case 21: return "CP874";
    default: return "CP437";
  }
}

char32_t text_decoder::single(int code_table, uint8_t byte) {
  auto found = tables_.find(code_table);
  if (found == tables_.end()) {
    std::vector<char32_t> table(256, replacement);
    const char *code_set = code_set_of_table(code_table);
    for (int value = 0x20; value < 256; ++value) {
      const char in = static_cast<char>(value);
      table[static_cast<size_t>(value)] = value < 0x80 ? static_cast<char32_t>(value) : convert_one(code_set, &in, 1);
    }
    found = tables_.emplace(code_table, std::move(table)).first;
  }
  return found->second[byte];
}

char32_t text_decoder::pair(uint8_t first, uint8_t second) {
  const auto key = static_cast<uint16_t>(first << 8 | second);
  auto found = pairs_.find(key);
  if (found == pairs_.end()) {
    const char in[2] = {static_cast<char>(first), static_cast<char>(second)};
    found = pairs_.emplace(key, convert_one("GBK", in, 2)).first;
  }
  return found->second;
}

std::vector<character> text_decoder::decode(std::span<const uint8_t> data, int code_table, bool double_byte) {
  std::vector<character> out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const uint8_t byte = data[i];
    if (double_byte && byte >= 0x81 && byte <= 0xFE) {
      // A lead byte at the end of the run has lost its partner: it prints as nothing readable.
      if (i + 1 < data.size() && data[i + 1] >= 0x40 && data[i + 1] <= 0xFE && data[i + 1] != 0x7F) {
        out.push_back({pair(byte, data[i + 1]), true, 0});
        ++i;
      } else {
        out.push_back({replacement, true, 0});
      }
      continue;
    }
    if (byte < 0x20) continue;  // control bytes are commands, never characters
    out.push_back({single(code_table, byte), false, byte});
  }
  return out;
}

std::string to_utf8(char32_t code) {
  std::string out;
  const auto c = static_cast<uint32_t>(code);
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

}  // namespace zolt::render
