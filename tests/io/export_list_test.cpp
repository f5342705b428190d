// The IO library exports exactly the names on io/exports.txt.
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/export_list.h"

namespace {

// Compares the names in the export list with the functions found in the built shared library, in
// both directions. The list must be readable and the library's set not empty first, since two
// empty sets would match.
TEST(IoExportList, SharedLibraryExportsExactlyTheListedFunctions) {
  ASSERT_TRUE(std::ifstream(ZOLT_IO_EXPORT_LIST).good()) << ZOLT_IO_EXPORT_LIST;
  const std::set<std::string> listed = zolt::test::listed_names(ZOLT_IO_EXPORT_LIST);
  const std::set<std::string> exported = zolt::test::exported_functions(ZOLT_IO_SHARED_LIBRARY);
  ASSERT_FALSE(exported.empty()) << "nm found nothing in " << ZOLT_IO_SHARED_LIBRARY;
  for (const std::string &name : listed) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  for (const std::string &name : exported) EXPECT_TRUE(listed.count(name)) << name << " is exported but not listed";
}

}  // namespace
