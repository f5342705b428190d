// zolt-print: prints text, images, bar codes and symbols, cuts, fires the drawer and asks for the
// state and version, from the command line, through the library's public API.
#include <zolt/zolt.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "print_commands.h"

namespace {

using zolt_print::command;

std::string message_of(int32_t code) {
  char16_t text[256] = {};
  if (PrtFormatError(code, 0, text, 0, sizeof text - sizeof(char16_t)) != PRT_OK) return "unknown error";
  return zolt_print::utf8_of(text);
}

// Shows a failure as the library words it; true when the call succeeded.
bool report(const std::string &what, int32_t code) {
  if (code == PRT_OK) return true;
  std::cerr << "zolt-print: " << what << ": " << code << " " << message_of(code) << "\n";
  return false;
}

bool usage_error(const std::string &what) {
  std::cerr << "zolt-print: " << what << " (zolt-print --help lists the commands)\n";
  return false;
}

uint32_t alignment_of(const command &c, bool &ok) {
  const auto found = c.options.find("--align");
  if (found == c.options.end() || found->second == "left") return 0;
  if (found->second == "centre" || found->second == "center") return 1;
  if (found->second == "right") return 2;
  ok = usage_error(c.name + ": --align takes left, centre or right");
  return 0;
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

bool run_text(PRT_HANDLE printer, const command &c) {
  std::string text;
  if (c.arguments.empty() || c.arguments[0] == "-") {
    read_all("-", text);
  } else {
    text = c.arguments[0];
  }
  if (!c.options.count("--no-newline") && (text.empty() || text.back() != '\n')) text += '\n';
  bool ok = true;
  const uint32_t alignment = alignment_of(c, ok);
  uint32_t size = 0;
  if (auto found = c.options.find("--size"); found != c.options.end() && !zolt_print::text_size(found->second, size))
    return usage_error("text: --size takes WxH with 1 to 8 each, e.g. 2x2");
  uint32_t style = 0;
  if (c.options.count("--font-b")) style |= TEXT_STYLE_FONT_B;
  if (c.options.count("--bold")) style |= TEXT_STYLE_BOLD;
  if (c.options.count("--underline")) style |= TEXT_STYLE_UNDERLINE;
  if (c.options.count("--reverse")) style |= TEXT_STYLE_REVERSE;
  if (c.options.count("--double-strike")) style |= TEXT_STYLE_DOUBLE_STRIKE;
  if (!ok) return false;
  if (c.options.count("--code-page")) {
    const uint32_t code_page = number_of(c, "--code-page", 437, ok);
    if (!ok || !report("text: code page", PrtSetCharacterSet(printer, static_cast<int32_t>(code_page)))) return false;
  }
  // The library turns the text into the printer's code page; UTF-16 carries every character there.
  const std::u16string wide = zolt_print::utf16_of(text);
  return report("text", PrtPrintTextW(printer, reinterpret_cast<const zolt_wchar *>(wide.c_str()), alignment, style,
                                      size));
}

bool run_barcode(PRT_HANDLE printer, const command &c) {
  int32_t type = 0;
  if (!zolt_print::bar_code_type(c.arguments[0], type)) return usage_error("barcode: unknown type " + c.arguments[0]);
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
  return report("barcode", PrtPrintBarCodeA(printer, type, c.arguments[1].c_str(), width, height, alignment, hri));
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
  return report("qr", PrtPrintSymbolA(printer, 104, c.arguments[0].c_str(), level, size, 0, alignment));
}

bool run_pdf417(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t width = number_of(c, "--module-width", 3, ok);
  const uint32_t row_height = number_of(c, "--row-height", 3, ok);
  const uint32_t level = number_of(c, "--ec", 1, ok);
  const uint32_t alignment = alignment_of(c, ok);
  if (!ok) return false;
  if (level > 8) return usage_error("pdf417: --ec takes a level from 0 to 8");
  return report("pdf417", PrtPrintSymbolA(printer, 101, c.arguments[0].c_str(), 48 + level, width, row_height,
                                          alignment));
}

bool run_status(PRT_HANDLE printer) {
  uint32_t status = 0;
  if (!report("status", PrtCheckPrinterState(printer, &status))) return false;
  const char *state = "ready";
  if (status & PRT_STATUS_COVER_OPEN) state = "cover open";
  else if (status & PRT_STATUS_OFFLINE) state = "offline";
  else if (status & PRT_STATUS_PAPER_END) state = "paper end";
  else if (status & PRT_STATUS_PAPER_NEAR_END) state = "paper near end";
  std::cout << state << "\n";
  return true;
}

bool run_version(PRT_HANDLE printer) {
  int32_t values[3] = {-1, -1, -1};
  if (!report("version", PrtGetPrinterVersion(printer, values, 2))) return false;
  std::string text;
  for (int32_t value : values) {
    if (value < 0) break;
    if (!text.empty()) text += '.';
    text += std::to_string(value);
  }
  std::cout << (text.empty() ? "unknown" : text) << "\n";
  return true;
}

bool run_raw(PRT_HANDLE printer, const command &c) {
  std::string data;
  if (!read_all(c.arguments[0], data)) return usage_error("raw: cannot read " + c.arguments[0]);
  if (data.empty()) return true;
  uint32_t got = 0;
  return report("raw", PrtDirectIO(printer, reinterpret_cast<const uint8_t *>(data.data()),
                                   static_cast<uint32_t>(data.size()), nullptr, 0, &got));
}

// A symbol is followed by a line feed, so that the next one keeps the quiet zone a scanner needs.
bool feed_after(PRT_HANDLE printer, const std::string &what, bool printed) {
  return printed && report(what, PrtFeedLine(printer, 1));
}

bool run(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  if (c.name == "text") return run_text(printer, c);
  if (c.name == "image") {
    const uint32_t mode = number_of(c, "--mode", 0, ok);
    return ok && report("image", PrtPrintImageA(printer, c.arguments[0].c_str(), static_cast<int32_t>(mode)));
  }
  if (c.name == "barcode") return feed_after(printer, c.name, run_barcode(printer, c));
  if (c.name == "qr") return feed_after(printer, c.name, run_qr(printer, c));
  if (c.name == "pdf417") return feed_after(printer, c.name, run_pdf417(printer, c));
  if (c.name == "cut") {
    const uint32_t feed = number_of(c, "--feed", 0, ok);
    return ok && report("cut", PrtCutPaper(printer, c.options.count("--partial") ? 1 : 0, feed));
  }
  if (c.name == "feed") {
    command lines = c;
    lines.options["--lines"] = c.arguments[0];
    const uint32_t n = number_of(lines, "--lines", 1, ok);
    return ok && report("feed", PrtFeedLine(printer, n));
  }
  if (c.name == "drawer") {
    const uint32_t pin = number_of(c, "--pin", 0, ok);
    const uint32_t on = number_of(c, "--on", 50, ok);
    const uint32_t off = number_of(c, "--off", 100, ok);
    return ok && report("drawer", PrtOpenDrawer(printer, pin, on, off));
  }
  if (c.name == "status") return run_status(printer);
  if (c.name == "version") return run_version(printer);
  if (c.name == "raw") return run_raw(printer, c);
  return usage_error("unknown command " + c.name);
}

}  // namespace

int main(int argc, char **argv) {
  // Messages follow the user's language; the text code page stays the library's default (the C
  // locale's, which is the printers' GBK), so only LC_MESSAGES is taken from the environment.
  std::setlocale(LC_MESSAGES, "");
  zolt_print::invocation invocation;
  std::string error;
  if (!zolt_print::parse(std::vector<std::string>(argv + 1, argv + argc), invocation, error)) {
    usage_error(error);
    return 2;
  }
  if (invocation.help) {
    std::cout << zolt_print::usage();
    return 0;
  }
  PRT_HANDLE printer = nullptr;
  if (!report("model " + invocation.model, PrtPrinterCreatorA(&printer, invocation.model.c_str()))) return 1;
  bool ok = report("port " + invocation.port, PrtPortOpenA(printer, invocation.port.c_str()));
  for (const auto &c : invocation.commands) {
    if (!ok) break;
    ok = run(printer, c);
  }
  PrtPortClose(printer);
  PrtPrinterDestroy(printer);
  return ok ? 0 : 1;
}
