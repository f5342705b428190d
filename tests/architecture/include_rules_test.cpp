// What each part of the tree may include (docs/architecture.md, "Layers"), read from the sources: the
// library's layers only look down, the IO library knows no printer, the public headers stand alone,
// and the tools, the bindings and the tests of the tools see the library through its public headers.
// The compiler cannot tell: every include path is there for the tests, which reach the internals.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zolt::test {
namespace {

namespace fs = std::filesystem;

const fs::path top = ZOLT_SOURCE_DIR;

// The library's layers (src/<folder>/), from the top down, and the layers below each that it may
// include besides its own folder.
struct layer {
  const char *folder;
  std::vector<std::string> below;
};
const std::vector<layer> layers = {
    {"api", {"printer", "layout", "text", "symbols", "image", "helper", "foundation", "platform"}},
    {"printer", {"layout", "text", "symbols", "image", "helper", "foundation", "platform"}},
    {"layout", {"text", "helper", "foundation", "platform"}},
    {"text", {"helper", "foundation", "platform"}},
    {"symbols", {"helper", "foundation", "platform"}},
    {"image", {"helper", "foundation", "platform"}},
    {"helper", {"foundation", "platform"}},
    {"foundation", {"platform"}},
    {"platform", {}},
};

// The one internal header the IO library takes from the printer library, and what that header may
// itself include, so that the exception stays one header deep.
const std::string shared_with_io = "foundation/result_flow.h";
const std::set<std::string> io_public = {"zolt/zolt_io.h", "zolt/zolt_io_memory.h", "zolt/zolt_io_usb.h",
                                         "zolt/zolt_result.h", "zolt/zolt_export.h"};

// Sources that see the public headers only (a *_agreement_test.cpp is a test of the library that reads
// a tool's answers with the library's parsers on purpose).
const std::vector<std::string> public_only = {"tools",        "examples",      "bindings",
                                              "tests/vprinter", "tests/render", "tests/common",
                                              "tests/printer_app", "tests/support/vprinter"};

struct include_line {
  std::string file;    // from the top of the tree
  std::string target;  // as written between the quotes or brackets
  bool quoted;
};

std::string first_folder(const std::string &target) {
  const size_t slash = target.find('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

bool is_layer(const std::string &folder) {
  return std::any_of(layers.begin(), layers.end(), [&](const layer &l) { return folder == l.folder; });
}

// A quoted include of a header of io/ by its bare name, from a file outside io/ where no file of that
// name stands beside it.
bool names_io_internal(const include_line &line) {
  if (!line.quoted || line.target.find('/') != std::string::npos) return false;
  const fs::path beside = (top / line.file).parent_path() / line.target;
  return !fs::exists(beside) && fs::exists(top / "io" / line.target);
}

// Why `line` breaks the rules, or "" when it keeps them.
std::string broken_rule(const include_line &line) {
  const std::string folder = first_folder(line.target);
  const std::string &file = line.file;
  if (file.starts_with("src/")) {
    if (names_io_internal(line)) return "the printer library includes the IO library's internals";
    if (!is_layer(folder)) return "";
    const std::string own = first_folder(file.substr(4));
    if (file == "src/" + shared_with_io) return line.target == "zolt/zolt_result.h" ? "" : "the IO library includes this header";
    for (const layer &l : layers) {
      if (own != l.folder) continue;
      if (folder == own || std::count(l.below.begin(), l.below.end(), folder) > 0) return "";
      return "src/" + own + " looks up to src/" + folder;
    }
    return "src/" + own + " is no layer";
  }
  if (file.starts_with("io/")) {
    if (line.target == shared_with_io) return "";
    if (folder == "zolt") return io_public.count(line.target) > 0 ? "" : "the IO library includes a printer header";
    if (is_layer(folder)) return "the IO library includes the printer library's internals";
    return "";
  }
  if (file.starts_with("include/zolt/")) {
    if (line.quoted) return fs::exists(top / "include/zolt" / line.target) ? "" : "a public header includes a non-public one";
    return is_layer(folder) ? "a public header includes the library's internals" : "";
  }
  const bool checked = std::any_of(public_only.begin(), public_only.end(),
                                   [&](const std::string &part) { return file.starts_with(part + "/"); }) ||
                       file.starts_with("fuzz/vprinter");
  if (!checked || file.ends_with("_agreement_test.cpp")) return "";
  if (is_layer(folder)) return "the library's internals; use the public headers (zolt/...)";
  if (names_io_internal(line)) return "the IO library's internals; use the public headers (zolt/...)";
  return "";
}

std::vector<include_line> includes_of(const fs::path &path) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<include_line> found;
  std::ifstream in(path);
  const std::string file = fs::relative(path, top).generic_string();
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_search(text, m, directive)) found.push_back({file, m[2].str(), m[1].str() == "\""});
  }
  return found;
}

// Every include of the C and C++ sources below `part` (a folder from the top), or of the file itself.
std::vector<include_line> includes_below(const std::string &part) {
  std::vector<include_line> all;
  const fs::path root = top / part;
  if (!fs::exists(root)) return all;
  auto take = [&](const fs::path &path) {
    const std::string extension = path.extension().string();
    if (extension != ".h" && extension != ".c" && extension != ".cpp") return;
    std::vector<include_line> found = includes_of(path);
    all.insert(all.end(), found.begin(), found.end());
  };
  if (fs::is_regular_file(root)) {
    take(root);
    return all;
  }
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) take(entry.path());
  }
  return all;
}

// Checks every include below `part` and gives their count, so that a moved folder cannot leave a
// check looking at nothing.
size_t expect_rules_kept(const std::string &part) {
  const std::vector<include_line> lines = includes_below(part);
  for (const include_line &line : lines) {
    const std::string why = broken_rule(line);
    if (!why.empty()) ADD_FAILURE() << line.file << ": #include " << line.target << ": " << why;
  }
  return lines.size();
}

TEST(IncludeRules, TheRulesTellAllowedFromBroken) {
  struct case_row {
    const char *file;
    const char *target;
    bool allowed;
  };
  const case_row cases[] = {
      {"src/printer/queries.cpp", "helper/command.h", true},
      {"src/printer/queries.cpp", "symbols/symbol_room.h", true},
      {"src/helper/command.cpp", "printer/printer.h", false},
      {"src/text/model_text.cpp", "layout/row_layout.h", false},
      {"src/layout/row_layout.cpp", "text/text_encoder.h", true},
      {"src/image/dither.cpp", "symbols/symbol_room.h", false},
      {"src/foundation/catalogue.cpp", "helper/command.h", false},
      {"src/platform/memory.cpp", "foundation/result_table.h", false},
      {"src/api/text_api.cpp", "printer/printer.h", true},
      {"src/foundation/result_flow.h", "zolt/zolt_result.h", true},
      {"src/foundation/result_flow.h", "platform/memory.h", false},
      {"src/printer/printer_object.cpp", "port_object.h", false},
      {"io/socket_port.cpp", "foundation/result_flow.h", true},
      {"io/socket_port.cpp", "foundation/catalogue.h", false},
      {"io/socket_port.cpp", "zolt/zolt_helper.h", false},
      {"io/socket_port.cpp", "zolt/zolt_io.h", true},
      {"include/zolt/zolt_text.h", "zolt_helper.h", true},
      {"include/zolt/zolt_text.h", "text/text_encoder.h", false},
      {"tools/vprinter/main.cpp", "zolt/zolt_catalogue.h", true},
      {"tools/vprinter/main.cpp", "foundation/catalogue.h", false},
      {"tools/print/main.cpp", "port_object.h", false},
      {"tests/vprinter/program_test.cpp", "helper/command.h", false},
      {"tests/vprinter/answers_agreement_test.cpp", "printer/queries.h", true},
      {"fuzz/vprinter_fuzz.cpp", "printer/printer.h", false},
      {"tests/printer/queries_test.cpp", "printer/queries.h", true},
  };
  for (const case_row &c : cases) {
    EXPECT_EQ(broken_rule({c.file, c.target, true}).empty(), c.allowed) << c.file << " including " << c.target;
  }
}

TEST(IncludeRules, EveryFolderOfTheLibraryIsALayer) {
  for (const auto &entry : fs::directory_iterator(top / "src")) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(is_layer(entry.path().filename().string()))
        << "src/" << entry.path().filename().string() << " has no place in the layers (this test, docs/architecture.md)";
  }
}

// The umbrella header includes every public header but the memory port's, which is for tests.
TEST(IncludeRules, PublicHeadersAreAllInTheUmbrella) {
  std::set<std::string> included;
  for (const include_line &line : includes_of(top / "include/zolt/zolt.h")) {
    included.insert(fs::path(line.target).filename().string());
  }
  for (const auto &entry : fs::directory_iterator(top / "include/zolt")) {
    const std::string name = entry.path().filename().string();
    if (name == "zolt.h" || name == "zolt_io_memory.h") continue;
    EXPECT_TRUE(included.count(name)) << name << " is not included by zolt/zolt.h";
  }
}

TEST(IncludeRules, TheLibrarysLayersLookOnlyDown) { EXPECT_GT(expect_rules_kept("src"), 0u); }

TEST(IncludeRules, TheIoLibraryKnowsNoPrinter) { EXPECT_GT(expect_rules_kept("io"), 0u); }

TEST(IncludeRules, PublicHeadersIncludeOnlyPublicHeaders) { EXPECT_GT(expect_rules_kept("include/zolt"), 0u); }

// The bindings load the shared library, which exports the public functions only; any C they hold
// is checked like a tool.
TEST(IncludeRules, ToolsBindingsAndTheTestsOfToolsUseThePublicHeadersOnly) {
  size_t count = 0;
  for (const std::string &part : public_only) count += expect_rules_kept(part);
  for (const auto &entry : fs::directory_iterator(top / "fuzz")) {
    if (entry.path().filename().string().starts_with("vprinter")) {
      count += expect_rules_kept(fs::relative(entry.path(), top).string());
    }
  }
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace zolt::test
