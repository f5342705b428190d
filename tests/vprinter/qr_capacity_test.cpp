// The QR capacities the printer knows a symbol's largest version by (so that it need not build one
// to see that it fits the paper), checked against the encoder that builds the symbols.
#include <gtest/gtest.h>

#include <random>

#include "vprinter/qr_symbol.h"

namespace zolt::vprinter::test {
namespace {

namespace vp = zolt::vprinter;

// The most bytes a version holds at a level: the last size it is chosen for.
size_t byte_capacity(int version, int level) {
  size_t n = 0;
  while (vp::qr_version_for_bytes(n + 1, level) != 0 && vp::qr_version_for_bytes(n + 1, level) <= version) ++n;
  return n;
}

TEST(VprinterQrCapacity, EveryVersionHoldsWhatTheEncoderPutsInIt) {
  for (int level = 0; level < 4; ++level) {
    for (int version = 1; version <= 40; ++version) {
      SCOPED_TRACE("level " + std::to_string(level) + " version " + std::to_string(version));
      const size_t most = byte_capacity(version, level);
      ASSERT_GT(most, 0u);
      // Lower-case letters are bytes to the encoder: the fullest symbol of the version, and one more.
      const std::vector<uint8_t> full(most, 'q');
      EXPECT_EQ(vp::build_qr(full, level).version, version);
      const std::vector<uint8_t> over(most + 1, 'q');
      EXPECT_EQ(vp::build_qr(over, level).version, version == 40 ? 0 : version + 1);
    }
  }
}

// Digits, capitals and bytes mixed: the encoder's segments never need a larger version than bytes.
TEST(VprinterQrCapacity, MixedDataNeverNeedsMoreThanItsBytes) {
  std::mt19937 random(7);
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:abcdefgh\xC3\xA9";
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> data(1 + random() % 600);
    size_t at = 0;
    while (at < data.size()) {  // runs of one kind, as receipts' data has them
      const size_t run = 1 + random() % 12;
      const size_t kind = random() % 3;
      for (size_t k = 0; k < run && at < data.size(); ++k, ++at) {
        const size_t from = kind == 0 ? 0 : kind == 1 ? 10 : 36;
        const size_t span = kind == 0 ? 10 : kind == 1 ? 35 : alphabet.size() - 36;
        data[at] = static_cast<uint8_t>(alphabet[from + random() % span]);
      }
    }
    const int level = static_cast<int>(random() % 4);
    const int built = vp::build_qr(data, level).version;
    ASSERT_GT(built, 0);
    EXPECT_LE(built, vp::qr_version_for_bytes(data.size(), level)) << data.size() << " bytes, level " << level;
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
