/*
 * Parses a command line against a table of command shapes and converts the texts that commands
 * take: bar code names, text sizes, and UTF-8 to and from UTF-16. parse checks only the form,
 * meaning known options, options with their values and the number of arguments; the values stay
 * text. The converters do not depend on parse or on each other. The two that can refuse input
 * return false and leave their output as it was.
 */
#include "print_commands.h"

#include <algorithm>
#include <cstdlib>

namespace zolt_print {
namespace {

// What parse has to know of a command. Equal minimum and maximum fix the count: barcode takes
// exactly two arguments, text none or one.
struct command_shape {
  const char *name;
  int minimum, maximum;  // positional arguments
  std::vector<std::string> flags;      // options without a value
  std::vector<std::string> settings;   // options with a value
};

// Built on the first call and not changed afterwards, so the pointers shape_of returns stay valid.
const std::vector<command_shape> &shapes() {
  static const std::vector<command_shape> table = {
      {"text", 0, 1, {"--bold", "--underline", "--reverse", "--double-strike", "--font-b", "--no-newline"},
       {"--align", "--size", "--code-page"}},
      {"image", 1, 1, {}, {"--mode"}},
      {"barcode", 2, 2, {}, {"--width", "--height", "--align", "--hri"}},
      {"qr", 1, 1, {}, {"--size", "--ec", "--align"}},
      {"pdf417", 1, 1, {}, {"--module-width", "--row-height", "--ec", "--align"}},
      {"cut", 0, 0, {"--partial"}, {"--feed"}},
      {"feed", 1, 1, {}, {}},
      {"drawer", 0, 0, {}, {"--pin", "--on", "--off"}},
      {"status", 0, 0, {}, {}},
      {"version", 0, 0, {}, {}},
      {"raw", 1, 1, {}, {}},
  };
  return table;
}

const command_shape *shape_of(const std::string &name) {
  for (const auto &shape : shapes())
    if (name == shape.name) return &shape;
  return nullptr;
}

bool contains(const std::vector<std::string> &list, const std::string &word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

// This text is written by hand beside shapes(): a new command or option has to be entered in both.
std::string usage() {
  return R"(usage: zolt-print [--model NAME] [--port DESCRIPTION] COMMAND [ARGUMENTS] [OPTIONS] [COMMAND ...]

Prints through the zolt library. Several commands may follow one another; they share one connection.

  --model NAME          printer model from the catalogue (default K1001-A)
  --port DESCRIPTION    socket://HOST[:PORT], serial:/dev/ttyUSB0?baud=115200, usb:/dev/usb/lp0,
                        usb://VVVV:PPPP, file:PATH (default socket://127.0.0.1:9100)
  --help                this text

Commands:
  text [TEXT|-]         prints TEXT (UTF-8; standard input for - or nothing) and a line feed
      --align left|centre|right   --size WxH (1 to 8 each)   --bold   --underline   --reverse
      --double-strike   --font-b   --code-page N (936: Chinese in double-byte mode)   --no-newline
  image FILE.bmp        prints a 24-bit BMP file       --mode 0|1|2|3 (normal, double width, height, both)
  barcode TYPE DATA     TYPE: UPC-A UPC-E EAN13 EAN8 CODE39 ITF CODABAR CODE93 CODE128 or a number
      --width 1-6   --height 1-255   --hri none|above|below|both   --align left|centre|right
                        CODE128 data begins with a code set: {A, {B or {C (digits in pairs)
  qr DATA               prints a QR code           --size 1-16   --ec L|M|Q|H   --align ...
  pdf417 DATA           prints a PDF417 symbol     --module-width 2-8   --row-height 2-8   --ec 0-8
  cut                   cuts the paper             --partial   --feed N (dots before the cut)
  feed LINES            feeds lines
  drawer                fires the drawer pulse     --pin 0|1   --on N   --off N (2 ms units)
  status                prints the printer's state: ready, paper end, paper near end, cover open, offline
  version               prints the printer's firmware version
  raw FILE              sends the bytes of FILE (- for standard input) unchanged

Bar codes and symbols are followed by one line feed (their quiet zone).
Every failure is shown with its result code and message on standard error, and the exit status is 1.
)";
}

// Global options are recognised only before the first command, since each command's inner loop
// runs up to the next command name or the end. Commands are appended to out as they are completed,
// so after a failure out still holds the earlier ones.
bool parse(const std::vector<std::string> &words, invocation &out, std::string &error) {
  size_t i = 0;
  // Moves i onto the value it returns, and takes the next word even if it begins with "--": "cut
  // --feed --partial" stores "--partial" as the feed.
  auto value_after = [&](const std::string &option, std::string &value) {
    if (i + 1 >= words.size()) {
      error = option + " needs a value";
      return false;
    }
    value = words[++i];
    return true;
  };
  for (; i < words.size(); ++i) {
    // A reference into words, which does not change, so it still names the command in the messages
    // below after i has moved on.
    const std::string &word = words[i];
    if (word == "--help" || word == "-h") {
      out.help = true;
    } else if (word == "--model") {
      if (!value_after(word, out.model)) return false;
    } else if (word == "--port") {
      if (!value_after(word, out.port)) return false;
    } else if (shape_of(word)) {
      const command_shape &shape = *shape_of(word);
      command next{word, {}, {}};
      // A command name ends the list wherever a plain word or an option could stand: "text raw" is
      // two commands, not the text "raw". Only as the value of an option is such a name taken as
      // it is.
      for (++i; i < words.size() && !shape_of(words[i]); ++i) {
        const std::string &part = words[i];
        // "-" and "--" alone are too short to be options and count as arguments.
        if (part.size() > 2 && part.compare(0, 2, "--") == 0) {
          if (contains(shape.flags, part)) {
            next.options[part] = "";
          } else if (contains(shape.settings, part)) {
            std::string value;
            if (!value_after(part, value)) return false;
            // Assigning through the key makes the last of several equal options win.
            next.options[part] = value;
          } else {
            error = word + ": unknown option " + part;
            return false;
          }
        } else if (static_cast<int>(next.arguments.size()) < shape.maximum) {
          next.arguments.push_back(part);
        } else {
          // Reached once the maximum is used up: "qr A B" gives "qr: unexpected argument B".
          error = word + ": unexpected argument " + part;
          return false;
        }
      }
      // Steps back so that the outer ++i lands on the word that ended the list. In "cut feed 3"
      // the list of cut ends at index 1; i becomes 0 and then 1 again, on feed. At the end of the
      // words the same step just ends the outer loop.
      --i;
      if (static_cast<int>(next.arguments.size()) < shape.minimum) {
        error = word + ": missing argument";
        return false;
      }
      out.commands.push_back(std::move(next));
    } else {
      error = "unknown command or option " + word;
      return false;
    }
  }
  // An empty command line is a mistake unless help was asked for.
  if (!out.help && out.commands.empty()) {
    error = "no command given";
    return false;
  }
  return true;
}

// Tries the names first, in any case, then a decimal number from 0 to 255: "ean13" gives 67, "73"
// gives 73, and "7x" and "300" are refused.
bool bar_code_type(const std::string &name, int32_t &type) {
  static const std::map<std::string, int32_t> names = {
      {"UPC-A", 65}, {"UPC-E", 66},   {"EAN13", 67},   {"EAN8", 68},    {"CODE39", 69},
      {"ITF", 70},   {"CODABAR", 71}, {"CODE93", 72},  {"CODE128", 73},
  };
  std::string upper = name;
  // The lambda takes unsigned char because toupper is undefined for the negative values a plain
  // char can have.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (auto found = names.find(upper); found != names.end()) {
    type = found->second;
    return true;
  }
  char *end = nullptr;
  const long number = std::strtol(name.c_str(), &end, 10);
  // The empty name needs its own test: strtol then leaves end on the terminating zero, and the
  // name would pass as 0. A character left over after the digits shows at *end.
  if (name.empty() || *end != '\0' || number < 0 || number > 255) return false;
  type = static_cast<int32_t>(number);
  return true;
}

// Packs width and height, each less one, into the high and low four bits: "2x3" becomes 1 << 4 |
// 2, which is 0x12. The results run from 0x00 for 1x1 to 0x77 for 8x8.
bool text_size(const std::string &value, uint32_t &size) {
  const size_t x = value.find_first_of("xX");
  if (x == std::string::npos) return false;
  // atoi returns 0 where no digits stand, so a missing width or height falls to the range check
  // below.
  const int width = std::atoi(value.substr(0, x).c_str());
  const int height = std::atoi(value.substr(x + 1).c_str());
  if (width < 1 || width > 8 || height < 1 || height > 8) return false;
  size = static_cast<uint32_t>((width - 1) << 4 | (height - 1));
  return true;
}

// The first byte of a character tells its length, and its low bits are joined with six bits from
// each following byte: E4 B8 AD gives 0x4000 + 0x0E00 + 0x2D, which is U+4E2D.
std::u16string utf16_of(const std::string &utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The replacement character and a length of 1 stand when no branch below matches, such as for
    // a stray continuation byte or a character cut off at the end. The loop therefore moves on by
    // at least one byte each time.
    char32_t code = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      length = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      code = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      length = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < utf8.size()) {
      code = (c & 0x07u) << 18 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12 |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6 | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
      length = 4;
    }
    i += length;
    // Beyond 0xFFFF a character takes two units, each carrying ten bits of the value less 0x10000:
    // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

// Reads up to the zero unit that must end the text; utf16 must not be null.
std::string utf8_of(const char16_t *utf16) {
  std::string out;
  for (size_t i = 0; utf16[i]; ++i) {
    char32_t code = utf16[i];
    // Looking one unit ahead stays inside the text, since the unit after a nonzero one is at worst
    // the terminating zero, which fails the test.
    if (code >= 0xD800 && code < 0xDC00 && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      // Undoes the split in utf16_of: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
      // The ++i then skips the second half, which would otherwise be written again as a character
      // of its own.
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    // The limits are what fits into one, two and three bytes: 7, 11 and 16 bits. U+00E9 takes two:
    // 0xC0 | 3 and 0x80 | 0x29, so C3 A9.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace zolt_print
