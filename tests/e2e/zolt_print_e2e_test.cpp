// zolt-print run as a program against the virtual printer: what it prints reads back, `status`
// tells each printer state, and a closed port gives -352 by name and description and a failing exit status.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "decoders.h"
#include "program_run.h"
#include "support/bmp_writer.h"
#include "support/vprinter/served_printer.h"

namespace {

using zolt::test::run_result;
using zolt::test::zolt_print;

// Each case starts a printer that already has its conditions, then runs the program once against
// it. The exit status is 0 even for an open cover or missing paper, because the query itself
// worked; the state is told only by the text. That text is compared whole, so an extra line of
// output fails the test as well.
TEST(ZoltPrint, StatusTellsEveryPrinterState) {
  struct state_case {
    zolt::vprinter::conditions conditions;
    std::string shown;
  };
  zolt::vprinter::conditions cover, offline, paper_end, near_end, both;
  cover.cover_open = true;
  offline.offline = true;
  paper_end.paper_end = true;
  near_end.paper_near_end = true;
  both.cover_open = both.paper_end = true;  // the cover is reported first
  const state_case cases[] = {{{}, "ready\n"},          {cover, "cover open\n"},     {offline, "offline\n"},
                              {paper_end, "paper end\n"}, {near_end, "paper near end\n"}, {both, "cover open\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    zolt::test::served_printer printer({.model = "K1001-A", .status = c.conditions});
    const run_result run = zolt_print("--model K1001-A --port " + printer.description() + " status");
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_EQ(run.out, c.shown);
  }
}

TEST(ZoltPrint, AClosedPortFailsWithTheNetworkMessage) {
  // A port bound but not listening: connections to it are refused, and no other test can take it.
  const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(bound, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at 0, so the system picks a free one during bind. getsockname then fills in
  // the number chosen; it needs `length` set to the size of the buffer beforehand, and the port it
  // gives is in network byte order.
  ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr *>(&address), &length), 0);
  const uint16_t port = ntohs(address.sin_port);
  const run_result run = zolt_print("--port socket://127.0.0.1:" + std::to_string(port) + " status");
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.out.find("PRT_ERR_IO_NETWORK (-352): No TCP connection"), std::string::npos) << run.out;
  ::close(bound);
}

// Tells the three exit statuses apart: 1 when the library refuses a value the tool let through, 2
// when the tool itself does not know the command, 0 for the help.
TEST(ZoltPrint, RefusedArgumentsShowTheLibraryMessage) {
  zolt::test::served_printer printer;
  // Type 7 passes the tool's check (a number up to 255) and is refused by the library.
  const run_result run = zolt_print("--port " + printer.description() + " barcode 7 ABC");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.out.find("barcode: PRT_ERR_PARAM (-1): "), std::string::npos) << run.out;
  EXPECT_EQ(zolt_print("frobnicate").exit_status, 2);
  const run_result help = zolt_print("--help");
  EXPECT_EQ(help.exit_status, 0);
  // The line break and two spaces before the name, and the space after it, make the match hold
  // only for a command at the start of its own help line, not for the same word inside a
  // description.
  for (const char *command :
       {"text", "columns", "image", "barcode", "qr", "pdf417", "cut", "feed", "drawer", "status", "version", "raw", "models"})
    EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
}

// Every value is checked before anything is sent: a refused command line leaves the port unopened,
// the message names the option and its range, and the exit status is 2.
TEST(ZoltPrint, ValuesOutOfRangeAreRefusedBeforeAnythingIsSent) {
  struct refusal_case {
    std::string arguments, message;
  };
  // Many entries lie just outside a range, such as 256 where 255 is the most or a height of 0
  // where 1 is the least. The message quotes the value as typed, so -1 has to be taken as the
  // value of --feed and not as another option, and 2.5x2 must not be read as a shorter valid size.
  // This test never creates a.bmp, so the complaint about --mode has to come without the image
  // being read.
  const refusal_case cases[] = {
      {"cut --feed 300", "cut: --feed takes a number from 0 to 255, not '300'"},
      {"cut --feed -1", "cut: --feed takes a number from 0 to 255, not '-1'"},
      {"feed -5", "feed: LINES takes a number from 0 to 255, not '-5'"},
      {"feed 256", "feed: LINES takes a number from 0 to 255, not '256'"},
      {"feed", "feed: missing LINES"},
      {"drawer --pin 2", "drawer: --pin takes a number from 0 to 1, not '2'"},
      {"drawer --on 256", "drawer: --on takes a number from 0 to 255, not '256'"},
      {"drawer --off x", "drawer: --off takes a number from 0 to 255, not 'x'"},
      {"image a.bmp --mode 4", "image: --mode takes a number from 0 to 3, not '4'"},
      {"barcode EAN13 123 --width 9", "barcode: --width takes a number from 1 to 6, not '9'"},
      {"barcode EAN13 123 --height 0", "barcode: --height takes a number from 1 to 255, not '0'"},
      {"barcode EAN14 123", "barcode: TYPE takes UPC-A, UPC-E"},
      {"barcode EAN13 123 --hri under", "barcode: --hri takes none, above, below or both, not 'under'"},
      {"qr x --size 17", "qr: --size takes a number from 1 to 16, not '17'"},
      {"qr x --ec X", "qr: --ec takes L, M, Q or H, not 'X'"},
      {"pdf417 x --ec 9", "pdf417: --ec takes a number from 0 to 8, not '9'"},
      {"pdf417 x --module-width 1", "pdf417: --module-width takes a number from 2 to 8, not '1'"},
      {"text hi --size 2x9", "text: --size takes WxH with 1 to 8 each, e.g. 2x2, not '2x9'"},
      {"text hi --size 2.5x2", "text: --size takes WxH with 1 to 8 each, e.g. 2x2, not '2.5x2'"},
      {"text hi --align middle", "text: --align takes left, centre, center or right, not 'middle'"},
      {"text hi --code-page 70000", "text: --code-page takes a code page with a code table: 437, 850, 852, 858, 866, "
                                     "1252, ..., not '70000'"},
      {"text hi --code-table 6", "text: --code-table takes a code table number (ESC t n): 0, 2, 16, 19, ..., not '6'"},
      {"text hi --tables 0,99", "text: --tables takes code table numbers the printer has, e.g. 0,2,16, not '0,99'"},
      {"models --width 0", "models: --width takes a number from 1 to 1000, not '0'"},
      // A later command's mistake stops the earlier ones too.
      {"text first cut --feed 999", "cut: --feed takes a number from 0 to 255, not '999'"},
  };
  zolt::test::temp_dir files;
  // Stands in for the printer: a file port puts what is sent into this file. All the cases share
  // the path and nothing removes it in between, so once one case has written something the later
  // ones fail too; look at the first failure.
  const std::string capture = files.path().string() + "/sent.bin";
  for (const refusal_case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const run_result run = zolt_print("--port file:" + capture + " " + c.arguments);
    EXPECT_EQ(run.exit_status, 2) << run.out;
    // Only part of the output is matched, which lets an entry give just the beginning of a long
    // message, as the one for EAN14 does.
    EXPECT_NE(run.out.find("zolt-print: " + c.message), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(capture)) << "nothing may be sent";
  }
}

// k1001a differs from K1001-A in case and in the hyphen, and that name must be the first one
// offered; the comma after it requires at least one more. NOPE-NOPE resembles nothing in the
// catalogue, so the message points to the full list instead of suggesting names.
TEST(ZoltPrint, AMisspeltModelNameGetsTheNearestNames) {
  const run_result run = zolt_print("--model k1001a status");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.out.find("no model is named k1001a; the nearest names are K1001-A, "), std::string::npos) << run.out;
  const run_result far = zolt_print("--model NOPE-NOPE status");
  EXPECT_EQ(far.exit_status, 2);
  EXPECT_NE(far.out.find("no model is named NOPE-NOPE (zolt-print models lists them all)"), std::string::npos)
      << far.out;
}

TEST(ZoltPrint, ModelsListsTheCatalogueAndFiltersByPaperWidth) {
  const run_result all = zolt_print("models");
  ASSERT_EQ(all.exit_status, 0) << all.out;
  // rfind with position 0 can match only at the very start, so this checks that the heading comes
  // first.
  EXPECT_EQ(all.out.rfind("MODEL ", 0), 0u) << all.out;
  // The row is matched with its padding, so a change in the column widths or their order has to be
  // made here as well.
  EXPECT_NE(all.out.find("\nK1001-A   ZOLT     Receipt Printer         80 mm   576  receipt page-mode status\n"),
            std::string::npos)
      << all.out;
  EXPECT_NE(all.out.find("\nunknown "), std::string::npos);
  const run_result narrow = zolt_print("models --width 58");
  ASSERT_EQ(narrow.exit_status, 0) << narrow.out;
  EXPECT_NE(narrow.out.find("\nK1011-A "), std::string::npos) << narrow.out;
  EXPECT_EQ(narrow.out.find(" 80 mm "), std::string::npos) << narrow.out;
  // The outer search begins one character past the first hit, so whatever it finds is a second row
  // for the same model.
  EXPECT_EQ(narrow.out.find("K1151-B", narrow.out.find("K1151-B") + 1), std::string::npos) << "a doubled row is shown once";
  // 60 lies within the 1 to 1000 that --width accepts, so this is no usage error with status 2 but
  // a valid question without a result, which gives status 1.
  const run_result none = zolt_print("models --width 60");
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_NE(none.out.find("no model is made for 60 mm paper (the widths are 58, 80, 112, 216)"), std::string::npos)
      << none.out;
}

TEST(ZoltPrint, WhatItPrintsReadsBack) {
  zolt::test::served_printer printer;
  // The pieces join into one command line, so each needs its leading space. All the commands run
  // in order in one call, and the single cut at the end puts their output on one receipt.
  const run_result run = zolt_print("--port " + printer.description() +
                                    " text 'Hello from a script' --bold --align centre"
                                    " barcode CODE128 '{BSCRIPT-{C123456' --hri below"
                                    " qr 'zolt-print QR' --size 5 --ec Q"
                                    " pdf417 'zolt-print PDF417' --module-width 3"
                                    " version cut");
  ASSERT_EQ(run.exit_status, 0) << run.out;
  // The version is the only thing written out; the printing commands stay silent when they
  // succeed.
  EXPECT_EQ(run.out, "1.0.0\n");
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  const auto receipts = printer.receipts();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].cut, zolt::render::cut_kind::full);
  std::vector<std::string> read;
  for (const auto &symbol : zolt::test::zbar_decode(receipts[0].picture)) read.push_back(symbol.data);
  // Sorting makes the comparison independent of the order in which the decoder reports the
  // symbols. Upper case sorts before lower case, so SCRIPT-123456 comes first. The list must hold
  // just these two, as the PDF417 is read separately by the other decoder.
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{"SCRIPT-123456", "zolt-print QR"}));
  const auto pdf = zolt::test::zxing_decode_pdf417(receipts[0].picture);
  ASSERT_EQ(pdf.size(), 1u);
  EXPECT_EQ(pdf[0].data, "zolt-print PDF417");
}

// UTF-8 text goes out in the tables that have it; --code-page forces one; what no table has, or
// bad UTF-8, is said on standard error.
TEST(ZoltPrint, TextTakesUtf8IntoTheCodeTables) {
  zolt::test::temp_dir files;
  const std::string capture = files.path().string() + "/sent.bin";
  struct text_case {
    std::string arguments;
    int exit_status;
    std::string sent;     // after the alignment, style and size commands
    std::string message;  // part of what it says, or empty
  };
  // 1B 74 n selects code table n. For 'Café €' the library picks table 13 hex, where é is 82 and €
  // is D5, while code page 1252 goes out as table 10 hex with E9 and 80. Table 0 forced by hand
  // has neither € nor ж, so both become 3F, a question mark, and the count is 2. The byte 377
  // octal is not valid UTF-8: with --replace-invalid it too becomes 3F and counts as one, without
  // it the command fails.
  const text_case cases[] = {
      {"text 'Café €'", 0, "1C 2E 1B 74 13 43 61 66 82 20 D5 0A", ""},
      {"text 'Café €' --code-page 1252", 0, "1C 2E 1B 74 10 43 61 66 E9 20 80 0A", ""},
      {"text '€ ж' --code-table 0", 0, "1C 2E 1B 74 00 3F 20 3F 0A", "2 characters no code table of the printer has"},
      {"text '价格' --double-byte none", 0, "1C 2E 1B 74 00 3F 3F 0A", "2 characters"},
      {"text \"$(printf 'bad \\377')\" --replace-invalid", 0, "1C 2E 1B 74 00 62 61 64 20 3F 0A", "1 character "},
      {"text \"$(printf 'bad \\377')\"", 1, "", "the text is not valid UTF-8"},
  };
  for (const text_case &c : cases) {
    SCOPED_TRACE(c.arguments);
    // Each case starts without a capture, so bytes left by the one before cannot pass for its own.
    std::filesystem::remove(capture);
    const run_result run = zolt_print("--port file:" + capture + " " + c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
    if (!c.message.empty()) {
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // A case that expects no bytes ends here, because there may be no file to open.
    if (c.sent.empty()) continue;
    std::FILE *file = std::fopen(capture.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    zolt::test::bytes sent(4096);
    sent.resize(std::fread(sent.data(), 1, sent.size(), file));
    std::fclose(file);
    const std::string hex = zolt::test::to_hex(sent);
    // Only the end is compared: the alignment, style and size commands sent ahead of the text are
    // not what this test is about.
    EXPECT_EQ(hex.substr(hex.size() - c.sent.size()), c.sent) << hex;
  }
}

TEST(ZoltPrint, ColumnsLayOutRowsTheVirtualPrinterUnderstands) {
  zolt::test::served_printer printer;
  const run_result run = zolt_print("--port " + printer.description() +
                                    " columns 'Flat white|2|7.00' 'Sourdough toast with butter and jam|1|4.50'"
                                    " '宫保鸡丁|2|76.00' --widths 0.6,0.1,0.3 --align left,right,right"
                                    " columns 'TOTAL|16.65' --widths '*,10' --align left,right --bold --size 2x1 cut");
  ASSERT_EQ(run.exit_status, 0) << run.out;
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  // Four rows give five lines because the 35 characters of the toast row do not fit into 0.6 of
  // the line and wrap onto a second one; the other three rows take one line each.
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "print and feed a line").size(), 5u);
  struct refusal {
    std::string arguments, message;
  };
  // One width for two cells, an unknown alignment, shares that add up to 1.8 of the line, and a
  // single share above the whole line. Each must be refused with its own message; the exact exit
  // status is left open.
  for (const refusal &r : {refusal{"columns 'a|b' --widths 0.6", "--widths gives 1 widths for a row of 2 cells"},
                           refusal{"columns 'a|b' --align left,middle", "--align takes left, centre or right"},
                           refusal{"columns 'a|b' --widths 0.9,0.9", "row 1 does not fit"},
                           refusal{"columns 'a' --widths 1.5", "--widths takes widths separated by commas"}}) {
    SCOPED_TRACE(r.arguments);
    const run_result refused = zolt_print("--port " + printer.description() + " " + r.arguments);
    EXPECT_NE(refused.exit_status, 0);
    EXPECT_NE(refused.out.find(r.message), std::string::npos) << refused.out;
  }
}

TEST(ZoltPrint, ImagesRawBytesAndTheDrawerGoThrough) {
  zolt::test::temp_dir files;
  // A white box 20 dots wide and 10 high with a black frame one dot thick, so a shift, a scaling
  // or an inversion shows up in the dots checked below.
  const std::string image = files.write("box.bmp", zolt::test::bmp_24(20, 10, [](int32_t x, int32_t y) {
    return x == 0 || y == 0 || x == 19 || y == 9 ? zolt::test::black : zolt::test::white;
  }));
  // The first three bytes are the command for right alignment, sent untouched by the tool; the
  // position of the text that follows shows that the printer obeyed them.
  const std::string raw = files.write("raw.bin", zolt::test::bytes{0x1B, 0x61, 0x02, 'R', 'A', 'W', 0x0A});
  zolt::test::served_printer printer;
  // One pixel a dot, at the left edge, thresholded: the frame as the file has it.
  const run_result run = zolt_print("--port " + printer.description() + " image " + image +
                                    " --width 0 --align left --threshold 128 raw " + raw +
                                    " drawer --pin 1 --on 20 --off 40 cut --partial --feed 8");
  ASSERT_EQ(run.exit_status, 0) << run.out;
  ASSERT_TRUE(printer.wait_for_streams(1));
  // The drawer pulse leaves nothing on the paper, so the empty problem list is the only check on
  // it here.
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  const auto receipts = printer.receipts();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].cut, zolt::render::cut_kind::partial);
  const zolt::render::canvas &paper = receipts[0].picture;
  // The frame of the image at the top left, then the raw text at the right edge.
  for (int x = 0; x < 20; ++x) EXPECT_TRUE(paper.dot(x, 0) && paper.dot(x, 9)) << x;
  for (int y = 1; y < 9; ++y) EXPECT_FALSE(paper.dot(10, y)) << y;
  // Three characters of 12 dots make 36, so right-aligned text fills columns 540 to 575. Its 24
  // rows follow the 10 of the image, hence rows 10 to 33. One black dot in that area is enough.
  bool right = false;
  for (int y = 10; y < 34; ++y)
    for (int x = 576 - 36; x < 576; ++x) right = right || paper.dot(x, y);
  EXPECT_TRUE(right);
  // none.bmp is never written. The command line itself is in order, so the failure comes from
  // opening the file and gives status 1, not the 2 of a refused argument.
  const run_result missing = zolt_print("--port " + printer.description() + " image " + files.path().string() +
                                        "/none.bmp");
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_NE(missing.out.find("image: PRT_ERR_IMAGE_OPEN (-20): The image file cannot be opened"), std::string::npos)
      << missing.out;
}

}  // namespace
