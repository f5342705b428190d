// The command line of zolt-print: global options, then one or more commands, each followed by its
// arguments and its own options. Parsing knows nothing of printers; running needs a handle.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zolt_print {

struct command {
  std::string name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // "--bold" -> "", "--size" -> "2x2"
};

struct invocation {
  std::string model = "K1001-A";
  std::string port = "socket://127.0.0.1:9100";
  bool help = false;
  std::vector<command> commands;
};

// False with a message for the user when the command line cannot be understood.
bool parse(const std::vector<std::string> &words, invocation &out, std::string &error);
std::string usage();

// Values of options, checked; false with a message when one is not acceptable.
bool bar_code_type(const std::string &name, int32_t &type);
bool text_size(const std::string &value, uint32_t &size);

// UTF-8 to UTF-16 and back, for text from the terminal and messages to it.
std::u16string utf16_of(const std::string &utf8);
std::string utf8_of(const char16_t *utf16);

}  // namespace zolt_print
