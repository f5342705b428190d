// Helpers for the export-list tests: the names on a list and the functions a shared library exports.
#pragma once

#include <set>
#include <string>

namespace zolt::test {

// The names on an export list, one a line; empty lines and lines starting with '#' are skipped.
std::set<std::string> listed_names(const std::string &path);

// Defined, exported function names of a shared library (`nm -D --defined-only`); a failure to run
// nm is a test failure.
std::set<std::string> exported_functions(const std::string &library);

}  // namespace zolt::test
