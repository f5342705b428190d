// UTF-8 to UTF-16, for text from the terminal.
#pragma once

#include <string>

namespace zolt::print {

std::u16string utf16_of(const std::string &utf8);

}  // namespace zolt::print
