// Streams the printer refuses: each problem is reported at its offset with the bytes skipped by the
// defined rule, and what follows is read as usual.
#include <gtest/gtest.h>

#include "recording.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::hex;

// Runs byte streams with mistakes in them, each through a fresh printer, and checks both what was
// complained about and what was still read. A problem_case goes to the parameterized test, which
// compares the recorded problems as they are and the listing after command_names has cut its lines
// down to names. Both lists are compared whole, so an extra, missing or reordered entry fails the
// case. The printer's state is not part of the table; the last test looks at that.
struct problem_case {
  const char *name;
  const char *stream;
  // Offsets count from the start of the stream, in decimal with six digits. The skipped count
  // appears only where bytes were refused; a "would print, but wrong" entry has none, because its
  // command is carried out.
  std::vector<std::string> problems;     // "offset: message (n bytes skipped)"
  // A run of printed characters counts here under the name "text". Left out, the list is empty,
  // which is still checked: the case then states that nothing at all was read as a command.
  std::vector<std::string> commands = {};  // names of the commands still read, in order
  // The rows are filled by position, so a case for another model must write out `commands` before
  // it, even as an empty {}.
  const char *model = "K1001-A";
};

// Cuts the name column out of each listing line by its double blanks. Bytes within the hex column
// and words within a name such as "ESC a" have single blanks between them, so they stay whole. For
// "000007  0A  LF  print and feed a line" the search starts at 8, past the blanks after the
// offset, and finds bytes_end 10 and name_end 14; the name is the 2 characters from 12, "LF". A
// change to the listing's columns has to be followed here.
std::vector<std::string> command_names(const recording_sink &sink) {
  std::vector<std::string> names;
  for (const std::string &line : sink.lines) {
    // "000000  HEX  NAME  description": the name follows the second double blank.
    const size_t bytes_end = line.find("  ", 8);
    // There may be no further double blank if nothing follows the name; the name then runs to the
    // end of the line.
    const size_t name_end = line.find("  ", bytes_end + 2);
    const std::string name = line.substr(bytes_end + 2, name_end == std::string::npos ? std::string::npos : name_end - bytes_end - 2);
    // Skipped bytes are listed under "?", so without this they would turn up among the commands;
    // the test checks them through sink.problems instead.
    if (name != "?" && name != "!") names.push_back(name);  // problems and notes are no commands
  }
  return names;
}

// Many rows end in 0A or a letter, to show where reading resumes. A bad parameter ends the command
// there: 1B 61 03 is 3 bytes. An unknown function with a length field is skipped by it: 1D 28 6B
// 03 00 and 3 more make 8. The length of GS ( Q leaves out the function byte, so 13 skips 5 + 1 +
// 13 = 19. A length beyond the buffer is not followed: GS 8 L loses only its 7 bytes, and the LF
// after them is read.
const problem_case cases[] = {
    {"StrayControlByte", "01 0A", {"000000: unknown control byte 01 (1 byte skipped)"}, {"LF"}},
    {"UnknownEscape", "1B FF 41", {"000000: unknown command 1B FF (2 bytes skipped)"}, {"text"}},
    {"IntroducerBeforeAControlByte", "1B 0A", {"000000: unknown command 1B (1 byte skipped)"}, {"LF"}},
    {"TwoIntroducers", "1B 1B 61 01", {"000000: unknown command 1B (1 byte skipped)"}, {"ESC a"}},
    {"UnknownFunctionByte", "1D 6B 07 41 00",
     {"000000: unknown command 1D 6B 07 (3 bytes skipped)", "000004: unknown control byte 00 (1 byte skipped)"},
     {"text"}},
    {"UnknownFamilyFunctionSkippedByLength", "1D 28 6B 03 00 31 99 30 0A",
     {"000000: unknown command 1D 28 6B 03 00 31 99 30 (8 bytes skipped)"}, {"LF"}},
    {"UnknownFamilySkippedByLength", "1D 28 5A 02 00 01 02 0A",
     {"000000: unknown command 1D 28 5A 02 00 01 02 (7 bytes skipped)"}, {"LF"}},
    {"ParameterOutOfRange", "1B 61 03 1B 61 01",
     {"000000: ESC a: alignment 3 out of range (accepted 0-2, 48-50) (3 bytes skipped)"}, {"ESC a"}},
    {"LengthFieldOfTheWrongSize", "1D 28 6B 04 00 31 43 06 00 0A",
     {"000000: GS ( k: length 4 out of range (accepted 3) (9 bytes skipped)"}, {"LF"}},
    {"SizeByteWithReservedBits", "1D 21 08", {"000000: GS !: size 8 out of range (accepted 0-7, 16-23, 32-39, 48-55, 64-71, 80-87, 96-103, 112-119) (3 bytes skipped)"}},
    {"CutModeUnknown", "1D 56 02", {"000000: unknown command 1D 56 02 (3 bytes skipped)"}},
    {"UnterminatedTabs", "1B 44 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61",
     {"000000: ESC D: no terminating 00 within 35 bytes (2 bytes skipped)"}, {"text"}},
    {"TabsNotAscending", "1B 44 10 08 00", {"000000: ESC D: tab positions must ascend (8 after 16) (5 bytes skipped)"}},
    {"UserNvWriteBeyondTheMemory", "1C 67 31 00 FF 03 00 00 02 00 41 42",
     {"000000: FS g 1: address 1023 and count 2 beyond the 1024 bytes of user NV memory (12 bytes skipped)"}},
    {"UserNvWriteControlByte", "1C 67 31 00 00 00 00 00 01 00 1F",
     {"000000: FS g 1: data byte 1F below 20 (11 bytes skipped)"}},
    {"KeyedGraphicWithTooFewDots", "1D 28 4C 0E 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00",
     {"000000: GS ( L: 3 dot bytes where 16 x 2 dots need 4 (19 bytes skipped)"}},
    {"KeyCodeOutOfRange", "1D 28 4C 04 00 30 42 1F 41",
     {"000000: GS ( L: kc1 31 out of range (accepted 32-126) (9 bytes skipped)"}},
    {"BufferedGraphicTooTallAtDoubleHeight", "1D 28 4C 0B 00 30 70 30 01 02 31 01 00 40 03 80",
     {"000000: GS ( L: height 832 out of range (accepted 1-831) (16 bytes skipped)"}},
    {"LongLengthBeyondTheBuffer", "1D 38 4C FF FF FF FF 0A",
     {"000000: GS 8 L: length 4294967295 beyond the 16777216 bytes the printer buffers (7 bytes skipped)"}, {"LF"}},
    {"RasterWiderThanTheCommandAllows", "1D 76 30 00 81 00 01 00",
     {"000000: unfinished GS v 0 at the end of the stream: 8 of 137 bytes (8 bytes skipped)"}},
    {"CompressedRasterOnAModelWithout", "1D 76 30 20 01 00 01 00 00 FF",
     {"000000: GS v 0: model K1001-A takes no compressed rows (10 bytes skipped)"}},
    {"CompressedRowOverrun", "1D 76 30 20 01 00 01 00 FE 00 0A",
     {"000000: GS v 0: compressed row 0 runs past its width (8 bytes skipped)", "000009: unknown control byte 00 (1 byte skipped)"},
     {"text", "LF"}, "K1101-A"},
    {"PageModeOnAModelWithout", "1B 4C 1B 57 00 00 00 00 80 01 B7 00",
     {"000000: ESC L: model K1011-A has no page mode (2 bytes skipped)",
      "000002: ESC W: model K1011-A has no page mode (10 bytes skipped)"},
     {}, "K1011-A"},
    {"UsbControlOnAModelWithout", "1E 1E 1E", {"000000: RS RS RS: model K1001-A has no USB control commands (3 bytes skipped)"}},
    {"LongPrintAreaFormNeedsItsZero", "1B 57 01 00 00 00 00 80 01 B7 00",
     {"000000: ESC W: the leading byte of this model's form must be 00 (11 bytes skipped)"}, {}, "K1102-A"},
    {"UserCharacterCodesReversed", "1B 26 03 42 41 0A",
     {"000000: ESC &: last code 65 below first code 66 (5 bytes skipped)"}, {"LF"}},
    {"LineLengthCountingTheFunctionByte", "1D 28 51 0D 00 30 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0A",
     {"000000: GS ( Q: length 13 out of range (accepted 12) (19 bytes skipped)"}, {"LF"}},
    {"UserCharacterTooWide", "1B 26 03 41 41 0D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
     {"000000: ESC &: character 65 is 13 dots wide (at most 12) (45 bytes skipped)"}},
    {"BrokenDoubleByteCharacter", "1C 26 41 C4 0A",
     {"000003: double-byte character without a valid second byte (1 byte skipped)"}, {"FS &", "text", "LF"}},
    {"DoubleByteCutOffAtTheEnd", "1C 26 41 C4",
     {"000003: double-byte character cut off when the stream ended (1 byte skipped)"}, {"FS &", "text"}},
    {"UnfinishedAtTheEnd", "1B 61 0A 1D 28 6B",
     {"000000: ESC a: alignment 10 out of range (accepted 0-2, 48-50) (3 bytes skipped)",
      "000003: unfinished GS ( k at the end of the stream (3 bytes skipped)"}},
    {"EmptyBarCode", "1D 6B 45 00", {"000000: GS k: no bar code data (4 bytes skipped)"}},
    {"UnterminatedBarCode", "1D 6B 04 41 42", {"000000: unfinished GS k at the end of the stream (5 bytes skipped)"}},
    // Would print, but wrong: each with its offset; the command is taken.
    {"Ean13CheckDigit", "1D 6B 43 0D 35 30 31 32 33 34 35 36 37 38 39 30 31",
     {"000000: would print, but wrong: EAN13 check digit 1 where 0 is right: scanners refuse it"}, {"GS k"}},
    {"Ean8CheckDigit", "0A 1D 6B 44 08 35 30 31 32 33 34 35 33",
     {"000001: would print, but wrong: EAN8 check digit 3 where 2 is right: scanners refuse it"}, {"LF", "GS k"}},
    {"UpcACheckDigit", "1D 6B 00 30 31 32 33 34 35 36 37 38 39 30 34 00",
     {"000000: would print, but wrong: UPC-A check digit 4 where 5 is right: scanners refuse it"}, {"GS k"}},
    {"UpcECheckDigit", "1D 6B 42 08 30 31 32 33 34 35 36 39",
     {"000000: would print, but wrong: UPC-E check digit 9 where 5 is right: scanners refuse it"}, {"GS k"}},
    {"ItfOfOddLength", "1D 6B 46 03 31 32 33",
     {"000000: would print, but wrong: ITF takes an even number of digits: nothing prints"}, {"GS k"}},
    {"Code128WithoutCodeSet", "1D 6B 49 03 41 42 43",
     {"000000: would print, but wrong: CODE128 data begins with a code set ({A, {B or {C): nothing prints"}, {"GS k"}},
    {"Code128FunctionCharacterInCodeSetC", "1D 6B 49 05 7B 43 0C 7B 33",
     {"000000: would print, but wrong: CODE128 {3 at byte 3: code set C has no such character"}, {"GS k"}},
    {"RightBarCodesSayNothing", "1D 6B 43 0D 35 30 31 32 33 34 35 36 37 38 39 30 30 1D 6B 42 08 30 31 32 33 34 35 36 35 "
     "1D 6B 46 02 31 32 1D 6B 49 06 7B 43 0C 7B 31 22", {}, {"GS k", "GS k", "GS k", "GS k"}},
    {"MaxiCodeModeOutOfRange", "1D 28 6B 03 00 32 41 37 0A",
     {"000000: GS ( k: mode 55 out of range (accepted 50-54) (8 bytes skipped)"}, {"LF"}},
    {"DataBarTypeUnknown", "1D 28 6B 06 00 33 50 30 4A 31 32 0A",
     {"000000: GS ( k: type 74 out of range (accepted 72-73, 76) (11 bytes skipped)"}, {"LF"}},
    {"DataBarWidthBetweenTheSteps", "1D 28 6B 04 00 33 47 10 00",
     {"000000: GS ( k: maximum width 16 out of range (accepted 0, 106-3072) (9 bytes skipped)"}},
    {"CompositeTwoDTypeUnknown", "1D 28 6B 07 00 34 50 30 31 43 31 32",
     {"000000: GS ( k: 2D component type 67 out of range (accepted 65-66) (12 bytes skipped)"}},
    {"AztecCompactWithTooManyLayers", "1D 28 6B 04 00 35 42 01 05",
     {"000000: GS ( k: layers 5 out of range for a compact symbol (accepted 0-4) (9 bytes skipped)"}},
    {"AztecModuleSizeOutOfRange", "1D 28 6B 03 00 35 43 01",
     {"000000: GS ( k: module size 1 out of range (accepted 2-16) (8 bytes skipped)"}},
    {"AztecStoreCutOff", "1D 28 6B 10 00 35 50 30 41",
     {"000000: unfinished GS ( k at the end of the stream: 9 of 21 bytes (9 bytes skipped)"}},
    {"ItalicOfOtherFamilies", "1B 34 41 1B 35 0A",
     {"000000: not in this printer's command set: ESC 4, italic on (other printer families) (2 bytes skipped)",
      "000003: not in this printer's command set: ESC 5, italic off (other printer families) (2 bytes skipped)"},
     {"text", "LF"}},
    {"CondensedOfOtherFamilies", "1B 0F 41 12 07",
     {"000000: not in this printer's command set: ESC SI, condensed printing on (other printer families) (2 bytes skipped)",
      "000003: not in this printer's command set: DC2, condensed printing off (other printer families) (1 byte skipped)",
      "000004: not in this printer's command set: BEL, the buzzer of other printer families (1 byte skipped)"},
     {"text"}},
    {"HriFontUnknown", "1D 66 05 0A",
     {"000000: GS f: HRI font 5 out of range (accepted 0-4, 48-52, 97-98) (3 bytes skipped)"}, {"LF"}},
    {"BuzzerCountOutOfRange", "1B 42 0A 01", {"000000: ESC B: count 10 out of range (accepted 1-9) (4 bytes skipped)"}},
    {"BitImageModeUnknown", "1B 2A 02 0A",
     {"000000: ESC *: mode 2 out of range (accepted 0, 1, 32, 33) (3 bytes skipped)"}, {"LF"}},
    {"BitImageWithoutColumns", "1B 2A 00 00 00 0A",
     {"000000: ESC *: columns 0 out of range (accepted 1-2047) (5 bytes skipped)"}, {"LF"}},
    {"BitImageCutOff", "1B 2A 21 02 00 FF FF FF",
     {"000000: unfinished ESC * at the end of the stream: 8 of 11 bytes (8 bytes skipped)"}},
    // Double-byte characters
    {"DoubleByteUnderlineOutOfRange", "1C 2D 03 0A",
     {"000000: FS -: underline 3 out of range (accepted 0-2, 48-50) (3 bytes skipped)"}, {"LF"}},
    {"DoubleByteCodeSystemUnknown", "1C 43 33", {"000000: FS C: code system 51 out of range (accepted 0-2, 48-50) (3 bytes skipped)"}},
    {"DoubleByteFontOutOfRange", "1C 28 41 02 00 30 32 0A",
     {"000000: FS ( A: font 50 out of range (accepted 0-1, 48-49) (7 bytes skipped)"}, {"LF"}},
    {"DoubleByteFontLengthWrong", "1C 28 41 03 00 30 31 00 0A",
     {"000000: FS ( A: length 3 out of range (accepted 2) (8 bytes skipped)"}, {"LF"}},
    {"DoubleByteFontUnknownFunctionSkippedByLength", "1C 28 41 02 00 31 31 0A",
     {"000000: unknown command 1C 28 41 02 00 31 31 (7 bytes skipped)"}, {"LF"}},
    {"UserDoubleByteOutsideTheArea", "1C 3F FE 20 0A",
     {"000000: FS ?: code FE 20 outside the user-defined area FE A1 to FE FE (4 bytes skipped)"}, {"LF"}},
    {"UserDoubleByteDefinitionCutOff", "1C 32 FE A1 FF FF FF",
     {"000000: unfinished FS 2 at the end of the stream: 7 of 76 bytes (7 bytes skipped)"}},
    {"DoubleByteSpacingCutOff", "1C 53 02", {"000000: unfinished FS S at the end of the stream: 3 of 4 bytes (3 bytes skipped)"}},
    {"DoubleByteModesCutOff", "1C 21", {"000000: unfinished FS ! at the end of the stream: 2 of 3 bytes (2 bytes skipped)"}},
    {"PaperSensorUnknownFunction", "1B 63 36 41 0A", {"000000: unknown command 1B 63 36 (3 bytes skipped)"}, {"text", "LF"}},
    {"PrintColourOutOfRange", "1B 72 02", {"000000: ESC r: colour 2 out of range (accepted 0-1, 48-49) (3 bytes skipped)"}},
    {"PanelButtonsCutOff", "1B 63 35", {"000000: unfinished ESC c 5 at the end of the stream: 3 of 4 bytes (3 bytes skipped)"}},
    // User setup
    {"UserSetupBeginWithoutItsCode", "1D 28 45 03 00 01 49 4F 0A",
     {"000000: GS ( E: d2 79 out of range (accepted 78) (8 bytes skipped)"}, {"LF"}},
    {"MemorySwitchOutOfRange", "1D 28 45 02 00 04 09",
     {"000000: GS ( E: switch 9 out of range (accepted 1-8) (7 bytes skipped)"}},
    {"MemorySwitchesNotWhole", "1D 28 45 05 00 03 01 30 30 30 0A",
     {"000000: GS ( E: 4 setting bytes, not a whole number of 9-byte entries (10 bytes skipped)"}, {"LF"}},
    {"UserSetupCutOff", "1D 28 45 04 00 02 4F 55",
     {"000000: unfinished GS ( E at the end of the stream: 8 of 9 bytes (8 bytes skipped)"}},
};

// Holds no data; it is there to give the test its problem_case through GetParam().
class VprinterProblems : public testing::TestWithParam<problem_case> {};

TEST_P(VprinterProblems, AreReportedAndSkippedByTheRule) {
  const problem_case &c = GetParam();
  // A new printer for each case keeps modes apart: FS & in one stream must not make the next one
  // read its bytes in pairs.
  test_printer printer(c.model);
  // The end of these bytes is the end of the stream, which is what makes a command unfinished. 1B
  // 2A 21 02 00 announces 2 columns of 3 bytes, 5 + 6 = 11 in all, and only 8 are there. Where the
  // total cannot be known yet, as for 1D 28 6B without its length or a bar code still waiting for
  // its closing 00, the message gives no "n of m".
  printer.run(hex(c.stream));
  // For bar codes the message carries the right digit too. Ean13CheckDigit sends 501234567890 and
  // then 1: the digits weighted 1 and 3 in turn add up to 30 + 60 = 90, already a multiple of 10,
  // so 0 is right.
  EXPECT_EQ(printer.sink.problems, c.problems);
  // Checked even if the problems differ, so a wrong skip shows both its message and what was
  // misread after it. A command that would print wrong must still be in this list, as GS k is for
  // the check digit cases.
  EXPECT_EQ(command_names(printer.sink), c.commands);
}

// A row added to `cases` becomes a test of its own, named after its first field. GoogleTest wants
// these names unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Streams, VprinterProblems, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<problem_case> &instance) { return std::string(instance.param.name); });

// A refused command changes nothing: the alignment stays as it was.
TEST(VprinterProblemsState, RefusedCommandsChangeNothing) {
  test_printer printer;
  // Each good command is followed by a bad one of the same kind: alignment 2 then 5, size 11 then
  // 88. Size 11 doubles the width. 88 sets bits that are not part of a size; had the printer
  // merely masked them off, 0 would be left and the width would fall back to 1.
  printer.run(hex("1B 61 02 1B 61 05 1D 21 11 1D 21 88"));
  EXPECT_EQ(printer.printer.state().alignment, 2);
  EXPECT_EQ(printer.printer.state().style.width, 2);
  // Both refusals must be counted, which shows that the second bad command was reached and not
  // lost in skipping the first.
  EXPECT_EQ(printer.printer.problems(), 2u);
}

}  // namespace
}  // namespace zolt::vprinter::test
