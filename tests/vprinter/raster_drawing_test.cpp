// GS v 0 raster images drawn: every dot where the printer puts it in each scale mode, and what lies
// beyond the paper's edge (also an edge inside a byte) left out.
#include <gtest/gtest.h>

#include "drawing.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;

bool bit(int x, int y) { return (x * 5 + y * 11) % 7 < 3; }

TEST(VprinterRasterDrawing, EveryDotInEveryScaleUpToThePapersEdge) {
  const struct {
    const char *what;
    uint8_t mode;
    int width_bytes, height, scale_x, scale_y, paper;
  } cases[] = {
      {"normal", 0, 10, 12, 1, 1, 576},   {"double width", 1, 10, 12, 2, 1, 576},
      {"double height", 2, 10, 12, 1, 2, 576}, {"quadruple", 3, 10, 12, 2, 2, 576},
      {"wider than the paper", 0, 80, 5, 1, 1, 576}, {"paper edge inside a byte", 0, 60, 5, 1, 1, 380},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    bytes stream = {0x1B, 0x40, 0x1D, 0x76, 0x30, c.mode, static_cast<uint8_t>(c.width_bytes), 0,
                    static_cast<uint8_t>(c.height), 0};
    for (int y = 0; y < c.height; ++y)
      for (int byte = 0; byte < c.width_bytes; ++byte) {
        uint8_t b = 0;
        for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>(b | (bit(byte * 8 + i, y) ? 0x80 >> i : 0));
        stream.push_back(b);
      }
    stream.insert(stream.end(), {0x1D, 0x56, 0x00});
    vp::printer_setup setup = setup_of("K1001-A");
    setup.paper_width = c.paper;
    const printed_stream out = print_stream(stream, setup);
    ASSERT_EQ(out.picture.width(), c.paper);
    ASSERT_GE(out.picture.height(), c.height * c.scale_y);
    const int drawn = c.width_bytes * 8 * c.scale_x;
    int wrong = 0;
    for (int y = 0; y < c.height * c.scale_y; ++y)
      for (int x = 0; x < c.paper; ++x) {
        const bool expected = x < drawn && bit(x / c.scale_x, y / c.scale_y);
        wrong += out.picture.dot(x, y) != expected ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0);
    // Nothing beyond the edge: the picture's rows hold no dots past the paper's width.
    const size_t last = out.picture.stride() - 1;
    const int used = c.paper - static_cast<int>(last) * 8;
    for (int y = 0; y < out.picture.height(); ++y)
      ASSERT_EQ(out.picture.row(y)[last] & (0xFF >> used), 0) << "row " << y;
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
