/*
 * Gathers function names from a plain text list and from the symbol table nm prints for a library,
 * both as sorted sets without duplicates, so that the two can be compared directly.
 */
#include "support/export_list.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace zolt::test {

std::set<std::string> listed_names(const std::string &path) {
  std::set<std::string> names;
  std::ifstream list(path);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

std::set<std::string> exported_functions(const std::string &library) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  // EXPECT_NE records the failure but goes on, so the null pipe needs its own return.
  if (pipe == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[400] = {};
    // A line such as "0000000000001139 T name" gives type 'T' and the name.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W')) names.insert(name);
  }
  pclose(pipe);
  return names;
}

}  // namespace zolt::test
