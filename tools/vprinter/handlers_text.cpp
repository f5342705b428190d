// Text style, character sets, code tables and user-defined characters.
#include <cstdio>

#include "common/code_tables.h"
#include "common/utf8.h"
#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {

// Counts bytes of the quoted text, escapes and opening quote included, not characters of the data.
// It is tested before each character, so the last one may run past it but is never cut.
constexpr size_t quoted_limit = 160;
// Bytes that are not text of a table: ASCII shown, everything else escaped.
const character_setup ascii_only{-1, 0, false, nullptr, false, {}, {}};

std::string escaped(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", b);
  return text;
}

std::string code_char(int code) {
  char number[8];
  std::snprintf(number, sizeof number, "0x%02X", code & 0xFF);
  std::string text = number;
  // Only printable ASCII is shown beside its number: 0x41 gives 0x41 "A", while 0x7F and
  // everything from 0x80 up stay a number alone.
  if (code >= 0x20 && code < 0x7F) text += std::string(" \"") + static_cast<char>(code) + "\"";
  return text;
}

}  // namespace

std::string quote_text(std::span<const uint8_t> data, const character_setup &characters) {
  const common::code_table *table = common::code_table_numbered(characters.code_table);
  // A null set stands for double-byte mode being off, whatever set is selected in the state.
  const common::code_table *set = characters.double_byte ? characters.double_byte_set : nullptr;
  std::string text = "\"";
  size_t i = 0;
  while (i < data.size() && text.size() < quoted_limit) {
    const common::read_character c = common::read_character_at(data, i, table, set, characters.international);
    // The quote and the backslash are escaped so that they cannot be mistaken for the closing
    // quote or for one of the \x escapes.
    if (c.code == '"' || c.code == '\\') {
      text += '\\';
      text += static_cast<char>(c.code);
    } else if (c.code == common::replacement_character || c.code < 0x20) {
      // Escapes the raw bytes, not the decoded code, so an unreadable two-byte character shows
      // both of its bytes.
      for (size_t k = 0; k < c.length; ++k) text += escaped(data[i + k]);
    } else {
      common::append_utf8(text, c.code);
    }
    // Moves on by the whole character, so a two-byte one is never split, not even at the limit.
    i += c.length;
  }
  text += "\"";
  // The count is that of the whole data, not of the part left out.
  if (i < data.size()) text += " ... (" + std::to_string(data.size()) + " bytes)";
  return text;
}

std::string quote_bytes(std::span<const uint8_t> data) { return quote_text(data, ascii_only); }

std::string glyphs_missing(std::span<const uint8_t> data, const character_setup &characters,
                           const std::function<bool(char32_t)> &has_glyph) {
  const common::code_table *table = common::code_table_numbered(characters.code_table);
  const common::code_table *set = characters.double_byte ? characters.double_byte_set : nullptr;
  std::string missing;
  size_t count = 0;
  for (size_t i = 0; i < data.size();) {
    const common::read_character c = common::read_character_at(data, i, table, set, characters.international);
    // The length test guards data[i + 1] at the end of the data. The key is the lead byte shifted
    // up with the trail byte below, FE A1 giving 0xFEA1, and must match the key
    // on_define_double_byte stores under.
    if (c.two_byte && c.length == 2 && characters.user_double_byte.count(data[i] << 8 | data[i + 1]) != 0) {
      i += 2;
      continue;  // drawn from its own dots
    }
    i += c.length;
    // A code that decodes to no character is passed over: the question here is which known
    // characters lack a glyph.
    if (c.code == common::replacement_character || has_glyph(c.code)) continue;
    // Names the first four and only counts the rest, which then show as "...". A character that
    // occurs twice is counted and named twice.
    if (++count <= 4) {
      char text[16];
      std::snprintf(text, sizeof text, "%sU+%04X", count == 1 ? "" : " ", static_cast<unsigned>(c.code));
      missing += text;
    }
  }
  if (count == 0) return {};
  if (count > 4) missing += " ...";
  return "no font has " + missing + ": drawn as " + (count == 1 ? "a box" : "boxes");
}

void on_default_line_spacing(command_context &c) {
  // An unset value means the default spacing. It can't be written as a number, since ESC 3 may set
  // any byte, 0 included.
  c.state.line_spacing.reset();
  c.description = "default line spacing";
}

void on_line_spacing(command_context &c) {
  c.state.line_spacing = c.cmd.at(2);
  if (c.describing) c.description = "line spacing " + std::to_string(c.cmd.at(2)) + " units";
}

void on_character_spacing(command_context &c) {
  c.state.style.right_spacing = c.cmd.at(2);
  c.description = "right-side character spacing " + std::to_string(c.cmd.at(2)) + " units";
}

void on_print_modes(command_context &c) {
  const int n = c.cmd.at(2);
  text_style &style = c.state.style;
  // One byte sets all five properties at once, so a clear bit switches its property off. 0x38
  // gives font A, emphasized, double height and double width, and ends any underline. The
  // double-byte style is left alone, unlike in on_character_size.
  style.font = n & 0x01;
  style.emphasized = (n & 0x08) != 0;
  style.height = (n & 0x10) != 0 ? 2 : 1;
  style.width = (n & 0x20) != 0 ? 2 : 1;
  style.underline = (n & 0x80) != 0 ? 1 : 0;
  if (!c.describing) return;
  c.description = "print modes " + hex_bytes(c.cmd.data.subspan(2, 1), 1) + ": font " + ((n & 0x01) != 0 ? "B" : "A");
  if ((n & 0x08) != 0) c.add("emphasized");
  if ((n & 0x10) != 0) c.add("double height");
  if ((n & 0x20) != 0) c.add("double width");
  if ((n & 0x80) != 0) c.add("underline");
}

void on_emphasized(command_context &c) {
  // Only the lowest bit counts, so 1 and the ASCII digit 49 switch on, while 0, 48 and also 2
  // switch off.
  c.state.style.emphasized = (c.cmd.at(2) & 1) != 0;
  if (c.describing) c.description = "emphasized " + on_off(c.state.style.emphasized);
}

void on_double_strike(command_context &c) {
  c.state.style.double_strike = (c.cmd.at(2) & 1) != 0;
  if (c.describing) c.description = "double strike " + on_off(c.state.style.double_strike);
}

void on_font(command_context &c) {
  const int n = c.cmd.at(2);
  // Takes a number or an ASCII digit: 1 and 49 are both font B. A font above 1 is stored as given,
  // and only the listing says that font A is used.
  const int font = n >= 48 ? n - 48 : n;
  c.state.style.font = font;
  c.description = font == 0 ? "font A" : font == 1 ? "font B" : "font " + std::to_string(font) + " (not drawn: printed as font A)";
}

void on_character_size(command_context &c) {
  const int n = c.cmd.at(2);
  // The high half of the byte is the width and the low three bits the height, each stored as one
  // less than the factor: 0x21 gives width 3 and height 2.
  c.state.style.width = (n >> 4) + 1;
  c.state.style.height = (n & 0x07) + 1;
  // Double-byte characters too: the last of GS ! and FS ! / FS W sets their size.
  c.state.style.double_byte.width = c.state.style.width;
  c.state.style.double_byte.height = c.state.style.height;
  if (c.describing) {
    c.description = "character size width " + std::to_string(c.state.style.width) + " height " +
                    std::to_string(c.state.style.height);
  }
}

void on_rotation(command_context &c) {
  static const char *const names[] = {"rotation off", "rotation 90 degrees", "rotation 90 degrees, 1.5-dot spacing"};
  // 0-2 and 48-50 become 0-2. The result indexes three names, so other parameters must not reach
  // this handler.
  c.state.style.rotation = c.cmd.at(2) % 48;
  c.description = names[c.state.style.rotation];
}

void on_upside_down(command_context &c) {
  c.state.style.upside_down = (c.cmd.at(2) & 1) != 0;
  c.description = "upside down " + on_off(c.state.style.upside_down);
}

void on_reverse(command_context &c) {
  c.state.style.reverse = (c.cmd.at(2) & 1) != 0;
  if (c.describing) c.description = "white on black " + on_off(c.state.style.reverse);
}

void on_international(command_context &c) {
  c.state.characters.international = c.cmd.at(2);
  c.description = "international set " + std::to_string(c.cmd.at(2)) + " (" +
                  std::string(common::international_set_name(c.cmd.at(2))) + ")";
}

void on_user_defined_set(command_context &c) {
  // Only the switch changes. Definitions stay stored while it is off and apply again when it is
  // turned on.
  c.state.characters.user_defined_enabled = (c.cmd.at(2) & 1) != 0;
  c.description = "user-defined characters " + on_off(c.state.characters.user_defined_enabled);
}

void on_cancel_character(command_context &c) {
  const int code = c.cmd.at(2);
  // Removes this one code, even if it was defined as part of a range. A code without a definition
  // is no error.
  c.state.characters.user_defined.erase(code);
  c.description = "cancel user-defined character " + code_char(code);
}

// ESC & y c1 c2 x, then y * x bytes. The printer family takes one definition for the whole range c1
// to c2 and gives every code of it that glyph (the library sends a range that way).
measurement measure_user_characters(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  // The length depends on bytes inside the command, so it is worked out in steps. The first five
  // bytes hold y and the code range, enough to refuse a bad command before waiting for the width.
  if (available.size() < 5) return measurement::more();
  const size_t y = available[2];
  const int first = available[3];
  const int last = available[4];
  if (y < 1 || y > 3) return measurement::bad(5, "vertical bytes " + std::to_string(y) + " out of range (accepted 3)");
  if (last < first) {
    return measurement::bad(5, "last code " + std::to_string(last) + " below first code " + std::to_string(first));
  }
  if (available.size() < 6) return measurement::more(6);
  // Six header bytes and y bytes for each of the x columns: y = 3 and x = 12 give 6 + 36 = 42. The
  // dots are counted once, however many codes the range has.
  return measurement::done(6 + y * available[5]);
}

std::string check_user_characters(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  const int x = cmd.at(5);
  // Tested after measuring, not during it, so a command that is too wide still has a known end and
  // its dots are not taken for text.
  if (x > 12) return "character " + std::to_string(cmd.at(3)) + " is " + std::to_string(x) + " dots wide (at most 12)";
  return {};
}

void on_define_characters(command_context &c) {
  const size_t y = c.cmd.at(2);
  const int first = c.cmd.at(3);
  const int last = c.cmd.at(4);
  user_character glyph;
  glyph.width = c.cmd.at(5);
  // The span is in bounds because the measured length is this same 6 + y * x.
  const std::span<const uint8_t> columns = c.cmd.data.subspan(6, y * static_cast<size_t>(glyph.width));
  glyph.columns.assign(columns.begin(), columns.end());
  // The counter is an int, so a range ending at 255 ends too; a byte would wrap to 0 and loop on.
  // Each code gets its own copy, so one can be cancelled without touching the others.
  for (int code = first; code <= last; ++code) c.state.characters.user_defined[code] = glyph;
  c.description = "define user-defined character" + std::string(first == last ? " " : "s ") + code_char(first);
  if (last != first) c.description += " to " + code_char(last);
}

void on_underline(command_context &c) {
  static const char *const names[] = {"underline off", "underline 1 dot", "underline 2 dots"};
  // Holds the thickness in dots, 0 for none: 50 % 48 = 2.
  c.state.style.underline = c.cmd.at(2) % 48;
  if (c.describing) c.description = names[c.state.style.underline];
}

void on_double_byte_on(command_context &c) {
  c.state.characters.double_byte = true;
  c.description = "double-byte characters on";
}

void on_double_byte_off(command_context &c) {
  c.state.characters.double_byte = false;
  c.description = "double-byte characters off";
}

void on_double_byte_modes(command_context &c) {
  const int n = c.cmd.at(2);
  double_byte_style &style = c.state.style.double_byte;
  // The bits differ from those of ESC !: here 0x04 is width and 0x08 height, while there 0x08 is
  // emphasized. As there, a clear bit resets its property, so 0x0C gives double width and height
  // and no underline.
  style.width = (n & 0x04) != 0 ? 2 : 1;
  style.height = (n & 0x08) != 0 ? 2 : 1;
  style.underline = (n & 0x80) != 0 ? 1 : 0;
  std::string modes;
  for (const auto &[bit, name] : {std::pair{0x04, "double width"}, {0x08, "double height"}, {0x80, "underline"}})
    if ((n & bit) != 0) modes += (modes.empty() ? "" : ", ") + std::string(name);
  c.description = "double-byte print modes " + hex_bytes(c.cmd.data.subspan(2, 1), 1) + ": " +
                  (modes.empty() ? "normal" : modes);
}

void on_double_byte_underline(command_context &c) {
  static const char *const names[] = {"double-byte underline off", "double-byte underline 1 dot",
                                      "double-byte underline 2 dots"};
  c.state.style.double_byte.underline = c.cmd.at(2) % 48;
  c.description = names[c.state.style.double_byte.underline];
}

void on_double_byte_spacing(command_context &c) {
  c.state.style.double_byte.left_spacing = c.cmd.at(2);
  c.state.style.double_byte.right_spacing = c.cmd.at(3);
  c.description = "double-byte character spacing left " + std::to_string(c.cmd.at(2)) + ", right " +
                  std::to_string(c.cmd.at(3)) + " units";
}

void on_double_byte_quadruple(command_context &c) {
  const bool on = (c.cmd.at(2) & 1) != 0;
  // Sets both directions, so switching off also ends a single doubled width or height set by
  // another command.
  c.state.style.double_byte.width = c.state.style.double_byte.height = on ? 2 : 1;
  c.description = "double-byte quadruple size " + on_off(on);
}

void on_double_byte_code_system(command_context &c) {
  static const char *const names[] = {"JIS", "Shift JIS", "Shift JIS-2004"};
  const int system = c.cmd.at(2) % 48;
  c.description = std::string("double-byte code system ") + names[system];
  // Compares the set the printer was configured with, not the one now selected. After JIS was
  // chosen the selected set is JIS X 0208, and testing that one would block the way back to
  // Shift_JIS.
  const common::code_table *set = c.setup.double_byte_set;
  // Only a printer whose double-byte set is Shift_JIS reads by the code system; the rest keep their set.
  if (set == nullptr || set->name != "Shift_JIS") {
    c.add("not used: the double-byte set is " + std::string(set != nullptr ? set->name : "none"));
    return;
  }
  // Code system 0 selects JIS X 0208; 1 and 2 both select the configured Shift_JIS set.
  c.state.characters.double_byte_set = system == 0 ? common::double_byte_set_named("JIS X 0208") : set;
}

void on_double_byte_font(command_context &c) {
  // The parameter is byte 6 here, after the three command bytes, two length bytes and the
  // function.
  c.state.style.double_byte.font = c.cmd.at(6) % 48;
  c.description = std::string("double-byte font ") + (c.state.style.double_byte.font == 0 ? "A" : "B");
}

namespace {

// The user-defined area of the double-byte set: FE A1 to FE FE, or EC 40 to EC 9E under Shift_JIS.
struct user_area {
  uint8_t lead, first, last;
};

user_area user_area_of(const printer_setup &setup) {
  // The area follows the configured set, not the selected one, so a change of code system does not
  // move it.
  if (setup.double_byte_set != nullptr && setup.double_byte_set->name == "Shift_JIS") return {0xEC, 0x40, 0x9E};
  return {0xFE, 0xA1, 0xFE};
}

std::string pair_text(int lead, int trail) {
  char text[8];
  // The masks keep each number to two digits, so the text always fits the buffer.
  std::snprintf(text, sizeof text, "%02X %02X", lead & 0xFF, trail & 0xFF);
  return text;
}

}  // namespace

std::string check_user_double_byte_code(const command_view &cmd, const printer_setup &setup) {
  const user_area area = user_area_of(setup);
  const int lead = cmd.at(2), trail = cmd.at(3);
  // 7F is never a trail byte in Shift_JIS, so it is left out of 40 to 9E. That makes 95 - 1 = 94
  // codes, as many as A1 to FE in the other area.
  if (lead == area.lead && trail >= area.first && trail <= area.last && trail != 0x7F) return {};
  return "code " + pair_text(lead, trail) + " outside the user-defined area " + pair_text(area.lead, area.first) +
         " to " + pair_text(area.lead, area.last);
}

void on_define_double_byte(command_context &c) {
  const std::span<const uint8_t> dots = c.cmd.from(4);
  // Creates the entry or replaces its dots. The two code bytes form the same key that
  // glyphs_missing and on_cancel_double_byte use.
  c.state.characters.user_double_byte[c.cmd.at(2) << 8 | c.cmd.at(3)].assign(dots.begin(), dots.end());
  c.description = "define user-defined double-byte character " + pair_text(c.cmd.at(2), c.cmd.at(3));
}

void on_cancel_double_byte(command_context &c) {
  c.state.characters.user_double_byte.erase(c.cmd.at(2) << 8 | c.cmd.at(3));
  c.description = "cancel user-defined double-byte character " + pair_text(c.cmd.at(2), c.cmd.at(3));
}

void on_code_table(command_context &c) {
  const int n = c.cmd.at(2);
  // Stored even when no such table exists, so the text after it is read without a table until
  // another is selected.
  c.state.characters.code_table = n;
  if (c.describing) c.description = "code table " + std::to_string(n);
  if (const common::code_table *table = common::code_table_numbered(n)) {
    if (c.describing) c.description += " (" + std::string(table->name) + ")";
  } else {
    c.add("not a table of this printer: its characters 80-FF print as boxes");
    // Noted whether or not a listing is wanted, because the printed result is affected.
    c.note(problem_kind::content, "code table " + std::to_string(n) + " is not a table of this printer");
  }
}

}  // namespace zolt::vprinter
