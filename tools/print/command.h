// One command of zolt-print as the command line gave it, and its row in the table of commands.
// Each family of commands sits in a file of its own and defines its rows; command_table.cpp lists
// them in the order --help shows them.
#pragma once

#include <zolt/zolt.h>

#include <map>
#include <string>
#include <vector>

namespace zolt::print {

struct command {
  std::string name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // "--bold" -> "", "--size" -> "2x2"
};

// Runs the command; false once it failed, after telling the user why on standard error.
using command_handler = bool (*)(PRT_HANDLE printer, const command &c);

struct command_entry {
  const char *name;
  int minimum, maximum;               // positional arguments
  std::vector<std::string> flags;     // options without a value
  std::vector<std::string> settings;  // options with a value
  const char *usage;                  // its lines in --help, each beginning with two spaces
  command_handler run;
  bool needs_printer = true;          // false: runs without a printer (the handle is null)
};

// The table, in the order of --help; null when no command has that name.
const std::vector<const command_entry *> &command_table();
const command_entry *find_command(const std::string &name);

}  // namespace zolt::print
