// The IO library exports exactly the names on io/exports.txt.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(IoExportList, SharedLibraryExportsExactlyTheListedFunctions) {
  std::set<std::string> listed;
  std::ifstream list(ZOLT_IO_EXPORT_LIST);
  ASSERT_TRUE(list.good()) << ZOLT_IO_EXPORT_LIST;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line[0] != '#') listed.insert(line);
  }
  std::set<std::string> exported;
  const std::string command = std::string("nm -D --defined-only '") + ZOLT_IO_SHARED_LIBRARY + "'";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[400] = {};
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W')) exported.insert(name);
  }
  pclose(pipe);
  ASSERT_FALSE(exported.empty()) << "nm found nothing in " << ZOLT_IO_SHARED_LIBRARY;
  for (const std::string &name : listed) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  for (const std::string &name : exported) EXPECT_TRUE(listed.count(name)) << name << " is exported but not listed";
}

}  // namespace
