// What the command families share: telling the user of a failure, reading option values, reading files.
#pragma once

#include <cstdint>
#include <string>

#include "command.h"

namespace zolt::print {

// Shows a failure with its result code's name, number and description; true when the call succeeded.
bool report(const std::string &what, int32_t code);
// Shows a mistake on the command line; always false.
bool usage_error(const std::string &what);

// Numbers from option values or arguments, which the table's rules have checked already; should one
// still not be a number, `ok` turns false after a message.
uint32_t number_of(const command &c, const std::string &option, uint32_t fallback, bool &ok);
uint32_t number_in(const command &c, const std::string &what, const std::string &text, bool &ok);
uint32_t alignment_of(const command &c, bool &ok);

// The whole of a file, or of standard input for "-".
bool read_all(const std::string &path, std::string &data);

// The model names nearest to a misspelt one, ", " between them; empty when none is near.
std::string nearest_models(const std::string &misspelt);

// "WxH", 1 to 8 each, into the size byte of the text functions; false for anything else.
bool text_size(const std::string &value, uint32_t &size);
bool valid_text_size(const std::string &value);

// What --align and --size take.
inline const value_rule alignment_rule{"--align", "left|centre|center|right"};
inline const value_rule size_rule{"--size", valid_text_size, "WxH with 1 to 8 each, e.g. 2x2"};

}  // namespace zolt::print
