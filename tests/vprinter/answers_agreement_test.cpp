// The printer's answers, read back with the library's own reply parsers: status bytes for every
// condition, automatic status back, versions, QR sizes, the NV stores and the user NV memory.
#include <gtest/gtest.h>

#include <cstring>

#include "helper/version.h"
#include "recording.h"
#include "symbols/two_qr_layout.h"
#include "vprinter/qr_symbol.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

vp::printer_setup with_conditions(const vp::conditions &status, const std::string &model = "K1001-A") {
  vp::printer_setup setup = setup_of(model);
  setup.status = status;
  return setup;
}

// With near_from_end set, an expected paper end also demands the near-end flag; without it the two
// conditions are compared independently.
bool same_flags(const printer_status &parsed, const vp::conditions &expected, bool near_from_end) {
  return parsed.offline == expected.offline && parsed.cover_open == expected.cover_open &&
         parsed.paper_end == expected.paper_end &&
         parsed.paper_near_end == (expected.paper_near_end || (near_from_end && expected.paper_end));
}

// Every combination of the four status conditions passes the library's parsers and comes back as
// set; a paper end also reads as near end (the near-end sensor sees no paper either).
TEST(VprinterAnswers, StatusRepliesParseBackToTheConditions) {
  auto helper = zolt::test::growable_helper(0x1001);
  // Each bit of the counter is one condition. For bits = 9 the printer is offline and out of
  // paper, and the parsed near-end flag must be set although its own condition is not.
  for (int bits = 0; bits < 16; ++bits) {
    vp::conditions status;
    status.offline = (bits & 1) != 0;
    status.cover_open = (bits & 2) != 0;
    status.paper_near_end = (bits & 4) != 0;
    status.paper_end = (bits & 8) != 0;
    SCOPED_TRACE(bits);
    test_printer printer(with_conditions(status));

    // Four requests go out in one call and each is answered with one byte, so the parser gets the
    // replies as one array.
    const bytes four = printer.ask(hex("10 04 01 10 04 02 10 04 03 10 04 04"));
    ASSERT_EQ(four.size(), 4u);
    printer_status parsed{};
    ASSERT_EQ(zolt_helper_parse_real_time_status2(helper.get(), 0x0F, four.data(), &parsed), PRT_OK);
    EXPECT_TRUE(same_flags(parsed, status, true));

    const bytes asb = printer.ask(hex("1D 61 0F"));
    ASSERT_EQ(asb.size(), 4u);
    // Cleared so that flags left by the previous parser cannot make this check pass.
    parsed = {};
    ASSERT_EQ(zolt_helper_parse_ASB_status(helper.get(), asb.data(), &parsed), PRT_OK);
    EXPECT_TRUE(same_flags(parsed, status, true));
    // This request must give the same four bytes as the automatic status, so comparing them raw
    // stands in for parsing again.
    const bytes basic = printer.ask(hex("10 14 07 01"));
    EXPECT_EQ(basic, asb);

    for (const char *request : {"1B 76", "1D 72 01", "1D 72 31"}) {
      const bytes sensor = printer.ask(hex(request));
      ASSERT_EQ(sensor.size(), 1u);
      printer_status paper{};
      // This one-byte reply is checked for the paper flags alone; offline and cover are covered by
      // the replies above.
      ASSERT_EQ(zolt_helper_parse_transmit_status(helper.get(), 1, sensor[0], &paper), PRT_OK);
      EXPECT_EQ(paper.paper_end, status.paper_end);
      EXPECT_EQ(paper.paper_near_end, status.paper_near_end || status.paper_end);
    }
  }
}

// The steps share one printer and depend on their order: the pulse opens the drawer, and it stays
// open for the checks that follow. The open drawer shows as bit 04, turning the first status byte
// from 10 into 14.
TEST(VprinterAnswers, DrawerAndAutomaticStatusBack) {
  test_printer printer;
  EXPECT_EQ(printer.ask(hex("1D 72 02")), hex("00"));
  EXPECT_EQ(printer.ask(hex("1D 61 01")), hex("10 00 00 00")) << "enabling sends the status at once";
  EXPECT_EQ(printer.ask(hex("1B 70 00 19 32")), hex("14 00 00 00")) << "the pulse opens the drawer";
  EXPECT_EQ(printer.ask(hex("1D 72 32")), hex("01"));
  EXPECT_EQ(printer.ask(hex("10 04 01")), hex("16"));

  // Only the enabled conditions send status back.
  vp::conditions status = printer.printer.setup().status;
  status.paper_end = true;
  printer.replies.clear();
  printer.printer.set_conditions(status);
  EXPECT_TRUE(printer.replies.empty());
  printer.ask(hex("1D 61 08"));
  status.paper_end = false;
  // Enabling answers at once, as seen above, so that reply is dropped and what remains comes from
  // the change of condition.
  printer.replies.clear();
  printer.printer.set_conditions(status);
  EXPECT_EQ(printer.replies, hex("14 00 00 00"));

  // A pulse that GS ( D disabled does nothing.
  test_printer guarded;
  // The length 03 00 covers 14 01 00, which disables the pulse; the five bytes after it are the
  // pulse itself. A fresh printer is used because the drawer of the first is already open.
  guarded.ask(hex("1D 28 44 03 00 14 01 00 10 14 01 00 01"));
  EXPECT_EQ(guarded.ask(hex("1D 72 02")), hex("00"));
}

TEST(VprinterAnswers, VersionsParseWithTheLibrary) {
  vp::printer_setup setup = setup_of("K1001-A");
  setup.firmware = "3.14.159";
  test_printer printer(setup);
  auto receipt = zolt::test::growable_helper(0x1001);
  for (const char *request : {"1D 49 41", "1B 23 2A 0A 00"}) {
    bytes reply = printer.ask(hex(request));
    ASSERT_FALSE(reply.empty());
    // The parser is given a pointer and no length, so the terminating zero has to be there before
    // it is called.
    ASSERT_EQ(reply.back(), 0x00);
    ASSERT_LE(reply.size(), 32u) << "fits the library's reply buffer";
    // Starting from -1 shows up an entry the parser leaves unwritten.
    int32_t values[3] = {-1, -1, -1};
    EXPECT_EQ(zolt_helper_parse_version(receipt.get(), reinterpret_cast<char *>(reply.data()), values, 2), PRT_OK);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 14);
    EXPECT_EQ(values[2], 159);
  }
  // With this helper the same parser reads one binary byte per number instead of text: 03 0E 9F
  // for 3, 14 and 159.
  auto label = zolt::test::growable_helper(0x3001);
  bytes reply = printer.ask(hex("5A 5A 5A 47 45 54 56 45 52 53 49 4F 4E"));
  EXPECT_EQ(reply, hex("03 0E 9F 00"));
  int32_t values[3] = {};
  EXPECT_EQ(zolt_helper_parse_version(label.get(), reinterpret_cast<char *>(reply.data()), values, 2), PRT_OK);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[1], 14);
  // The byte 9F is read back as signed, so 159 comes out as 159 - 256 = -97.
  EXPECT_EQ(values[2], static_cast<int8_t>(159));
}

// The size answered is the size of the symbol the printer builds: modules times module size, with
// the stored data and the error correction level in force.
TEST(VprinterAnswers, QrSizeIsTheBuiltSymbol) {
  struct qr_case {
    std::string data;
    int module_size;
    int level;  // 0 L to 3 H
  };
  // The last case is there to be too wide: 1000 bytes need at least 8000 modules, so a side of
  // more than 89, which at 16 dots each is over 1424 dots against the 576 allowed below.
  const std::vector<qr_case> cases = {
      {"ABC", 6, 0}, {"ABC", 1, 3}, {"0123456789012345678901234567890123456789", 3, 1},
      {std::string(300, 'x'), 2, 2}, {std::string(1000, 'q'), 16, 0}};
  auto helper = zolt::test::growable_helper(0x1541);
  for (const qr_case &c : cases) {
    SCOPED_TRACE(c.data.size());
    test_printer printer;
    const bytes stored(c.data.begin(), c.data.end());
    const vp::qr_matrix symbol = vp::build_qr(stored, c.level);
    // Without this, a symbol that failed to build would make the expected size 0.
    ASSERT_GT(symbol.modules, 0);
    bytes stream = hex("1D 28 6B 03 00 31 43");
    stream.push_back(static_cast<uint8_t>(c.module_size));
    stream.insert(stream.end(), {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, static_cast<uint8_t>(48 + c.level)});
    // The length counts the three bytes 31 50 30 as well as the data and goes low byte first: 1000
    // bytes give 1003, sent as EB 03.
    const size_t p = stored.size() + 3;
    stream.insert(stream.end(), {0x1D, 0x28, 0x6B, static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>(p >> 8), 0x31, 0x50, 0x30});
    stream.insert(stream.end(), stored.begin(), stored.end());
    printer.ask(stream);
    bytes reply = printer.ask(hex("1D 28 6B 03 00 31 52 30"));
    ASSERT_FALSE(reply.empty());
    int32_t width = 0, height = 0;
    ASSERT_EQ(zolt_helper_parse_qr_code_size_reply(helper.get(), reply.data(), &width, &height), PRT_OK);
    EXPECT_EQ(width, symbol.modules * c.module_size);
    EXPECT_EQ(height, symbol.modules * c.module_size);
    const bool fits = symbol.modules * c.module_size <= 576;
    // The byte before the last one tells whether the symbol fits the 576 dots: '0' when it does,
    // '1' when it does not.
    EXPECT_EQ(reply[reply.size() - 2], fits ? '0' : '1');
  }
  // Higher error correction needs more modules for the same data.
  const bytes data(200, 'z');
  EXPECT_LT(vp::build_qr(data, 0).modules, vp::build_qr(data, 3).modules);
}

TEST(VprinterAnswers, StoresAnswerWhatTheyHold) {
  test_printer printer;
  // The graphics are stored with key 42 42 first and 41 5A second, so the listing below can come
  // out ascending only if it is sorted.
  printer.ask(hex("1D 28 4C 0F 00 30 43 30 42 42 01 10 00 02 00 31 FF FF 00 00"
                  "1D 28 4C 0F 00 30 43 30 41 5A 01 10 00 02 00 31 FF FF 00 00"));
  EXPECT_EQ(printer.ask(hex("1D 28 4C 04 00 30 40 4B 43")), hex("37 72 40 41 5A 42 42 00")) << "key codes ascending";
  // The store holds 4 MiB, and each 16 by 2 dot graphic takes 4 bytes, so 4194304 - 8 = 4194296
  // are left. The "71" here is two characters, not a hex byte, and the digits follow it as text.
  const std::string left = "71" + std::to_string((4u << 20) - 8);
  bytes remaining(left.begin(), left.end());
  remaining.push_back(0x00);
  EXPECT_EQ(printer.ask(hex("1D 28 4C 02 00 30 33")), remaining);
  printer.ask(hex("1D 28 4C 04 00 30 42 41 5A"));
  // Deleting 41 5A must leave the other graphic listed; after the clear below, an empty store
  // still answers with its header and terminating zero.
  EXPECT_EQ(printer.ask(hex("1D 28 4C 04 00 30 40 4B 43")), hex("37 72 40 42 42 00"));
  printer.ask(hex("1D 28 4C 05 00 30 41 43 4C 52"));
  EXPECT_EQ(printer.ask(hex("1D 28 4C 04 00 30 40 4B 43")), hex("37 72 40 00"));

  printer.ask(hex("1C 67 31 00 0A 00 00 00 04 00 7E 21 22 23"));
  // Four bytes were written at address 10, and six are read from address 9, so the reply has one
  // unwritten byte on either side, which reads as 20.
  EXPECT_EQ(printer.ask(hex("1C 67 32 00 09 00 00 00 06 00")), hex("5F 20 7E 21 22 23 20 00"));

  // Printing the print-buffer graphic empties the buffer.
  printer.ask(hex("1D 28 4C 0E 00 30 70 30 01 01 31 10 00 02 00 FF FF 00 00 1D 28 4C 02 00 30 32 1D 28 4C 02 00 30 32"));
  printer.printer.end_stream();
  const std::vector<std::string> prints = lines_with_text(printer.sink.lines, "print the print-buffer graphic");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].find("nothing stored"), std::string::npos);
  EXPECT_NE(prints[1].find("nothing stored"), std::string::npos);
}

TEST(VprinterAnswers, SilentPrinterAnswersNothingButListsIt) {
  vp::printer_setup setup = setup_of("K1001-A");
  setup.silent = true;
  test_printer printer(setup);
  EXPECT_TRUE(printer.ask(hex("10 04 01 1B 76 1D 72 02 1D 49 41 1D 61 0F 1D 28 4C 02 00 30 30")).empty());
  printer.printer.end_stream();
  // The listing still shows the answer that would have gone out, here 12 for the first request.
  EXPECT_NE(printer.sink.lines[0].find("-> 12 (silent: not sent)"), std::string::npos) << printer.sink.lines[0];
}

}  // namespace
}  // namespace zolt::vprinter::test
