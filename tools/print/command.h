// One command of zolt-print as the command line gave it, and its row in the table of commands.
// Each family of commands sits in a file of its own and defines its rows; command_table.cpp lists
// them in the order --help shows them.
#pragma once

#include <zolt/zolt.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zolt::print {

struct command {
  std::string name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // "--bold" -> "", "--size" -> "2x2"
};

// What an option or a positional argument accepts. Every value is checked when the command line is
// read, so that nothing is sent when one of them is wrong.
struct value_rule {
  const char *name;  // "--feed", or the argument's name in --help ("LINES")
  int64_t minimum = 0, maximum = -1;                // a whole number from minimum to maximum, or
  const char *words = nullptr;                      // one of these words, '|' between them, or
  bool (*accepts)(const std::string &) = nullptr;  // what this function accepts,
  const char *expected = nullptr;                   // which this says ("WxH with 1 to 8 each")

  value_rule(const char *named) : name(named) {}  // any text
  value_rule(const char *named, int64_t least, int64_t most) : name(named), minimum(least), maximum(most) {}
  value_rule(const char *named, const char *one_of) : name(named), words(one_of) {}
  value_rule(const char *named, bool (*check)(const std::string &), const char *described)
      : name(named), accepts(check), expected(described) {}

  // Empty when the value is acceptable, otherwise what the user is told.
  std::string refusal(const std::string &value) const;
};

// Runs the command; false once it failed, after telling the user why on standard error.
using command_handler = bool (*)(PRT_HANDLE printer, const command &c);

struct command_entry {
  const char *name;
  int minimum, maximum;               // positional arguments
  std::vector<std::string> flags;     // options without a value
  std::vector<value_rule> settings;   // options with a value
  const char *usage;                  // its lines in --help, each beginning with two spaces
  command_handler run;
  bool needs_printer = true;          // false: runs without a printer (the handle is null)
  std::vector<value_rule> arguments = {};  // rules for the positional arguments, in order
};

// The table, in the order of --help; null when no command has that name.
const std::vector<const command_entry *> &command_table();
const command_entry *find_command(const std::string &name);

// A whole number, decimal or 0x hexadecimal; false for anything else.
bool whole_number(const std::string &text, int64_t &value);

}  // namespace zolt::print
