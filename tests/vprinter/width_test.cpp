// Pictures and symbols wider than the print area: reported with how much is lost, each at its
// offset; what fits says nothing. Bar codes and PDF417 symbols are measured by the renderer.
#include <gtest/gtest.h>

#include "recording.h"
#include "render/symbol_width.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

bytes command_with(const std::string &head, size_t count, uint8_t fill) {
  bytes out = hex(head);
  out.insert(out.end(), count, fill);
  return out;
}

bytes qr_of(size_t length, uint8_t module_size) {
  bytes out = {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, module_size};
  const size_t count = length + 3;
  const bytes store = {0x1D, 0x28, 0x6B, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0x31, 0x50, 0x30};
  out.insert(out.end(), store.begin(), store.end());
  out.insert(out.end(), length, 'a');
  const bytes print = hex("1D 28 6B 03 00 31 51 30");
  out.insert(out.end(), print.begin(), print.end());
  return out;
}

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
         bytes b = hex("1D 57 00 01");  // print area 256 dots
         const bytes image = command_with("1D 76 30 00 30 00 01 00", 48, 0xFF);
         b.insert(b.end(), image.begin(), image.end());
         return b;
       }(),
       "000004: would print, but wrong: the raster image is 384 dots wide, 128 more than the print area's 256: they are cut off"},
      {"QR version 5 at 16 dots", qr_of(100, 16),
       "000116: would print, but wrong: the QR code is 592 dots wide, 16 more than the print area's 576: it does not print"},
      {"QR version 5 at 15 dots", qr_of(100, 15), ""},
      {"CODE128 at module width 6", hex("1D 77 06 1D 6B 49 12 7B 42 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"),
       "000003: would print, but wrong: the bar code is 1266 dots wide, 690 more than the print area's 576: it does not print"},
      {"CODE128 at module width 2", hex("1D 77 02 1D 6B 49 06 7B 42 41 42 43 44"), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    vp::printer_setup setup = setup_of("K1001-A");
    setup.symbol_width = zolt::render::symbol_width;
    test_printer printer(setup);
    printer.run(c.stream);
    if (c.problem.empty()) {
      EXPECT_TRUE(printer.sink.problems.empty()) << printer.sink.problems.front();
    } else {
      ASSERT_EQ(printer.sink.problems.size(), 1u);
      EXPECT_EQ(printer.sink.problems[0], c.problem);
    }
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
