// The command line of zolt-print: global options, then one or more commands, each followed by its
// arguments and its own options. Parsing knows nothing of printers; running needs a handle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "job_status.h"

namespace zolt::print {

struct invocation {
  std::string model = "K1001-A";
  std::string port = "socket://127.0.0.1:9100";
  bool help = false;
  bool confirm = false;                // --confirm: wait until the job is printed
  uint32_t confirm_timeout_ms = default_confirm_timeout_ms;
  std::vector<command> commands;
};

// False with a message for the user when the command line cannot be understood.
bool parse(const std::vector<std::string> &words, invocation &out, std::string &error);
std::string usage();

}  // namespace zolt::print
