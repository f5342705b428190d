// text: prints UTF-8 text from the command line or standard input.
#include "command_support.h"
#include "unicode_text.h"

namespace zolt::print {
namespace {

// "WxH", 1 to 8 each, into the size byte of the text functions.
bool text_size(const std::string &value, uint32_t &size) {
  const size_t x = value.find_first_of("xX");
  if (x == std::string::npos) return false;
  int64_t width = 0, height = 0;
  if (!whole_number(value.substr(0, x), width) || !whole_number(value.substr(x + 1), height)) return false;
  if (width < 1 || width > 8 || height < 1 || height > 8) return false;
  size = ZOLT_TEXT_SIZE(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  return true;
}

bool valid_text_size(const std::string &value) {
  uint32_t size = 0;
  return text_size(value, size);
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
  if (auto found = c.options.find("--size"); found != c.options.end()) text_size(found->second, size);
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
  const std::u16string wide = utf16_of(text);
  return report("text", PrtPrintTextW(printer, reinterpret_cast<const zolt_wchar *>(wide.c_str()), alignment, style,
                                      size));
}

}  // namespace

extern const command_entry text_command = {
    "text", 0, 1,
    {"--bold", "--underline", "--reverse", "--double-strike", "--font-b", "--no-newline"},
    {alignment_rule, {"--size", valid_text_size, "WxH with 1 to 8 each, e.g. 2x2"}, {"--code-page", 1, 65535}},
    "  text [TEXT|-]         prints TEXT (UTF-8; standard input for - or nothing) and a line feed\n"
    "      --align left|centre|right   --size WxH (1 to 8 each)   --bold   --underline   --reverse\n"
    "      --double-strike   --font-b   --code-page N (936: Chinese in double-byte mode)   --no-newline\n",
    run_text,
};

}  // namespace zolt::print
