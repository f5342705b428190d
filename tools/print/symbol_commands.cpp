// barcode, qr and pdf417: one-dimensional bar codes and the two-dimensional symbols.
#include <algorithm>
#include <cstdlib>

#include "command_support.h"

namespace zolt::print {
namespace {

bool bar_code_type(const std::string &name, int32_t &type) {
  static const std::map<std::string, int32_t> names = {
      {"UPC-A", 65}, {"UPC-E", 66},   {"EAN13", 67},  {"EAN8", 68},    {"CODE39", 69},
      {"ITF", 70},   {"CODABAR", 71}, {"CODE93", 72}, {"CODE128", 73},
  };
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (auto found = names.find(upper); found != names.end()) {
    type = found->second;
    return true;
  }
  char *end = nullptr;
  const long number = std::strtol(name.c_str(), &end, 10);
  if (name.empty() || *end != '\0' || number < 0 || number > 255) return false;
  type = static_cast<int32_t>(number);
  return true;
}

bool known_bar_code_type(const std::string &name) {
  int32_t type = 0;
  return bar_code_type(name, type);
}

// A symbol is followed by a line feed, so that the next one keeps the quiet zone a scanner needs.
bool feed_after(PRT_HANDLE printer, const std::string &what, bool printed) {
  return printed && report(what, PrtFeedLine(printer, 1));
}

bool run_barcode(PRT_HANDLE printer, const command &c) {
  int32_t type = 0;
  if (!bar_code_type(c.arguments[0], type)) return usage_error("barcode: unknown type " + c.arguments[0]);
  bool ok = true;
  const uint32_t width = number_of(c, "--width", 2, ok);
  const uint32_t height = number_of(c, "--height", 80, ok);
  const uint32_t alignment = alignment_of(c, ok);
  uint32_t hri = 2;
  if (auto found = c.options.find("--hri"); found != c.options.end()) {
    const std::string &where = found->second;
    if (where == "none") hri = 0;
    else if (where == "above") hri = 1;
    else if (where == "below") hri = 2;
    else if (where == "both") hri = 3;
    else return usage_error("barcode: --hri takes none, above, below or both");
  }
  if (!ok) return false;
  return feed_after(printer, c.name,
                    report("barcode", PrtPrintBarCodeA(printer, type, c.arguments[1].c_str(), width, height,
                                                       alignment, hri)));
}

bool run_qr(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t size = number_of(c, "--size", 6, ok);
  const uint32_t alignment = alignment_of(c, ok);
  uint32_t level = 49;
  if (auto found = c.options.find("--ec"); found != c.options.end()) {
    const std::string levels = "LMQH";
    const size_t at = found->second.size() == 1 ? levels.find(found->second[0]) : std::string::npos;
    if (at == std::string::npos) return usage_error("qr: --ec takes L, M, Q or H");
    level = static_cast<uint32_t>(48 + at);
  }
  if (!ok) return false;
  return feed_after(printer, c.name,
                    report("qr", PrtPrintSymbolA(printer, 104, c.arguments[0].c_str(), level, size, 0, alignment)));
}

bool run_pdf417(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t width = number_of(c, "--module-width", 3, ok);
  const uint32_t row_height = number_of(c, "--row-height", 3, ok);
  const uint32_t level = number_of(c, "--ec", 1, ok);
  const uint32_t alignment = alignment_of(c, ok);
  if (!ok) return false;
  return feed_after(printer, c.name,
                    report("pdf417", PrtPrintSymbolA(printer, 101, c.arguments[0].c_str(), 48 + level, width,
                                                     row_height, alignment)));
}

}  // namespace

extern const command_entry barcode_command = {
    "barcode", 2, 2, {}, {{"--width", 1, 6}, {"--height", 1, 255}, alignment_rule, {"--hri", "none|above|below|both"}},
    "  barcode TYPE DATA     TYPE: UPC-A UPC-E EAN13 EAN8 CODE39 ITF CODABAR CODE93 CODE128 or a number\n"
    "      --width 1-6   --height 1-255   --hri none|above|below|both   --align left|centre|right\n"
    "                        CODE128 data begins with a code set: {A, {B or {C (digits in pairs)\n",
    run_barcode, true,
    {{"TYPE", known_bar_code_type, "UPC-A, UPC-E, EAN13, EAN8, CODE39, ITF, CODABAR, CODE93, CODE128 or 0 to 255"}},
};

extern const command_entry qr_command = {
    "qr", 1, 1, {}, {{"--size", 1, 16}, {"--ec", "L|M|Q|H"}, alignment_rule},
    "  qr DATA               prints a QR code           --size 1-16   --ec L|M|Q|H   --align ...\n",
    run_qr,
};

extern const command_entry pdf417_command = {
    "pdf417", 1, 1, {}, {{"--module-width", 2, 8}, {"--row-height", 2, 8}, {"--ec", 0, 8}, alignment_rule},
    "  pdf417 DATA           prints a PDF417 symbol     --module-width 2-8   --row-height 2-8   --ec 0-8\n",
    run_pdf417,
};

}  // namespace zolt::print
