// zolt-code-tables FOLDER: writes code_table_data.cpp and double_byte_data.cpp into FOLDER
// (the library's src/text).
#include <cstdio>
#include <fstream>
#include <string>

#include "code_table_generator.h"

namespace {

// An insertion into a stream that failed to open writes nothing and leaves it failed, so a missing
// folder also comes back as false.
bool write(const std::string &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char **argv) {
  // The count is tested first, so argv[1] is read only when it exists.
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: zolt-code-tables FOLDER\n"
                 "Writes FOLDER/code_table_data.cpp and FOLDER/double_byte_data.cpp, the library's code-table\n"
                 "data, from the C library's iconv (and the other sources named in zolt_text.h).\n");
    return argc == 2 ? 0 : 2;
  }
  const std::string folder = argv[1];
  std::string error;
  // Both texts are made before either file is opened, so a source that cannot be read leaves the
  // folder's existing files as they were.
  const std::string single = zolt::code_tables::single_byte_source(&error);
  if (single.empty()) {
    std::fprintf(stderr, "zolt-code-tables: %s\n", error.c_str());
    return 1;
  }
  const std::string pairs = zolt::code_tables::double_byte_source(&error);
  if (pairs.empty()) {
    std::fprintf(stderr, "zolt-code-tables: %s\n", error.c_str());
    return 1;
  }
  // The pairs hold pointers, so the large texts are not copied. The first failure ends the run; if
  // the second file fails, the first is already replaced.
  for (const auto &[name, text] : {std::pair{"code_table_data.cpp", &single}, std::pair{"double_byte_data.cpp", &pairs}}) {
    if (!write(folder + "/" + name, *text)) {
      std::fprintf(stderr, "zolt-code-tables: cannot write %s/%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
