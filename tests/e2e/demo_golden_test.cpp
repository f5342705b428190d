// The demo receipt, printed through the library to the virtual printer, must match its golden
// picture dot for dot. After an intended change of the receipt or the renderer, regenerate the
// golden picture on purpose: ZOLT_UPDATE_GOLDEN=1 ctest -R DemoReceipt (see golden/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "decoders.h"
#include "demo_receipt.h"
#include "render/png_file.h"
#include "support/bmp_writer.h"
#include "support/vprinter/served_printer.h"

namespace {

using zolt::render::canvas;

const std::string golden_path = std::string(ZOLT_SOURCE_DIR) + "/tests/e2e/golden/demo-receipt.png";

// Prints the demo receipt on a fresh virtual printer and returns its picture, with the printer's
// complaints in problems. The checks are EXPECT because the fatal ASSERT forms work only in
// functions returning void. A failure therefore does not stop the function, and the caller must be
// ready for an empty canvas.
canvas print_demo(std::vector<std::string> &problems) {
  zolt::test::served_printer printer;
  zolt::test::temp_dir files;
  std::string logo, nv_logo;
  EXPECT_TRUE(zolt::demo::write_logos(files.path().string(), logo, nv_logo));
  PRT_HANDLE handle = nullptr;
  EXPECT_EQ(PrtPrinterCreatorA(&handle, "K1001-A"), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(handle, printer.description().c_str()), PRT_OK);
  const zolt::demo::demo_result result = zolt::demo::print_demo_receipt(handle, logo, nv_logo);
  EXPECT_EQ(result.code, PRT_OK) << result.failed_call;
  EXPECT_EQ(result.status, 0u);
  // The port is closed before the wait for the finished stream, and problems and receipts are read
  // only after that wait.
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  EXPECT_TRUE(printer.wait_for_streams(1));
  problems = printer.problems();
  const auto receipts = printer.receipts();
  EXPECT_EQ(receipts.size(), 1u);
  // Calling front on an empty vector is undefined, so a missing receipt becomes an empty canvas.
  return receipts.empty() ? canvas() : receipts.front().picture;
}

TEST(DemoReceipt, MatchesTheGoldenPictureDotForDot) {
  std::vector<std::string> problems;
  const canvas printed = print_demo(problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Stops here on an empty picture, which also keeps an update run from overwriting the golden
  // picture with nothing.
  ASSERT_FALSE(printed.empty());
  // Only the exact value 1 updates; with any other value the comparison runs as usual.
  if (const char *update = std::getenv("ZOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::string error;
    ASSERT_TRUE(zolt::render::write_png(golden_path, printed, &error)) << error;
    // Leaves the test as skipped, so that an update run does not count as a passed comparison.
    GTEST_SKIP() << "golden picture written to " << golden_path;
  }
  canvas golden;
  std::string error;
  ASSERT_TRUE(zolt::render::read_png(golden_path, golden, &error)) << error;
  if (printed == golden) return;
  // Keep what was printed beside the build for a look at the difference.
  const std::string actual = std::string(ZOLT_TEST_BINARY_DIR) + "/demo-receipt-actual.png";
  zolt::render::write_png(actual, printed);
  int differing = 0, first_row = -1;
  // The scan covers the larger width and height of the two, so rows or columns that only one
  // picture has are visited too. Rows form the outer loop, which makes the first difference found
  // the topmost one.
  for (int y = 0; y < std::max(printed.height(), golden.height()); ++y)
    for (int x = 0; x < std::max(printed.width(), golden.width()); ++x)
      if (printed.dot(x, y) != golden.dot(x, y)) {
        ++differing;
        if (first_row < 0) first_row = y;
      }
  ADD_FAILURE() << "printed " << printed.width() << " x " << printed.height() << ", golden " << golden.width()
                << " x " << golden.height() << "; " << differing << " dots differ, the first in row " << first_row
                << "; printed picture: " << actual;
}

TEST(DemoReceipt, ItsSymbolsReadBack) {
  std::vector<std::string> problems;
  const canvas printed = print_demo(problems);
  std::vector<std::string> read;
  for (const auto &symbol : zolt::test::zbar_decode(printed)) read.push_back(symbol.symbology + " " + symbol.data);
  // Sorting makes the comparison independent of the order in which the decoder finds the symbols;
  // the expected list is written in sorted order.
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, (std::vector<std::string>{"CODE-128 R-0042-20261222", "EAN-13 5012345678900",
                                            "QR-Code https://zolt.example/feedback", "QR-Code https://zolt.example/menu",
                                            "QR-Code https://zolt.example/r/0042"}));
  const auto pdf = zolt::test::zxing_decode_pdf417(printed);
  // The count must be fatal, since the next line reads the first element.
  ASSERT_EQ(pdf.size(), 1u);
  EXPECT_EQ(pdf[0].data, "ZOLT CAFE|0042|2026-12-22T09:41|16.65|CARD");
}

}  // namespace
