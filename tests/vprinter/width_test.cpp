// Pictures, symbols and lines of text wider than the print area, and pictures and symbols larger
// than their command allows: reported with how much is lost, each at its offset; what fits says
// nothing. Bar codes and PDF417 symbols are measured by the renderer.
#include <gtest/gtest.h>

#include "recording.h"
#include "render/symbol_width.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

// The head declares how much data follows, so `count` has to agree with it: 1D 76 30 00 50 00 01
// 00 announces 80 bytes a row and one row, hence 80 fill bytes. With too few the command stays
// incomplete; surplus bytes are read as whatever follows it.
bytes command_with(const std::string &head, size_t count, uint8_t fill) {
  bytes out = hex(head);
  out.insert(out.end(), count, fill);
  return out;
}

// Sets the module size, stores `length` letters and prints, as three commands. A problem of the
// symbol is reported at the print command, which starts at 8 + 8 + length: 116 for 100 letters,
// 3016 for 3000.
bytes qr_of(size_t length, uint8_t module_size) {
  bytes out = {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, module_size};
  // The announced length also covers the three bytes 31 50 30 before the data, low byte first: 100
  // letters give 103, sent as 67 00.
  const size_t count = length + 3;
  const bytes store = {0x1D, 0x28, 0x6B, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0x31, 0x50, 0x30};
  out.insert(out.end(), store.begin(), store.end());
  out.insert(out.end(), length, 'a');
  const bytes print = hex("1D 28 6B 03 00 31 51 30");
  out.insert(out.end(), print.begin(), print.end());
  return out;
}

// Each case's stream gives its one problem, or none.
template <typename cases_type>
void expect_problems(const cases_type &cases) {
  // A template because each test passes an array of its own unnamed struct; the elements need
  // `what`, `stream` and `problem`.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A new printer for each case, so a margin, print area or module size set by one stream cannot
    // change the next.
    vp::printer_setup setup = setup_of("K1001-A");
    setup.symbol_width = zolt::render::symbol_width;
    test_printer printer(setup);
    printer.run(c.stream);
    if (c.problem.empty()) {
      EXPECT_TRUE(printer.sink.problems.empty()) << printer.sink.problems.front();
    } else {
      // A second report fails the case too, and an empty list never reaches the [0] below. Being
      // an ASSERT, it also ends this helper, so later cases of the table do not run.
      ASSERT_EQ(printer.sink.problems.size(), 1u);
      EXPECT_EQ(printer.sink.problems[0], c.problem);
    }
  }
}


// Sizes sit on both sides of the 576-dot limit. A raster row of 80 bytes is 640 dots, one of 72
// exactly 576. A version 5 QR code has 37 modules a side: 592 dots at size 16, 555 at 15. The long
// CODE128 has a start, 16 characters and a check of 11 modules each and a stop of 13: 211 modules,
// 1266 dots at width 6.
TEST(VprinterWidth, WhatIsWiderThanThePrintAreaIsReportedWithWhatIsLost) {
  const struct {
    const char *what;
    bytes stream;
    std::string problem;  // empty: fits
  } cases[] = {
      {"raster image 640 dots", command_with("1D 76 30 00 50 00 01 00", 80, 0xFF),
       "000000: would print, but wrong: the raster image is 640 dots wide, 64 more than the print area's 576: they are cut off"},
      {"raster image 576 dots", command_with("1D 76 30 00 48 00 01 00", 72, 0xFF), ""},
      {"bit image 600 dots", command_with("1B 2A 20 2C 01", 900, 0x0F),
       "000000: would print, but wrong: the bit image is 600 dots wide, 24 more than the print area's 576: they are cut off"},
      {"raster image in a narrower area", [] {
         // This command takes four bytes, so the image, and with it the report, starts at offset
         // 4.
         bytes b = hex("1D 57 00 01");  // print area 256 dots
         const bytes image = command_with("1D 76 30 00 30 00 01 00", 48, 0xFF);
         b.insert(b.end(), image.begin(), image.end());
         return b;
       }(),
       "000004: would print, but wrong: the raster image is 384 dots wide, 128 more than the print area's 256: they are cut off"},
      {"QR version 5 at 16 dots", qr_of(100, 16),
       "000116: would print, but wrong: the QR code is 592 dots wide, 16 more than the print area's 576: it does not print "
       "(its data needs version 5; at 16 dots a module the print area holds version 4 at most)"},
      {"QR version 5 at 15 dots", qr_of(100, 15), ""},
      {"CODE128 at module width 6", hex("1D 77 06 1D 6B 49 12 7B 42 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"),
       "000003: would print, but wrong: the bar code is 1266 dots wide, 690 more than the print area's 576: it does not print"},
      {"CODE128 at module width 2", hex("1D 77 02 1D 6B 49 06 7B 42 41 42 43 44"), ""},
  };
  expect_problems(cases);
}

// The order of the parts matters: the offsets expected in the reports are the summed lengths of
// the parts before the one at fault.
bytes joined(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Parentheses, as braces would mean a list of two values. A letter takes 12 dots in the default
// font, so 48 fill the 576-dot area exactly.
bytes letters(size_t n) { return bytes(n, 'A'); }

// The offset is that of the run of text that crosses the edge, not of the line, and the width
// reaches to that run's end: 40 letters, a three-byte command and 9 letters report offset 43 and
// 49 * 12 = 588 dots. In the case said once a line, 1200 dots are the first 100 letters alone; the
// second run adds neither a report nor width.
TEST(VprinterWidth, ALineOfTextWiderThanThePrintAreaSaysHowMuchWraps) {
  const std::string wraps = ": they wrap onto the next line";
  const struct {
    const char *what;
    bytes stream;
    std::string problem;
  } cases[] = {
      {"49 characters", joined({letters(49), hex("0A")}),
       "000000: would print, but wrong: the text line is 588 dots wide, 12 more than the print area's 576" + wraps},
      {"48 characters", joined({letters(48), hex("0A")}), ""},
      {"where the second run crosses", joined({letters(40), hex("1B 45 01"), letters(9), hex("0A")}),
       "000043: would print, but wrong: the text line is 588 dots wide, 12 more than the print area's 576" + wraps},
      {"double width", joined({hex("1D 21 10"), letters(25)}),
       "000003: would print, but wrong: the text line is 600 dots wide, 24 more than the print area's 576" + wraps},
      {"64 characters of font B", joined({hex("1B 4D 01"), letters(64), hex("0A")}), ""},
      {"after a tab", joined({hex("09"), letters(41), hex("0A")}),
       "000001: would print, but wrong: the text line is 588 dots wide, 12 more than the print area's 576" + wraps},
      {"25 double-byte characters", joined({hex("1C 26"), [] {
                                               bytes b;
                                               // Two bytes make one character of 24 dots, so these
                                               // 50 bytes measure 600 dots.
                                               for (int i = 0; i < 25; ++i) b.insert(b.end(), {0xC4, 0xE3});
                                               return b;
                                             }()}),
       "000002: would print, but wrong: the text line is 600 dots wide, 24 more than the print area's 576" + wraps},
      {"with right-side spacing", joined({hex("1B 20 01"), letters(45)}),
       "000003: would print, but wrong: the text line is 585 dots wide, 9 more than the print area's 576" + wraps},
      {"inside a left margin", joined({hex("1D 4C 30 00"), letters(45)}),
       "000004: would print, but wrong: the text line is 540 dots wide, 12 more than the print area's 528" + wraps},
      {"from a horizontal position", joined({hex("1B 24 F4 01"), letters(7)}),
       "000004: would print, but wrong: the text line is 584 dots wide, 8 more than the print area's 576" + wraps},
      {"each line measured from its start", joined({letters(30), hex("0A"), letters(30), hex("0A")}), ""},
      {"a bar code ends the line", joined({letters(30), hex("1D 6B 04 41 00"), letters(30)}), ""},
      {"said once a line", joined({letters(100), hex("1B 45 01"), letters(100), hex("0A")}),
       "000000: would print, but wrong: the text line is 1200 dots wide, 624 more than the print area's 576" + wraps},
      {"not in page mode", joined({hex("1B 4C"), letters(100), hex("0C")}), ""},
      // Read in pieces of 4096 bytes: the first says it; the megabyte after it counts without overflow.
      {"a megabyte at the widest", joined({hex("1B 20 FF 1D 21 70"), letters(1100000), hex("0A")}),
       "000006: would print, but wrong: the text line is 8749056 dots wide, 8748480 more than the print area's 576" +
           wraps},
  };
  // In the megabyte case a letter takes (12 + 255) * 8 = 2136 dots, so the first 4096 give the
  // reported 8749056. All 1100000 come to 2349600000, more than a signed 32-bit integer holds.
  expect_problems(cases);
}

// The row count is sent low byte first: 00 09 is 2304, FF 08 is 2303. The QR codes use one dot a
// module, at most 177 dots at version 40, so only their capacity can be reported: 2953 bytes at
// level L, between the 2900 and 3000 tried here.
TEST(VprinterWidth, WhatIsLargerThanItsCommandAllowsIsReported) {
  const struct {
    const char *what;
    bytes stream;
    std::string problem;
  } cases[] = {
      {"raster image 2304 rows", command_with("1D 76 30 00 01 00 00 09", 2304, 0x80),
       "000000: would print, but wrong: the raster image is 2304 dots tall, 1 more than the 2303 rows one GS v 0 band "
       "may hold: they are not printed"},
      {"raster image 2303 rows", command_with("1D 76 30 00 01 00 FF 08", 2303, 0x80), ""},
      {"QR code of 3000 bytes", qr_of(3000, 1),
       "003016: would print, but wrong: the QR code's 3000 bytes do not fit version 40 at error correction L: nothing prints"},
      {"QR code of 2900 bytes", qr_of(2900, 1), ""},
  };
  expect_problems(cases);
}

// The same notes when no sink reads descriptions (the symbols are then built only where needed).
TEST(VprinterWidth, NotesDoNotDependOnTheListing) {
  struct problems_only : vp::event_sink {
    std::vector<std::string> problems;
    // Has to give the same text as the recording sink keeps, which starts with the offset and no
    // name before it, since the two lists are compared as strings.
    void problem(const vp::diagnostic &found) override { problems.push_back(vp::diagnostic_line("", found)); }
    bool wants_descriptions() const override { return false; }
  };
  // One stream for each kind of note: data that fits no QR version, a symbol too wide, and a text
  // line too wide. The first two need the symbol's version worked out even though nobody reads its
  // description.
  for (const bytes &stream : {qr_of(3000, 1), qr_of(100, 16), joined({letters(49), hex("0A")})}) {
    test_printer described;
    described.run(stream);
    problems_only sink;
    // No renderer measure is set here: none of these streams holds a bar code or PDF417 symbol.
    vp::interpreter quiet(setup_of("K1001-A"), sink);
    quiet.begin_stream("test");
    quiet.feed(stream);
    quiet.end_stream();
    // Without this, two empty lists would compare equal and the test would pass with nothing
    // reported.
    ASSERT_EQ(described.sink.problems.size(), 1u);
    EXPECT_EQ(sink.problems, described.sink.problems);
  }
}
}  // namespace
}  // namespace zolt::vprinter::test
