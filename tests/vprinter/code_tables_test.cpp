// Code tables in the listing: every table by its number and name, its text read through it, a
// number of no table reported, the double-byte sets, and characters the fonts cannot draw.
#include <gtest/gtest.h>

#include "common/code_tables.h"
#include "recording.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

// Sends code table numbers and bytes from 80 up to a virtual printer and looks for the decoded
// text in the listing it records. A run leaves its lines in sink.lines and its complaints in
// sink.problems, and the tests read both once the whole stream has gone through. The double-byte
// and glyph tests fill in a printer_setup first, because the printer is built from it.
TEST(VprinterCodeTables, EveryTableIsNamedAndItsTextReadThroughIt) {
  const struct {
    int number;
    uint8_t byte;
    const char *shown;  // UTF-8
  } cases[] = {
      {0, 0xC9, "\xE2\x95\x94"},   {1, 0x98, "\xE2\x94\x8C"},   {1, 0xB1, "\xEF\xBD\xB1"},  {2, 0x9B, "\xC3\xB8"},
      {12, 0xA6, "\xC4\x9E"},      {14, 0x80, "\xCE\x91"},      {16, 0x80, "\xE2\x82\xAC"}, {17, 0x80, "\xD0\x90"},
      {18, 0xA5, "\xC4\x85"},      {19, 0xD5, "\xE2\x82\xAC"},  {21, 0xA1, "\xE0\xB8\x81"}, {32, 0xE0, "\xD8\xB6"},
      {36, 0x80, "\xD7\x90"},      {40, 0xA4, "\xE2\x82\xAC"},  {46, 0xC0, "\xD0\x90"},     {52, 0xC3, "\xC4\x82"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.number);
    test_printer printer;
    // The case {2, 0x9B} sends 1B 74 02 41 9B and must list "Aø" as one text. No line feed
    // follows, so this also relies on text still open at the end of the stream being listed, as
    // the second line.
    printer.run({0x1B, 0x74, static_cast<uint8_t>(c.number), 0x41, c.byte});
    ASSERT_EQ(printer.sink.lines.size(), 2u);
    // The result is followed at once, so a number added to the cases must be one that has a table.
    const std::string name(zolt::common::code_table_numbered(c.number)->name);
    EXPECT_NE(printer.sink.lines[0].find("ESC t  code table " + std::to_string(c.number) + " (" + name + ")"),
              std::string::npos)
        << printer.sink.lines[0];
    EXPECT_NE(printer.sink.lines[1].find(std::string("text  \"A") + c.shown + "\""), std::string::npos)
        << printer.sink.lines[1];
    EXPECT_TRUE(printer.sink.problems.empty());
  }
}

TEST(VprinterCodeTables, ANumberOfNoTableIsReportedAndItsLettersAreBoxes) {
  test_printer printer;
  printer.run(hex("1B 74 63 41 80 0A"));
  ASSERT_EQ(printer.sink.problems.size(), 1u);
  EXPECT_EQ(printer.sink.problems[0], "000000: would print, but wrong: code table 99 is not a table of this printer");
  EXPECT_NE(printer.sink.lines[0].find("code table 99, not a table of this printer: its characters 80-FF print as boxes"),
            std::string::npos)
      << printer.sink.lines[0];
  // The text is at index 2, not 1 as in the test above: with a reported number, another line
  // stands between the command and its text.
  EXPECT_NE(printer.sink.lines[2].find("text  \"A\\x80\""), std::string::npos) << printer.sink.lines[2];
  EXPECT_EQ(printer.printer.state().characters.code_table, 99);  // taken: the text prints, as boxes
}

TEST(VprinterCodeTables, DoubleByteModeReadsTheModelsSet) {
  const struct {
    const char *set;
    const char *text;
    const char *shown;
  } cases[] = {
      {"GB18030", "C4 E3 BA C3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
      {"Big5", "A4 A4 A4 E5", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"Shift_JIS", "93 FA 96 7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"KS X 1001", "C7 D1 B1 DB", "\xED\x95\x9C\xEA\xB8\x80"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.set);
    vp::printer_setup setup = setup_of("K1001-A");
    setup.double_byte_set = zolt::common::double_byte_set_named(c.set);
    ASSERT_NE(setup.double_byte_set, nullptr);
    test_printer printer(setup);
    // 1C 26 turns double-byte mode on; without it the pairs would be read as single bytes of the
    // code table.
    bytes stream = hex("1C 26");
    const bytes text = hex(c.text);
    stream.insert(stream.end(), text.begin(), text.end());
    printer.run(stream);
    EXPECT_TRUE(printer.sink.problems.empty()) << printer.sink.problems.front();
    EXPECT_NE(printer.sink.lines.back().find(std::string("text  \"") + c.shown + "\""), std::string::npos)
        << printer.sink.lines.back();
  }
}

TEST(VprinterCodeTables, ADoubleByteSetsOwnLeadBytesDecideWhereItsCharactersEnd) {
  // 81 40 is a character of GB18030 and of Shift_JIS; in KS X 1001 (whose codes begin at A1) it is
  // two single bytes of the code table, PC437 here.
  vp::printer_setup setup = setup_of("K1001-A");
  setup.double_byte_set = zolt::common::double_byte_set_named("KS X 1001");
  test_printer printer(setup);
  // No KS X 1001 character starts with 81, so it prints alone as ü and 40 stays an @; B0 A1 is
  // then read as the pair 가.
  printer.run(hex("1C 26 81 40 B0 A1"));
  EXPECT_TRUE(printer.sink.problems.empty()) << printer.sink.problems.front();
  EXPECT_NE(printer.sink.lines.back().find("text  \"\xC3\xBC@\xEA\xB0\x80\""), std::string::npos) << printer.sink.lines.back();
}

TEST(VprinterCodeTables, TextTheFontsCannotDrawSaysSo) {
  vp::printer_setup setup = setup_of("K1001-A");
  setup.has_glyph = [](char32_t code) { return code != 0x0E01; };
  test_printer printer(setup);
  // 15 is table 21, where A1 is U+0E01, the one character has_glyph denies. The remark belongs to
  // the text line and must not count as a problem.
  printer.run(hex("1B 74 15 41 A1 0A"));  // Thai 11: ko kai
  EXPECT_TRUE(printer.sink.problems.empty());
  EXPECT_NE(printer.sink.lines[1].find("(no font has U+0E01: drawn as a box)"), std::string::npos) << printer.sink.lines[1];
}

}  // namespace
}  // namespace zolt::vprinter::test
