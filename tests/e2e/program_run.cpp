/*
 * Runs zolt-print through the shell and collects its standard output from a pipe, then its
 * standard error from a temporary file, which is removed afterwards.
 */
#include "program_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zolt::test {

run_result zolt_print(const std::string &arguments) {
  static int runs = 0;
  // Process id and run counter together keep the files of parallel and repeated runs apart.
  const std::string out_file = ::testing::TempDir() + "zolt_print_" + std::to_string(::getpid()) + "_" +
                               std::to_string(++runs) + ".txt";
  const std::string line = std::string(ZOLT_PRINT_PROGRAM) + " " + arguments + " 2>" + out_file;
  run_result result;
  FILE *pipe = ::popen(line.c_str(), "r");
  if (!pipe) return result;
  char chunk[512];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
  const int status = ::pclose(pipe);
  // -1 marks a run without a normal exit, as when popen fails.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE *err = std::fopen(out_file.c_str(), "r")) {
    while ((got = std::fread(chunk, 1, sizeof chunk, err)) > 0) result.out.append(chunk, got);
    std::fclose(err);
  }
  std::remove(out_file.c_str());
  return result;
}

}  // namespace zolt::test
