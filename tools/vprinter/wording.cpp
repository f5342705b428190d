// Words shared by the handlers' listing texts.
#include <cstdio>

#include "vprinter/handlers.h"

namespace zolt::vprinter {

// With a limit of 2, the bytes 1B 40 00 give "1B 40 ... (3 bytes)": the count is the whole length.
std::string hex_bytes(std::span<const uint8_t> data, size_t limit) {
  std::string text;
  // Holds the longest piece exactly: a space, two digits and the terminating null.
  char piece[4];
  for (size_t i = 0; i < data.size() && i < limit; ++i) {
    std::snprintf(piece, sizeof piece, "%s%02X", i == 0 ? "" : " ", data[i]);
    text += piece;
  }
  if (data.size() > limit) text += " ... (" + std::to_string(data.size()) + " bytes)";
  return text;
}

std::string on_off(bool on) { return on ? "on" : "off"; }

std::string scale_mode_name(int mode) {
  // The remainder makes 1 and 49 both "double width".
  switch (mode % 48) {
    case 0: return "normal";
    case 1: return "double width";
    case 2: return "double height";
    default: return "quadruple";
  }
}

// Codes 49 and 65 give "1A", quotes included.
std::string key_code_text(int kc1, int kc2) {
  std::string text = "\"";
  text += static_cast<char>(kc1);
  text += static_cast<char>(kc2);
  return text + "\"";
}

}  // namespace zolt::vprinter
