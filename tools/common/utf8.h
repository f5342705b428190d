// UTF-8 both ways, for the tools: text from a terminal into UTF-16, and characters into listings
// and HRI text.
#pragma once

#include <string>
#include <string_view>

namespace zolt::common {

inline constexpr char32_t replacement_character = 0xFFFD;

// Appends the UTF-8 form of `code`; what is not a Unicode scalar value (a surrogate, above 10FFFF)
// is written as U+FFFD.
void append_utf8(std::string &out, char32_t code);
std::string to_utf8(char32_t code);

// Reads UTF-8 strictly: every maximal ill-formed part (a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate, a code above 10FFFF, the bytes C0, C1, F5-FF) becomes
// one U+FFFD, as Unicode recommends.
std::u32string decode_utf8(std::string_view text);
std::u16string utf16_of(std::string_view text);

}  // namespace zolt::common
