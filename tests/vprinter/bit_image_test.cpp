// ESC * bit images drawn: every density puts each dot where the printer does, and bands printed
// one under the other at a line spacing of 24 dots join without a gap.
#include <gtest/gtest.h>

#include "drawing.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;

// The receipt the stream prints (the stream's last).
zolt::render::canvas printed(const bytes &stream) {
  printed_stream out = print_stream(stream);
  EXPECT_TRUE(out.record.problems.empty()) << out.record.problems.front();
  return out.picture;
}

// A column pattern with every byte different: bit (x, y) set when (x * 7 + y * 3) % 5 < 2.
bool bit(int x, int y) { return (x * 7 + y * 3) % 5 < 2; }

TEST(VprinterBitImage, EveryDensityPutsEachDotWhereThePrinterDoes) {
  const struct {
    uint8_t mode;
    int dots, scale_x, scale_y;
  } cases[] = {{0, 8, 2, 3}, {1, 8, 1, 3}, {32, 24, 2, 1}, {33, 24, 1, 1}};
  const int columns = 40;
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    bytes stream = {0x1B, 0x33, 24, 0x1B, 0x2A, c.mode, columns, 0};
    for (int x = 0; x < columns; ++x)
      for (int byte = 0; byte < c.dots / 8; ++byte) {
        uint8_t b = 0;
        for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>(b | (bit(x, byte * 8 + i) ? 0x80 >> i : 0));
        stream.push_back(b);
      }
    stream.push_back(0x0A);
    const zolt::render::canvas picture = printed(stream);
    ASSERT_EQ(picture.height(), 24);
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 576; ++x) {
        const bool expected = x < columns * c.scale_x && bit(x / c.scale_x, y / c.scale_y);
        wrong += picture.dot(x, y) != expected ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(VprinterBitImage, BandsAtA24DotLineSpacingJoin) {
  bytes stream = {0x1B, 0x61, 0x01, 0x1B, 0x33, 24};  // centred
  for (int band = 0; band < 3; ++band) {
    const bytes head = {0x1B, 0x2A, 33, 100, 0};
    stream.insert(stream.end(), head.begin(), head.end());
    stream.insert(stream.end(), 300, 0xFF);  // 100 columns of 24 dots, all black
    stream.push_back(0x0A);
  }
  const zolt::render::canvas picture = printed(stream);
  ASSERT_EQ(picture.height(), 72);
  for (int y = 0; y < 72; ++y) {
    ASSERT_TRUE(picture.dot(238, y)) << y;  // (576 - 100) / 2 = 238
    ASSERT_TRUE(picture.dot(337, y)) << y;
    ASSERT_FALSE(picture.dot(237, y)) << y;
    ASSERT_FALSE(picture.dot(338, y)) << y;
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
