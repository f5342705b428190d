// The two-QR-code operations end to end against a scripted printer: measuring, fitting, the page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/connected_printer.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "symbols/two_qr_layout.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::connected_printer;
using zolt::test::hex;

// Takes the left side by value and appends to that copy, so the shared constants used in these
// sums stay unchanged.
bytes operator+(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bytes text(const std::string &s) { return bytes(s.begin(), s.end()); }

// 1D 28 6B store of the data, as the size request and the symbol both send it.
bytes qr_store(const std::string &data) {
  // The length byte counts 31 50 30 as well as the data, so "AB" gives 05. The high length byte is
  // fixed at 00, which limits the data to 252 bytes.
  const auto k = static_cast<uint8_t>(data.size() + 3);
  return bytes{0x1D, 0x28, 0x6B, k, 0x00, 0x31, 0x50, 0x30} + text(data);
}
bytes qr_module(uint8_t dots) { return {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, dots}; }
const bytes qr_size_request = hex("1D 28 6B 03 00 31 52 30");

// The order matters to the peer script: the store stands directly before the request, and
// answer_sizes matches on those two together. For "AB" this makes 8 + 10 + 8 = 26 bytes.
bytes size_request(const std::string &data, uint8_t dots) { return qr_module(dots) + qr_store(data) + qr_size_request; }

// The printer's answer: "76" width 1F height 1F, further bytes, 00.
bytes size_reply(int width, int height) {
  // The "2" stands for the further bytes that the parser skips, and the closing 00 ends the reply.
  return text("76" + std::to_string(width) + "\x1F" + std::to_string(height) + "\x1F" + "2") + bytes{0x00};
}

// QR model 1, error correction L, as the layout prints each symbol (no alignment in page mode).
bytes qr_symbol(const std::string &data, uint8_t dots) {
  return hex("1D 28 6B 04 00 31 41 31 00") + qr_module(dots) + hex("1D 28 6B 03 00 31 45 30") + qr_store(data) +
         hex("1D 28 6B 03 00 31 51 30");
}

// Scripts the size reply of each symbol, told apart by its stored data.
void answer_sizes(zolt::test::loopback_peer &peer, const std::string &first, int w1, int h1, const std::string &second,
                  int w2, int h2) {
  // The pattern takes in the size request, because the same store is sent again when the symbol is
  // printed and must not be answered then.
  peer.reply_to(qr_store(first) + qr_size_request, {{size_reply(w1, h1), 0}});
  peer.reply_to(qr_store(second) + qr_size_request, {{size_reply(w2, h2), 0}});
}

TEST(MeasureQrCode, AsksWaitsAndReads) {
  connected_printer k(0x1001);  // vertical unit 0.0625 mm: heights are doubled
  k.peer.reply_to(qr_size_request, {{size_reply(21, 21), 0}});
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t data[] = {'A', 'B'};
  // The printer answers 21 by 21. The height comes back as 42 because the parser doubles it for
  // this model.
  ASSERT_EQ(zolt_printer_measure_qr_code(k.printer, data, 2, 5, &width, &height), PRT_OK);
  EXPECT_EQ(width, 21);
  EXPECT_EQ(height, 42);
  EXPECT_TRUE(zolt::test::same_stream(k.received(26), size_request("AB", 5)));
}

TEST(MeasureQrCode, BadOrMissingReplies) {
  connected_printer k(0x1541);
  // The script answers only once, with a wrong header. The first call below fails on the reply's
  // form, and the second finds no reply at all and times out.
  k.peer.reply_to(qr_size_request, {{text("75" "21\x1F" "21\x1F") + bytes{0}, 0}}, 1);
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t data[] = {'A'};
  EXPECT_EQ(zolt_printer_measure_qr_code(k.printer, data, 1, 5, &width, &height), PRT_ERR_REPLY_FORMAT);
  EXPECT_EQ(zolt_printer_measure_qr_code(k.printer, data, 1, 5, &width, &height), PRT_ERR_IO_READ_TIMEOUT);
  // Module size 0 is refused as a parameter error rather than a timeout, although no reply is
  // scripted any more.
  EXPECT_EQ(zolt_printer_measure_qr_code(k.printer, data, 1, 0, &width, &height), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_measure_qr_code(nullptr, data, 1, 5, &width, &height), PRT_ERR_HANDLE);
}

// The limit and both sizes are read and also overwritten, so each row gives their values before
// and after the call.
struct fit_case {
  const char *name;
  int32_t limit, w1, h1, w2, h2;
  int32_t expected;
  int32_t limit_after, w1_after, h1_after, w2_after, h2_after, scale1, scale2;
};

TEST(FitTwoQrCodes, ScalesToTheTargetHeight) {
  // Each height gets the multiple nearest to the limit, and a chosen height above the limit
  // becomes the new limit for the second symbol. In the first row 168 replaces 160, then 175
  // replaces 168. The search stops at scale 17 and fails if no multiple has passed the limit by
  // then. Scale 0 counts as a success: 50 is more than twice 20, so 0 is nearer than 50. An error
  // does not undo earlier changes, as the scale 17 row shows with its limit of 170.
  const std::vector<fit_case> cases = {
      // 21 x 8 = 168 is nearer 160 than 147; 25 x 7 = 175 is as near 168 as 150 is not: area 175 + 8.
      {"factor 10", 160, 21, 21, 25, 25, PRT_OK, 175, 168, 168, 175, 175, 8, 7},
      {"tie goes up", 15, 10, 10, 10, 10, PRT_OK, 20, 20, 20, 20, 20, 2, 2},
      {"rounded down", 160, 21, 25, 21, 25, PRT_OK, 160, 126, 150, 126, 150, 6, 6},  // 150 is nearer than 175
      {"twice too tall", 20, 45, 50, 10, 10, PRT_OK, 20, 0, 0, 0, 0, 0, 0},
      {"17 still too small", 160, 1, 1, 25, 25, PRT_ERR_PARAM, 160, 1, 1, 0, 0, 0, 0},
      {"scale 17", 165, 10, 10, 10, 10, PRT_ERR_PARAM, 170, 170, 170, 10, 10, 17, 0},  // 17 x 10 is not above 170
      {"zero height", 160, 0, 0, 25, 25, PRT_ERR_PARAM, 160, 0, 0, 0, 0, 0, 0},
      {"beyond 32 bits", INT32_MAX, 1, 1 << 30, 1, 1 << 30, PRT_ERR_PARAM, INT32_MAX, 1, 1 << 30, 1, 1 << 30, 0, 0},
  };
  // Fitting only computes, but it still demands an open port, so the table needs a connected
  // printer.
  connected_printer k(0x1541);
  for (const fit_case &c : cases) {
    SCOPED_TRACE(c.name);
    // The function writes through its pointers, so it gets copies and the row stays intact for the
    // comparison.
    int32_t limit = c.limit, w1 = c.w1, h1 = c.h1, w2 = c.w2, h2 = c.h2, s1 = 0, s2 = 0;
    EXPECT_EQ(zolt_printer_fit_two_qr_codes(k.printer, &limit, &w1, &h1, &w2, &h2, &s1, &s2), c.expected);
    EXPECT_EQ(limit, c.limit_after);
    EXPECT_EQ(std::vector<int32_t>({w1, h1, w2, h2, s1, s2}),
              std::vector<int32_t>({c.w1_after, c.h1_after, c.w2_after, c.h2_after, c.scale1, c.scale2}));
  }
}

TEST(FitTwoQrCodes, ChecksHandleAndPort) {
  // In the order of the parameters: limit, first width and height, second width and height, then
  // the two scales.
  int32_t v[7] = {160, 21, 21, 25, 25, 0, 0};
  EXPECT_EQ(zolt_printer_fit_two_qr_codes(nullptr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), PRT_ERR_HANDLE);
  zolt_printer *closed = zolt_printer_creator(0x1541);
  EXPECT_EQ(zolt_printer_fit_two_qr_codes(closed, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
            PRT_ERR_IO_NOT_OPEN);
  zolt_printer_destroy(closed);
}

TEST(PrintTwoQrCode, MeasuresPlacesAndPrintsBoth) {
  connected_printer k(0x1541);
  answer_sizes(k.peer, "AB", 100, 150, "CDE", 80, 120);
  ASSERT_EQ(zolt_printer_print_two_qr_code(k.printer, "AB", 4, 1, 1, "CDE", 3, 2, 2), PRT_OK);
  // Both symbols are measured before page mode is selected, since the height of the page depends
  // on the replies. The taller symbol sets it: 150 + 8 = 158, or 9E. Vertical placement uses 150
  // without the 8, so the first symbol centres at 0 and the second reaches the far edge at 150 -
  // 120 = 30.
  const bytes expected = size_request("AB", 4) + size_request("CDE", 3) + hex("1B 4C") +
                         hex("1B 57 00 00 00 00 80 01 9E 00") +  // 384 by 150 + 8
                         hex("1B 24 8E 00 1D 24 00 00") + qr_symbol("AB", 4) +     // x 142, y 0
                         hex("1B 24 2F 01 1D 24 1E 00") + qr_symbol("CDE", 3) +    // x 303, y 30
                         hex("0C");
  EXPECT_TRUE(zolt::test::same_stream(k.received(expected.size()), expected));
  // The closing 0C ends page mode, and the helper's own flag has to follow it.
  EXPECT_EQ(k.printer->helper->page_mode, 0);
}

TEST(PrintTwoQrCode, ModelWithoutPageModeStopsAtThePrintArea) {
  connected_printer k(0x1011);
  answer_sizes(k.peer, "AB", 100, 150, "CDE", 80, 120);
  EXPECT_EQ(zolt_printer_print_two_qr_code(k.printer, "AB", 4, 0, 0, "CDE", 3, 0, 0), PRT_ERR_UNSUPPORTED_PRINTER);
  // The stream ends with the page mode command because this model refuses the print area that
  // comes next.
  const bytes expected = size_request("AB", 4) + size_request("CDE", 3) + hex("1B 4C");
  EXPECT_TRUE(zolt::test::same_stream(k.received(expected.size()), expected));
  EXPECT_EQ(k.printer->helper->page_mode, 1) << "nothing already sent is undone";
}

TEST(PrintTwoQrCodeSimple, FitsBothToTheTargetHeight) {
  connected_printer k(0x1541);
  answer_sizes(k.peer, "AB", 21, 21, "CDE", 25, 25);
  // A factor of 10 means a target height of 160. Both symbols are measured with module size 1, so
  // the scales found by fitting, 8 and 7, serve directly as module sizes for printing.
  ASSERT_EQ(zolt_printer_print_two_qr_code_simple(k.printer, 10, "AB", "CDE"), PRT_OK);
  // The widths after scaling are 168 and 175. The first symbol goes to the corner at 1, the second
  // to the far edge at 208, or D0.
  const bytes expected = size_request("AB", 1) + size_request("CDE", 1) + hex("1B 4C") +
                         hex("1B 57 00 00 00 00 80 01 B7 00") +  // 384 by 175 + 8
                         hex("1B 24 01 00 1D 24 01 00") + qr_symbol("AB", 8) +
                         hex("1B 24 D0 00 1D 24 01 00") + qr_symbol("CDE", 7) +  // x 384 - 175 - 1
                         hex("0C");
  EXPECT_TRUE(zolt::test::same_stream(k.received(expected.size()), expected));
}

TEST(PrintTwoQrCodeSimple, ScaleZeroFailsAtPrintAfterPageModeWasSelected) {
  connected_printer k(0x1541);
  answer_sizes(k.peer, "AB", 40, 40, "CDE", 25, 25);  // 40 is more than twice the target of 16
  // 40 is nearer to 0 than to 16 once doubled heights are out of reach, so fitting succeeds with
  // scale 0. The error comes only when 0 is used as a module size, after the page mode and area
  // commands were sent.
  EXPECT_EQ(zolt_printer_print_two_qr_code_simple(k.printer, 1, "AB", "CDE"), PRT_ERR_PARAM);
  const bytes expected = size_request("AB", 1) + size_request("CDE", 1) + hex("1B 4C") +
                         hex("1B 57 00 00 00 00 80 01 18 00");  // 384 by 16 + 8
  EXPECT_TRUE(zolt::test::same_stream(k.received(expected.size()), expected));
  EXPECT_EQ(k.printer->helper->page_mode, 1);
}

TEST(PrintTwoQrCodeSimple, FittingFailureSendsOnlyTheSizeRequests) {
  connected_printer k(0x1541);
  answer_sizes(k.peer, "AB", 1, 1, "CDE", 1, 1);  // 17 modules stay below 160
  EXPECT_EQ(zolt_printer_print_two_qr_code_simple(k.printer, 10, "AB", "CDE"), PRT_ERR_PARAM);
  // A line feed sent after the failure closes the record. Anything the failed call had sent beyond
  // the two size requests would arrive before it.
  const bytes marker = hex("0A");
  ASSERT_EQ(zolt_printer_directio(k.printer, marker.data(), 1, nullptr, 0, nullptr), PRT_OK);
  const bytes expected = size_request("AB", 1) + size_request("CDE", 1) + marker;
  EXPECT_EQ(k.received(expected.size()), expected);
  // Fitting runs before page mode is selected, so a failure there leaves the printer in standard
  // mode.
  EXPECT_EQ(k.printer->helper->page_mode, 0);
}

TEST(PrintTwoQrCode, HandlePortAndData) {
  EXPECT_EQ(zolt_printer_print_two_qr_code(nullptr, "A", 4, 0, 0, "B", 4, 0, 0), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_print_two_qr_code_simple(nullptr, 10, "A", "B"), PRT_ERR_HANDLE);
  zolt_printer *closed = zolt_printer_creator(0x1541);
  EXPECT_EQ(zolt_printer_print_two_qr_code(closed, "A", 4, 0, 0, "B", 4, 0, 0), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_print_two_qr_code_simple(closed, 10, "A", "B"), PRT_ERR_IO_NOT_OPEN);
  zolt_printer_destroy(closed);
  connected_printer k(0x1541);
  // No size reply is scripted here, so measuring would end in a timeout. The parameter error in
  // both calls, even with only the second text null, shows that both texts are checked before the
  // first is measured.
  EXPECT_EQ(zolt_printer_print_two_qr_code(k.printer, nullptr, 4, 0, 0, "B", 4, 0, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_print_two_qr_code_simple(k.printer, 10, "A", nullptr), PRT_ERR_PARAM);
}

}  // namespace
