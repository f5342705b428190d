// Every form of the 24-bit row packer that this processor runs gives the plain form's bytes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/dot_kernels.h"
#include "support/bytes.h"

namespace {

// Compares each available row packer with the first table entry, then pins them all to known
// bytes. zolt::row_packers supplies the table and its count; the first test takes entry 0 as the
// reference, and the second checks the threshold and bit order, which such a comparison can't
// establish.
TEST(DotKernels, EveryFormMatchesThePlainOne) {
  int32_t count = 0;
  const zolt::row_packer_entry *packers = zolt::row_packers(&count);
  ASSERT_GE(count, 1);
  ASSERT_STREQ(packers[0].name, "plain");
  std::mt19937 random(11);
  // Pixels around the threshold (sums 381 to 386) and anything at all.
  std::vector<uint8_t> pixels(3 * 200);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    if (random() % 2 == 0) {
      const auto sum = static_cast<uint32_t>(381 + random() % 6);
      pixels[i] = static_cast<uint8_t>(sum / 3);
      pixels[i + 1] = static_cast<uint8_t>(sum / 3);
      pixels[i + 2] = static_cast<uint8_t>(sum - 2 * (sum / 3));
    } else {
      for (int k = 0; k < 3; ++k) pixels[i + k] = static_cast<uint8_t>(random());
    }
  }
  for (int32_t width = 0; width <= 200; ++width) {
    // One byte more than the packed row needs, prefilled with 0xEE, exposes a form that writes
    // further than the plain one: width 9 packs into 2 bytes and gets 3.
    std::vector<uint8_t> expected((width + 7) / 8 + 1, 0xEE);
    packers[0].pack(pixels.data(), width, expected.data());
    for (int32_t k = 1; k < count; ++k) {
      if (!packers[k].available) continue;
      std::vector<uint8_t> actual((width + 7) / 8 + 1, 0xEE);
      packers[k].pack(pixels.data(), width, actual.data());
      EXPECT_EQ(zolt::test::to_hex(actual), zolt::test::to_hex(expected)) << packers[k].name << " width " << width;
    }
  }
}

TEST(DotKernels, PlainFormFollowsTheDarknessRule) {
  int32_t count = 0;
  const zolt::row_packer_entry *packers = zolt::row_packers(&count);
  // Sums 383 (dark) and 384 (paper) in every bit position.
  std::vector<uint8_t> pixels;
  for (int x = 0; x < 16; ++x) {
    const bool dark = (x % 3) == 0;
    pixels.insert(pixels.end(), {0x7F, 0x80, static_cast<uint8_t>(dark ? 0x80 : 0x81)});
  }
  for (int32_t k = 0; k < count; ++k) {
    if (!packers[k].available) continue;
    uint8_t out[2] = {};
    packers[k].pack(pixels.data(), 16, out);
    // Dark x = 0, 3, 6 fill the first byte from its top bit, 1001 0010 = 0x92; x = 9, 12, 15 give
    // 0100 1001 = 0x49.
    EXPECT_EQ(zolt::test::to_hex(out, 2), "92 49") << packers[k].name;
  }
}

}  // namespace
