#include "command_support.h"

#include <cstdio>
#include <iostream>

namespace zolt::print {

bool report(const std::string &what, int32_t code) {
  if (code == PRT_OK) return true;
  std::cerr << "zolt-print: " << what << ": " << zolt_result_name(code) << " (" << code
            << "): " << zolt_result_describe(code) << "\n";
  return false;
}

bool usage_error(const std::string &what) {
  std::cerr << "zolt-print: " << what << " (zolt-print --help lists the commands)\n";
  return false;
}

uint32_t number_of(const command &c, const std::string &option, uint32_t fallback, bool &ok) {
  const auto found = c.options.find(option);
  if (found == c.options.end()) return fallback;
  try {
    size_t used = 0;
    const unsigned long value = std::stoul(found->second, &used, 0);
    if (used == found->second.size() && value <= 0xFFFFFFFFul) return static_cast<uint32_t>(value);
  } catch (...) {
  }
  ok = usage_error(c.name + ": " + option + " takes a number");
  return fallback;
}

uint32_t alignment_of(const command &c, bool &ok) {
  const auto found = c.options.find("--align");
  if (found == c.options.end() || found->second == "left") return 0;
  if (found->second == "centre" || found->second == "center") return 1;
  if (found->second == "right") return 2;
  ok = usage_error(c.name + ": --align takes left, centre or right");
  return 0;
}

bool read_all(const std::string &path, std::string &data) {
  FILE *file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, got);
  const bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

}  // namespace zolt::print
