// The shared library exports exactly the names on the export lists, and nothing internal. The linker
// already holds the library to its lists (cmake/ZoltExports.cmake); this reads the built library as
// a program sees it, so that a link without the version script, or a name listed by mistake, shows.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/export_list.h"

namespace {

using zolt::test::exported_functions;

std::set<std::string> listed_exports() {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(ZOLT_EXPORT_LISTS)) {
    if (entry.path().extension() != ".txt") continue;
    names.merge(zolt::test::listed_names(entry.path().string()));
  }
  std::stringstream tables(ZOLT_TABLE_EXPORT_LISTS);
  for (std::string list; std::getline(tables, list, '|');) names.merge(zolt::test::listed_names(list));
  return names;
}

TEST(ExportList, SharedLibraryExportsExactlyTheListedFunctions) {
  const std::set<std::string> listed = listed_exports();
  const std::set<std::string> exported = exported_functions(ZOLT_SHARED_LIBRARY);
  ASSERT_FALSE(exported.empty()) << "nm found nothing in " << ZOLT_SHARED_LIBRARY;
  for (const std::string &name : listed) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  for (const std::string &name : exported) EXPECT_TRUE(listed.count(name)) << name << " is exported but not listed";
}

TEST(ExportList, InternalOperationsStayHidden) {
  const std::set<std::string> exported = exported_functions(ZOLT_SHARED_LIBRARY);
  for (const char *name : {"convert_wide_to_narrow", "convert_narrow_to_wide", "model_find_by_id",
                           "model_find_by_name", "model_capabilities_create", "zolt_helper_grow",
                           "zolt_helper_reserve", "zolt_printer_flush", "zolt_mem_alloc"}) {
    EXPECT_FALSE(exported.count(name)) << name << " must not be exported";
  }
}

}  // namespace
