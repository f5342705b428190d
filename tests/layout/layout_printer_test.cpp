// The layout printed over TCP to the virtual printer: it understands every byte, and its picture
// shows the lines where the layout put them, none wider than the paper.
#if defined(ZOLT_LAYOUT_VPRINTER)
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

constexpr uint32_t rest = ZOLT_WIDTH_REST, cols = ZOLT_WIDTH_COLUMNS;

// The printer feeds 30 dots a line (its default spacing); the receipt ends with the cut's mark.
constexpr int line_pitch = 30;

struct ink {
  std::vector<bool> lines;  // per line pitch from the top: anything printed in it
  int rightmost = -1;       // the rightmost printed dot of those lines
};

ink ink_of(const zolt::render::canvas &picture, int line_count) {
  ink result;
  result.lines.assign(static_cast<size_t>(line_count), false);
  for (int y = 0; y < line_count * line_pitch && y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!picture.dot(x, y)) continue;
      result.lines[static_cast<size_t>(y / line_pitch)] = true;
      result.rightmost = std::max(result.rightmost, x);
    }
  }
  return result;
}

// Prints through a fresh handle of `model` to a fresh virtual printer, cuts, and hands back the one
// receipt; the printer must have understood every byte.
template <class Print>
zolt::render::receipt_picture print_one(const char *model, Print &&print) {
  zolt::test::served_printer printer({.model = model});
  PRT_HANDLE handle = nullptr;
  EXPECT_EQ(PrtPrinterCreatorA(&handle, model), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(handle, printer.description().c_str()), PRT_OK);
  print(handle);
  EXPECT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  EXPECT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  const auto receipts = printer.receipts();
  EXPECT_EQ(receipts.size(), 1u);
  return receipts.empty() ? zolt::render::receipt_picture{} : receipts[0];
}

TEST(LayoutOnThePrinter, LinesSitWhereTheLayoutPutThem) {
  struct paper {
    const char *model;
    int dots;
  };
  const std::vector<zolt_layout_cell> row = {
      {"Sourdough toast with salted butter, apricot jam and a pot of English tea", rest, 0, 0, 0, 0, 0},
      {"鸡丁", cols, 5, 1, 0, 0, 0},
      {"12.50", cols, 6, 2, TEXT_STYLE_BOLD, 0, 0}};
  for (const paper p : {paper{"K1011-A", 384}, paper{"K1001-A", 576}, paper{"K1191-A", 1680}}) {
    for (uint32_t font : {0u, 1u}) {
      for (uint32_t width : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << p.model << " font " << font << " width " << width);
        std::vector<zolt_layout_cell> cells = row;
        for (zolt_layout_cell &c : cells) {
          c.size = (width - 1) << 4;
          if (font == 1) c.style |= TEXT_STYLE_FONT_B;
          if (c.width_kind == cols) c.width *= width;
        }
        zolt_layout_options options{};
        options.font = font;
        const auto receipt = print_one(p.model, [&](PRT_HANDLE handle) {
          EXPECT_EQ(zolt_printer_print_columns(handle, cells.data(), 3, &options), PRT_OK);
        });
        const ink printed = ink_of(receipt.picture, static_cast<int>(options.lines));
        EXPECT_EQ(printed.lines, std::vector<bool>(options.lines, true));
        if (p.dots < 1680) {
          EXPECT_GE(options.lines, 2u);  // the name wraps
        }
        // The right-aligned price ends in the last character cell of the line, not beyond it.
        const int column = (font == 1 ? 9 : 12) * static_cast<int>(width);
        const int line = p.dots / (font == 1 ? 9 : 12) * (font == 1 ? 9 : 12);
        EXPECT_LT(printed.rightmost, line);
        EXPECT_GE(printed.rightmost, line - column);
      }
    }
  }
}

TEST(LayoutOnThePrinter, RulesAndLeadersAreUnderstood) {
  const auto receipt = print_one("K1011-A", [](PRT_HANDLE handle) {
    EXPECT_EQ(PrtPrintRule(handle, 0, 0, 0), PRT_OK);
    EXPECT_EQ(PrtPrintLeftRight(handle, "TOTAL", "16.65", '.', TEXT_STYLE_BOLD, 0), PRT_OK);
    const char *keys[] = {"Table", "Server"};
    const char *values[] = {"12", "Ана"};
    EXPECT_EQ(PrtPrintKeyValues(handle, keys, values, 2), PRT_OK);
    const zolt_layout_cell cells[] = {{"Цена", rest, 0, 0, 0, 0, 0}, {"价格", cols, 8, 2, 0, 0, 0}};
    EXPECT_EQ(PrtPrintColumns(handle, cells, 2, 0), PRT_OK);
  });
  const ink printed = ink_of(receipt.picture, 5);
  EXPECT_EQ(printed.lines, std::vector<bool>(5, true));
  EXPECT_LT(printed.rightmost, 384);
  EXPECT_GE(printed.rightmost, 384 - 24);
}

}  // namespace
#endif
