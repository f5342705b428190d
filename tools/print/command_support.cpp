/*
 * Gives the commands their shared handling of messages, option values and files. The two reporting
 * functions return the bool a command hands on, so a failure can be shown and returned in one
 * expression. The number and alignment readers only ever clear ok, so a command can read several
 * options and test ok once before it calls the printer.
 */
#include "command_support.h"

#include <cstdio>
#include <iostream>

namespace zolt::print {

bool report(const std::string &what, int32_t code) {
  if (code == PRT_OK) return true;
  std::cerr << "zolt-print: " << what << ": " << zolt_result_name(code) << " (" << code
            << "): " << zolt_result_describe(code);
  const char *file = nullptr;
  uint32_t line = 0;
  // The recorded place is shown only when its code equals the one reported, so the origin of a
  // different error is not attached to this message.
  if (zolt_last_error_origin(&file, &line) == code) std::cerr << " [" << file << ":" << line << "]";
  std::cerr << "\n";
  return false;
}

bool usage_error(const std::string &what) {
  std::cerr << "zolt-print: " << what << " (zolt-print --help lists the commands)\n";
  return false;
}

uint32_t number_of(const command &c, const std::string &option, uint32_t fallback, bool &ok) {
  const auto found = c.options.find(option);
  return found == c.options.end() ? fallback : number_in(c, option, found->second, ok);
}

uint32_t number_in(const command &c, const std::string &what, const std::string &text, bool &ok) {
  int64_t value = 0;
  // The range is checked before the cast because 4294967296 would otherwise wrap to 0.
  if (whole_number(text, value) && value >= 0 && value <= UINT32_MAX) return static_cast<uint32_t>(value);
  ok = usage_error(c.name + ": " + what + " takes a number, not '" + text + "'");
  return 0;
}

// A missing --align means left. A refused word returns left as well, so the caller must look at
// ok.
uint32_t alignment_of(const command &c, bool &ok) {
  const auto found = c.options.find("--align");
  if (found == c.options.end() || found->second == "left") return ZOLT_ALIGN_LEFT;
  if (found->second == "centre" || found->second == "center") return ZOLT_ALIGN_CENTRE;
  if (found->second == "right") return ZOLT_ALIGN_RIGHT;
  ok = usage_error(c.name + ": " + alignment_rule.refusal(found->second));
  return ZOLT_ALIGN_LEFT;
}

// Splits at the first x or X, so "2x3" is width 2 and height 3. size is written only on success.
bool text_size(const std::string &value, uint32_t &size) {
  const size_t x = value.find_first_of("xX");
  if (x == std::string::npos) return false;
  int64_t width = 0, height = 0;
  if (!whole_number(value.substr(0, x), width) || !whole_number(value.substr(x + 1), height)) return false;
  if (width < 1 || width > 8 || height < 1 || height > 8) return false;
  size = ZOLT_TEXT_SIZE(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  return true;
}

// Lets size_rule use the same parser as the commands, so the check and the later conversion cannot
// disagree.
bool valid_text_size(const std::string &value) {
  uint32_t size = 0;
  return text_size(value, size);
}

// Appends to data without clearing it. On a read error the result is false and data keeps what was
// read so far.
bool read_all(const std::string &path, std::string &data) {
  FILE *file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, got);
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

}  // namespace zolt::print
