// The renderer behind the interpreter: raw command streams, laid out as the commands say.
#include <gtest/gtest.h>

#include <string>

#include "render/render_sink.h"
#include "support/bytes.h"
#include "vprinter/interpreter.h"

namespace {

using zolt::render::canvas;

// First and last column and row that hold a dot inside the given rows.
struct box {
  int x0, y0, x1, y1;
  bool operator==(const box &) const = default;
};
box ink(const canvas &c, int from = 0, int to = -1) {
  if (to < 0) to = c.height();
  box b{c.width(), c.height(), -1, -1};
  for (int y = from; y < to; ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.dot(x, y)) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  return b;
}

// Renders one stream for a model whose vertical unit is one dot (K1011-A, 384 dots wide), or
// the given one.
std::vector<zolt::render::receipt_picture> render(const zolt::test::bytes &stream, const std::string &model = "K1011-A") {
  zolt::vprinter::printer_setup setup;
  EXPECT_TRUE(zolt::vprinter::setup_for_model(model, setup));
  zolt::render::render_sink pictures(setup);
  std::vector<zolt::render::receipt_picture> receipts;
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { receipts.push_back(done.receipt); });
  zolt::vprinter::interpreter printer(setup, pictures);
  printer.begin_stream("test");
  printer.feed(stream);
  printer.end_stream();
  EXPECT_EQ(printer.problems(), 0u);
  return receipts;
}

zolt::test::bytes operator+(zolt::test::bytes a, const zolt::test::bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
zolt::test::bytes text(const std::string &t) { return zolt::test::bytes(t.begin(), t.end()); }
using zolt::test::hex;

TEST(RenderSink, PositionsMarginsTabsAndSpacingPlaceTheText) {
  const auto receipts = render(
      hex("1B 24 64 00") + text("I") + hex("0A") +      // ESC $ 100
      hex("1D 4C 28 00 1D 57 C8 00 1B 61 02") + text("I") + hex("0A") +  // margin 40, width 200, right
      hex("1D 4C 00 00 1D 57 80 01 1B 61 00") +                          // back to the whole line
      hex("1B 44 05 00") + hex("09") + text("I") + hex("0A") +           // a tab stop at column 5
      hex("1B 33 50") + text("I") + hex("0A") + text("I") + hex("0A") +  // 80-dot lines
      hex("1B 4A 14") + hex("1D 56 42 10"));                             // feed 20, partial cut after 16
  ASSERT_EQ(receipts.size(), 1u);
  const canvas &paper = receipts[0].picture;
  EXPECT_EQ(receipts[0].cut, zolt::render::cut_kind::partial);
  const box first = ink(paper, 0, 30), second = ink(paper, 30, 60), third = ink(paper, 60, 90);
  EXPECT_GE(first.x0, 100);
  EXPECT_LT(first.x1, 112);
  EXPECT_GE(second.x0, 40 + 200 - 12);
  EXPECT_LT(second.x1, 40 + 200);
  EXPECT_GE(third.x0, 60);
  EXPECT_LT(third.x1, 72);
  // Two 80-dot lines, then 20 dots of feed, 16 before the cut, and the cut's mark.
  EXPECT_EQ(ink(paper, 90, 170).y0, 90 + ink(paper, 170, 250).y0 - 170);
  EXPECT_EQ(paper.height(), 90 + 80 + 80 + 20 + 16 + 9);
}

TEST(RenderSink, PagesPrintAtTheirPositionsAgainAndNotAfterCancel) {
  const auto receipts = render(
      hex("1B 4C 1B 57 00 00 00 00 C8 00 64 00") +  // page mode, area 200 x 100
      hex("1B 24 32 00 1D 24 28 00") + text("I") +  // at x 50, y 40
      hex("1B 0C") +                                // print, stay in page mode
      hex("18") +                                   // cancel: nothing more of it prints
      hex("1B 24 0A 00 1D 24 0A 00") + text("I") + hex("0C"),
      "W1103-A");  // page mode, one dot per vertical unit
  ASSERT_EQ(receipts.size(), 1u);
  const canvas &paper = receipts[0].picture;
  ASSERT_EQ(paper.height(), 200);
  const box first = ink(paper, 0, 100), second = ink(paper, 100, 200);
  EXPECT_GE(first.x0, 50);
  EXPECT_LT(first.x1, 62);
  EXPECT_GE(first.y0, 40);
  EXPECT_LT(first.y1, 64);
  EXPECT_GE(second.x0, 10);
  EXPECT_LT(second.x1, 22);
  EXPECT_GE(second.y0, 110);
  EXPECT_LT(second.y1, 134);
}

TEST(RenderSink, ResetDropsTheUnprintedLineAndEveryCutEndsAPicture) {
  const auto receipts = render(text("lost") + hex("1B 40") + text("kept") + hex("0A 1D 56 00") + text("next") +
                               hex("0A 1D 56 01") + hex("1D 56 00") + text("tail"));
  ASSERT_EQ(receipts.size(), 3u);
  EXPECT_EQ(receipts[0].cut, zolt::render::cut_kind::full);
  EXPECT_EQ(receipts[1].cut, zolt::render::cut_kind::partial);
  EXPECT_EQ(receipts[2].cut, zolt::render::cut_kind::none);
  // "kept" alone: four characters from the left edge, nothing of "lost" after them.
  EXPECT_LT(ink(receipts[0].picture, 0, 24).x1, 48);
}

}  // namespace
