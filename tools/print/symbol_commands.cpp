// barcode, qr and pdf417: one-dimensional bar codes and the two-dimensional symbols.
#include <algorithm>
#include <cctype>

#include "command_support.h"

namespace zolt::print {
namespace {

// Names are tried first, in any case of letters, then numbers from 0 to 255: "ean13" finds EAN13,
// while "73" and "0x49" both give type 73. When it returns false, type is left as it was.
bool bar_code_type(const std::string &name, int32_t &type) {
  static const std::map<std::string, int32_t> names = {
      {"UPC-A", ZOLT_BARCODE_UPC_A},   {"UPC-E", ZOLT_BARCODE_UPC_E},     {"EAN13", ZOLT_BARCODE_EAN13},
      {"EAN8", ZOLT_BARCODE_EAN8},     {"CODE39", ZOLT_BARCODE_CODE39},   {"ITF", ZOLT_BARCODE_ITF},
      {"CODABAR", ZOLT_BARCODE_CODABAR}, {"CODE93", ZOLT_BARCODE_CODE93}, {"CODE128", ZOLT_BARCODE_CODE128},
  };
  std::string upper = name;
  // The lambda takes an unsigned char because std::toupper is undefined for negative values, which
  // a plain char above 0x7F may be.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (auto found = names.find(upper); found != names.end()) {
    type = found->second;
    return true;
  }
  int64_t number = 0;
  if (!whole_number(name, number) || number < 0 || number > 255) return false;
  type = static_cast<int32_t>(number);
  return true;
}

// Gives bar_code_type the one-argument shape that the TYPE check in barcode_command needs. Since
// run_barcode uses the same function, the check and the run accept the same types.
bool known_bar_code_type(const std::string &name) {
  int32_t type = 0;
  return bar_code_type(name, type);
}

// A symbol is followed by a line feed, so that the next one keeps the quiet zone a scanner needs.
bool feed_after(PRT_HANDLE printer, const std::string &what, bool printed) {
  // The symbol has already been printed when this runs, as its result is the argument. A failed
  // print skips the feed, and a failed feed fails the whole command.
  return printed && report(what, PrtFeedLine(printer, 1));
}

// All options are read before ok is tested, and ok is tested before the printer is called, so a
// refused option leaves the paper untouched.
bool run_barcode(PRT_HANDLE printer, const command &c) {
  int32_t type = 0;
  if (!bar_code_type(c.arguments[0], type)) return usage_error("barcode: unknown type " + c.arguments[0]);
  bool ok = true;
  const uint32_t width = number_of(c, "--width", 2, ok);
  const uint32_t height = number_of(c, "--height", 80, ok);
  const uint32_t alignment = alignment_of(c, ok);
  uint32_t hri = ZOLT_HRI_BELOW;
  if (auto found = c.options.find("--hri"); found != c.options.end()) {
    const std::string &where = found->second;
    // Whatever is not none, above or both falls through to below, which is also the default
    // without --hri. A word added to the rule in barcode_command needs its own case here, or it
    // prints below.
    hri = where == "none" ? ZOLT_HRI_NONE : where == "above" ? ZOLT_HRI_ABOVE : where == "both" ? ZOLT_HRI_BOTH
                                                                                               : ZOLT_HRI_BELOW;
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
  uint32_t level = ZOLT_QR_EC_M;
  if (auto found = c.options.find("--ec"); found != c.options.end()) {
    // One letter decides. An empty string yields '\0' here, which is defined for std::string, and
    // ends at level M like any other letter not tested for.
    const char letter = found->second[0];
    level = letter == 'L' ? ZOLT_QR_EC_L : letter == 'Q' ? ZOLT_QR_EC_Q : letter == 'H' ? ZOLT_QR_EC_H : ZOLT_QR_EC_M;
  }
  if (!ok) return false;
  // QR modules are square, so size is the one dimension given and the place where pdf417 passes
  // its row height is 0.
  return feed_after(printer, c.name,
                    report("qr", PrtPrintSymbolA(printer, ZOLT_SYMBOL_QR_CODE, c.arguments[0].c_str(), level, size, 0,
                                                 alignment)));
}

bool run_pdf417(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t width = number_of(c, "--module-width", 3, ok);
  const uint32_t row_height = number_of(c, "--row-height", 3, ok);
  // The level is the plain number 0 to 8 of the PDF417 standard, where level n adds 2^(n+1)
  // correction code words: 1 adds 4, 8 adds 512. The macro turns it into the form the library call
  // takes.
  const uint32_t level = number_of(c, "--ec", 1, ok);
  const uint32_t alignment = alignment_of(c, ok);
  if (!ok) return false;
  return feed_after(printer, c.name,
                    report("pdf417", PrtPrintSymbolA(printer, ZOLT_SYMBOL_PDF417, c.arguments[0].c_str(),
                                                     ZOLT_PDF417_EC_LEVEL(level), width, row_height, alignment)));
}

}  // namespace

// The ranges stand twice, in the rules and in the help text, and nothing ties them together, so
// change both. The same holds for the type names here and in the map of bar_code_type.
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
