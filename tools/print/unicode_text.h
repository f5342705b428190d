// UTF-8 to UTF-16 and back, for text from the terminal and messages to it.
#pragma once

#include <string>

namespace zolt::print {

std::u16string utf16_of(const std::string &utf8);
std::string utf8_of(const char16_t *utf16);

}  // namespace zolt::print
