// Runs zolt-print as a program, for the end-to-end tests of its commands.
#pragma once

#include <string>

namespace zolt::test {

struct run_result {
  int exit_status = -1;
  std::string out;  // standard output and standard error, in that order
};

// Runs zolt-print with the arguments (already quoted for the shell).
run_result zolt_print(const std::string &arguments);

}  // namespace zolt::test
