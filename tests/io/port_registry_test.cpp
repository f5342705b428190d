// The kinds the registry makes are the kinds the public header describes, so that a new kind is
// documented where users look for it.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "port_object.h"

namespace {

TEST(PortRegistry, EveryKindIsInTheHeadersList) {
  std::ifstream file(ZOLT_SOURCE_DIR "/include/zolt/zolt_io.h");
  std::stringstream read;
  read << file.rdbuf();
  const std::string header = read.str();
  ASSERT_FALSE(header.empty());
  // The list of kinds: " *   scheme:..." lines of the header's comment.
  std::set<std::string> listed;
  const std::regex kind_line(R"(\n \*   ([a-z]+):)");
  for (std::sregex_iterator at(header.begin(), header.end(), kind_line), end; at != end; ++at) listed.insert((*at)[1]);
  std::set<std::string> registered;
  for (size_t i = 0; const char *scheme = zolt::io::registered_scheme(i); ++i) registered.insert(scheme);
  ASSERT_FALSE(registered.empty());
  for (const std::string &scheme : registered) {
    EXPECT_NE(header.find(scheme + ":"), std::string::npos) << scheme << ": is not described in zolt_io.h";
  }
  for (const std::string &scheme : listed) EXPECT_TRUE(registered.count(scheme)) << scheme << ": is described but not made";
}

}  // namespace
