/*
 * Converts between UTF-8 and code points in both directions, and from UTF-8 on to UTF-16. Decoding
 * runs through next, which reads one sequence and reports how many bytes it used; decode_utf8
 * advances by that length, and utf16_of re-encodes its result. Encoding runs through append_utf8,
 * which to_utf8 wraps. Bad input never stops either direction: it turns into replacement_character
 * and the work goes on.
 */
#include "common/utf8.h"

namespace zolt::common {

namespace {

bool scalar_value(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The sequence at `at`: its code point and length; U+FFFD and the length of the maximal ill-formed
// part when it is not well formed.
char32_t next(std::string_view text, size_t at, size_t &length) {
  const auto first = static_cast<unsigned char>(text[at]);
  length = 1;
  if (first < 0x80) return first;
  size_t needed = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range (excludes overlong forms and surrogates)
  if (first >= 0xC2 && first <= 0xDF) {
    needed = 1;
    code = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    needed = 2;
    code = first & 0x0Fu;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    needed = 3;
    code = first & 0x07u;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return replacement_character;
  }
  for (size_t i = 1; i <= needed; ++i) {
    if (at + i >= text.size()) return replacement_character;
    const auto b = static_cast<unsigned char>(text[at + i]);
    // Just the second byte has a narrowed range: after E0, 80 to 9F would be overlong, and after
    // ED, A0 to BF would be a surrogate.
    if (i == 1 ? (b < low || b > high) : !continuation(b)) return replacement_character;
    // Each continuation byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
    code = code << 6 | (b & 0x3Fu);
    // Grows only after a byte is accepted, so in E2 82 41 the bad part has length 2 and 41 is read
    // again as a character of its own.
    length = i + 1;
  }
  return code;
}

}  // namespace

void append_utf8(std::string &out, char32_t code) {
  if (!scalar_value(code)) code = replacement_character;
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
}

std::string to_utf8(char32_t code) {
  std::string out;
  append_utf8(out, code);
  return out;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    out += next(text, at, length);
    at += length;
  }
  return out;
}

std::u16string utf16_of(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char32_t code : decode_utf8(text)) {
    if (code >= 0x10000) {
      // The 20 bits above 0x10000 are split ten and ten: U+1F600 leaves 0xF600, giving D83D and
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

}  // namespace zolt::common
