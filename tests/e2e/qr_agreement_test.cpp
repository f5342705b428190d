// The size the virtual printer answers to a QR size request is the size the renderer draws: the
// two-QR layout places its symbols by that answer.
#include <gtest/gtest.h>

#include <string>

#include "render/symbols.h"
#include "vprinter/qr_symbol.h"

namespace {

TEST(QrAgreement, AnsweredAndDrawnSizesAgree) {
  std::string long_text;
  for (int i = 0; long_text.size() < 2000; ++i) long_text += "line " + std::to_string(i) + ";";
  long_text.resize(2000);
  const std::string cases[] = {"https://zolt.example/menu", "https://zolt.example/feedback", "0123456789012345678901",
                               "HELLO WORLD 42", "Mixed: 12345 ABC abc", std::string(300, 'x'), long_text};
  for (const auto &data : cases)
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE(data.substr(0, 30) + " level " + std::to_string(level));
      const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t *>(data.data()), data.size());
      const auto answered = zolt::vprinter::build_qr(bytes, level);
      const auto drawn = zolt::render::encode_qr(bytes, level);
      // Data too long for the level is refused by both (modules 0).
      EXPECT_EQ(answered.modules, drawn.ok() ? drawn.matrix.columns : 0) << drawn.error;
    }
}

}  // namespace
