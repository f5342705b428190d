// Double-byte characters drawn: their own size, spacing, underline and font commands change them and
// not the single-byte characters beside them; user-defined characters print their own dots.
#include <gtest/gtest.h>

#include "drawing.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

// FS 2 for the code FE A1 with every dot of the 24 x 24 cell `dot(x, y)`.
template <typename dot_at>
bytes define_fe_a1(const dot_at &dot) {
  bytes command = {0x1C, 0x32, 0xFE, 0xA1};
  for (int x = 0; x < 24; ++x)
    for (int band = 0; band < 3; ++band) {
      uint8_t b = 0;
      for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>(b | (dot(x, band * 8 + i) ? 0x80 >> i : 0));
      command.push_back(b);
    }
  return command;
}

bytes concat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Dots that differ from `expected(x, y)` in the picture's top `height` rows.
template <typename dot_at>
int wrong_dots(const zolt::render::canvas &picture, int height, const dot_at &expected) {
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < picture.width(); ++x) wrong += picture.dot(x, y) != expected(x, y) ? 1 : 0;
  return wrong;
}

TEST(VprinterDoubleByte, AUserDefinedCharacterPrintsItsOwnDots) {
  const auto pattern = [](int x, int y) { return (x * 5 + y * 3) % 7 < 3; };
  const printed_stream out =
      print_stream(concat({hex("1B 33 18"), define_fe_a1(pattern), hex("1C 26 FE A1 0A")}));
  ASSERT_TRUE(out.record.problems.empty()) << out.record.problems.front();
  ASSERT_GE(out.picture.height(), 24);
  EXPECT_EQ(wrong_dots(out.picture, 24, [&](int x, int y) { return x < 24 && pattern(x, y); }), 0);

  // Cancelled, the code prints as the set has it (a box: no font has the private-use character).
  const printed_stream cancelled =
      print_stream(concat({hex("1B 33 18"), define_fe_a1(pattern), hex("1C 3F FE A1 1C 26 FE A1 0A")}));
  EXPECT_NE(wrong_dots(cancelled.picture, 24, [&](int x, int y) { return x < 24 && pattern(x, y); }), 0);
}

// A user-defined character with every dot set shows the cell, a blank one its underline; 'A' after it
// (a single-byte character) stays 12 x 24 at the cell's right.
TEST(VprinterDoubleByte, OwnCommandsShapeOnlyDoubleByteCharacters) {
  struct shape_case {
    const char *name;
    const char *commands;
    bool blank;          // the blank glyph (to see the underline)
    int x0, x1, y0, y1;  // the dots the character prints
  };
  const shape_case cases[] = {
      {"plain", "", false, 0, 24, 0, 24},
      {"double width", "1C 21 04", false, 0, 48, 0, 24},
      {"double height", "1C 21 08", false, 0, 24, 0, 48},
      {"quadruple", "1C 57 01", false, 0, 48, 0, 48},
      {"GS ! sizes both", "1D 21 10", false, 0, 48, 0, 24},
      {"spacing left 2, right 3", "1C 53 02 03", false, 2, 26, 0, 24},
      {"font B", "1C 28 41 02 00 30 01", false, 0, 20, 0, 20},
      {"underline 2 dots", "1C 2D 02", true, 0, 24, 22, 24},
      {"underline from FS !", "1C 21 80", true, 0, 24, 23, 24},
      {"ESC ! leaves them", "1B 21 30", false, 0, 24, 0, 24},
      {"ESC SP leaves them", "1B 20 05", false, 0, 24, 0, 24},
  };
  for (const shape_case &c : cases) {
    SCOPED_TRACE(c.name);
    const bool blank = c.blank;
    const printed_stream out = print_stream(concat({hex("1B 33 00"), define_fe_a1([&](int, int) { return !blank; }),
                                                    hex(c.commands), hex("1C 26 FE A1 1C 2E 0A")}));
    ASSERT_TRUE(out.record.problems.empty()) << out.record.problems.front();
    ASSERT_GE(out.picture.height(), c.y1);
    EXPECT_EQ(wrong_dots(out.picture, out.picture.height(),
                         [&](int x, int y) { return x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1; }),
              0);
  }
}

TEST(VprinterDoubleByte, SingleByteTextBesideThemKeepsItsOwnSize) {
  // 'A' after a double-width double-byte character: font A's 12 x 24 (not doubled) at x 48.
  const printed_stream wide = print_stream(
      concat({hex("1B 33 00"), define_fe_a1([](int, int) { return true; }), hex("1C 21 04 1C 26 FE A1 41 0A")}));
  const printed_stream plain = print_stream(hex("1B 33 00 41 0A"));
  ASSERT_GE(wide.picture.height(), 24);
  EXPECT_EQ(wrong_dots(wide.picture, 24, [&](int x, int y) { return x < 48 || plain.picture.dot(x - 48, y); }), 0);
}

// The listing says what the fonts cannot draw, but not of a character the printer holds itself.
TEST(VprinterDoubleByte, UserDefinedCharactersAreNoMissingGlyphs) {
  vp::printer_setup setup = setup_of("K1001-A");
  setup.has_glyph = [](char32_t code) { return code < 0x80; };
  test_printer printer(setup);
  printer.run(concat({define_fe_a1([](int, int) { return true; }), hex("1C 26 FE A1 0A C4 E3 0A")}));
  const auto texts = lines_with_text(printer.sink.lines, "  text  ");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].find("no font has"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("no font has U+4F60: drawn as a box"), std::string::npos) << texts[1];
}

// A Shift_JIS printer reads by the code system (JIS codes are the same characters without their high
// bits) and has its user-defined area at EC 40 to EC 9E.
TEST(VprinterDoubleByte, AShiftJisPrinterHasItsOwnCodeSystemsAndUserArea) {
  vp::printer_setup setup = setup_of("K1001-A");
  setup.double_byte_set = common::double_byte_set_named("Shift_JIS");
  ASSERT_NE(setup.double_byte_set, nullptr);
  // 亜 in JIS (30 21), then in Shift JIS (88 9F).
  bytes stream = hex("1C 26 1C 43 30 30 21 0A 1C 43 31 88 9F 0A");
  stream.insert(stream.end(), {0x1C, 0x32, 0xEC, 0x40});
  stream.insert(stream.end(), 72, 0xFF);
  stream.insert(stream.end(), {0x1C, 0x3F, 0xFE, 0xA1});
  test_printer printer(setup);
  printer.run(stream);
  const std::vector<std::string> expected = {
      "000000  1C 26  FS &  double-byte characters on",
      "000002  1C 43 30  FS C  double-byte code system JIS",
      "000005  30 21  text  \"\xE4\xBA\x9C\"",
      "000007  0A  LF  print and feed a line",
      "000008  1C 43 31  FS C  double-byte code system Shift JIS",
      "000011  88 9F  text  \"\xE4\xBA\x9C\"",
      "000013  0A  LF  print and feed a line",
      "000014  1C 32 EC 40 FF FF FF FF FF FF FF FF FF FF FF FF ... (76 bytes)  FS 2  define user-defined double-byte "
      "character EC 40",
      "000090: FS ?: code FE A1 outside the user-defined area EC 40 to EC 9E (4 bytes skipped)",
  };
  std::vector<std::string> lines = printer.sink.lines;
  for (std::string &line : lines)  // problems are listed as "000090  1C 3F FE A1  ?  ..."
    if (line.find("  ?  ") != std::string::npos) line = printer.sink.problems.at(0);
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace zolt::vprinter::test
