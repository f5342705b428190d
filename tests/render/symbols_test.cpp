// Symbols drawn at the printer's module sizes must read back, with the exact data, through
// decoders that know nothing of this code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decoders.h"
#include "render/png_file.h"
#include "render/receipt_layout.h"
#include "render/symbol_pictures.h"
#include "render/symbols.h"

namespace {

using namespace zolt::render;
using zolt::test::zbar_decode;
using zolt::test::zxing_decode_pdf417;

// The span borrows the string's bytes and owns nothing. A literal argument makes a temporary
// string that lasts to the end of the full expression, so the result can be passed straight to a
// call but must not be kept in a variable.
std::span<const uint8_t> bytes_of(const std::string &text) {
  return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

// Data and expected differ where the encoder completes or interprets the input. The eleven digits
// 01234567890 gain the check digit 5: three times 20 for the odd places plus 25 for the even ones
// is 85, and 5 more reaches a multiple of ten.
struct one_d_case {
  int type;
  std::string data;
  std::string symbology;  // as zbar names it
  std::string expected;   // what zbar reads
};

TEST(RenderedBarCodes, EveryTypeReadsBack) {
  // UPC-A and EAN-13 each appear under two type numbers, once without and once with the check
  // digit, and both must read the same. In the CODE-128 row the three bytes after {C are numbers,
  // not characters: 0x0C, 0x22 and 0x38 are 12, 34 and 56, which read as 123456.
  const one_d_case cases[] = {
      {0, "01234567890", "UPC-A", "012345678905"},
      {65, "012345678905", "UPC-A", "012345678905"},
      {1, "0123456", "UPC-E", "01234565"},
      {2, "490123456789", "EAN-13", "4901234567894"},
      {67, "4901234567894", "EAN-13", "4901234567894"},
      {3, "1234567", "EAN-8", "12345670"},
      {4, "ABC-123", "CODE-39", "ABC-123"},
      {5, "12345678", "I2/5", "12345678"},
      {6, "A40156B", "Codabar", "A40156B"},
      {72, "CODE93 TEST", "CODE-93", "CODE93 TEST"},
      {73, "{BNo.{C\x0c\x22\x38", "CODE-128", "No.123456"},
  };
  glyph_source glyphs;
  receipt_layout layout(glyphs, 576);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.symbology + " " + c.data);
    const encoded_symbol symbol = encode_bar_code(c.type, bytes_of(c.data));
    ASSERT_TRUE(symbol.ok()) << symbol.error;
    // The text under the bars is drawn through the layout, so the decoder gets the picture as it
    // would be printed, with characters beside the bars, and must still find just one symbol.
    const canvas picture = bar_code_picture(symbol, 2, 80, 2, layout);
    const auto found = zbar_decode(picture);
    // This has to be an assertion that stops the test, because the next lines index found[0],
    // which does not exist when nothing was read.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].symbology, c.symbology);
    EXPECT_EQ(found[0].data, c.expected);
  }
}

TEST(RenderedBarCodes, Code128SelectorsBecomeText) {
  std::string error;
  // Selectors vanish, a doubled brace becomes one, and each byte under {C becomes two digits with
  // its leading zero: {A gives 12, {B gives {x, and the bytes 1 and 99 give 0199.
  EXPECT_EQ(code128_text(bytes_of("{A12{B{{x{C\x01\x63"), &error), "12{x0199");
  // Data has to start with a selector. Without one the text is empty and the reason goes into
  // error.
  EXPECT_EQ(code128_text(bytes_of("ABC"), &error), "");
  EXPECT_FALSE(error.empty());
  // 0x64 is 100, one more than two digits can show, so the whole text is refused. Only the text is
  // checked, since error may still hold the message of the call before.
  EXPECT_EQ(code128_text(bytes_of(std::string("{C\x64", 3)), &error), "");
}

TEST(RenderedBarCodes, RefusedDataDrawsNothing) {
  glyph_source glyphs;
  receipt_layout layout(glyphs, 576);
  // EAN-13 takes twelve digits, or thirteen with the check digit, so five are refused.
  const encoded_symbol symbol = encode_bar_code(2, bytes_of("12345"));
  EXPECT_FALSE(symbol.ok());
  // A refused symbol may still be handed to the drawing function, which answers with an empty
  // canvas.
  EXPECT_TRUE(bar_code_picture(symbol, 2, 80, 2, layout).empty());
  EXPECT_FALSE(encode_bar_code(7, bytes_of("1")).ok());
}

TEST(RenderedQrCodes, EveryLevelAndModuleSizeReadsBack) {
  const std::string data = "https://example.test/receipt?id=000123&total=42.50";
  for (int level = 0; level < 4; ++level) {
    const encoded_symbol symbol = encode_qr(bytes_of(data), level);
    ASSERT_TRUE(symbol.ok()) << symbol.error;
    for (int size = 1; size <= 8; ++size) {
      SCOPED_TRACE("level " + std::to_string(level) + " size " + std::to_string(size));
      const canvas picture = qr_picture(symbol, size);
      // The picture is exactly the modules, with no quiet zone of its own: whoever places it has
      // to leave the white border that a reader needs.
      EXPECT_EQ(picture.width(), symbol.matrix.columns * size);
      // One dot per module is below what a camera decoder resolves; it reads the same dots enlarged.
      const auto found = zbar_decode(picture, size == 1 ? 4 : 1, 40, zolt::test::zbar_reads::qr_only);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].symbology, "QR-Code");
      EXPECT_EQ(found[0].data, data);
    }
  }
}

TEST(RenderedQrCodes, LongPayloadReadsBack) {
  std::string data;
  // The last item added may run past 2000 bytes, so the resize below trims the text to exactly
  // that length. The lower-case letters force byte mode, where only the two lowest error
  // correction levels hold this much in one QR code.
  for (int i = 0; data.size() < 2000; ++i) data += "item " + std::to_string(i) + ";";
  data.resize(2000);
  const encoded_symbol symbol = encode_qr(bytes_of(data), 0);
  ASSERT_TRUE(symbol.ok()) << symbol.error;
  const auto found = zbar_decode(qr_picture(symbol, 3), 1, 40, zolt::test::zbar_reads::qr_only);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].data, data);
}

TEST(RenderedPdf417, SettingsShapeTheSymbolAndItReadsBack) {
  const std::string data = "PDF417 receipt 0001: 3 items, total 42.50";
  struct pdf_case {
    int columns, rows, mode, value, module_width, row_height;
    bool truncated;
  };
  const pdf_case cases[] = {
      {0, 0, 49, 1, 3, 3, false}, {4, 0, 48, 50, 2, 4, false}, {0, 10, 48, 52, 3, 3, false},
      {6, 12, 49, 5, 4, 2, false}, {3, 0, 48, 49, 3, 3, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("columns " + std::to_string(c.columns) + " rows " + std::to_string(c.rows));
    const encoded_symbol symbol = encode_pdf417(bytes_of(data), c.columns, c.rows, c.mode, c.value, c.truncated);
    ASSERT_TRUE(symbol.ok()) << symbol.error;
    // A row count of 0 leaves the choice to the encoder, so there is no requested number to
    // compare with.
    if (c.rows) {
      EXPECT_EQ(symbol.matrix.rows, c.rows);
    }
    const canvas picture = pdf417_picture(symbol, c.module_width, c.row_height);
    // The row height counts modules, not dots: 10 rows, 3 modules high at 3 dots each, make 90
    // dots.
    EXPECT_EQ(picture.height(), symbol.matrix.rows * c.row_height * c.module_width);
    const auto found = zxing_decode_pdf417(picture);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, data);
  }
}

}  // namespace

namespace {

TEST(RenderedBarCodes, HriGoesAboveBelowOrBoth) {
  glyph_source glyphs;
  receipt_layout layout(glyphs, 576);
  const encoded_symbol symbol = encode_bar_code(69, bytes_of("HRI"));
  ASSERT_TRUE(symbol.ok());
  // The factor 2 is the module width passed to each drawing call below and has to change with it.
  const int bars = symbol.matrix.columns * 2;
  EXPECT_EQ(bar_code_picture(symbol, 2, 50, 0, layout).height(), 50);
  for (int where : {1, 2, 3}) {
    const canvas picture = bar_code_picture(symbol, 2, 50, where, layout);
    // Each line of HRI adds 24 dots, the height of a font A cell, so 50 dots of bars become 74
    // with one line and 98 with both.
    EXPECT_EQ(picture.height(), 50 + (where == 3 ? 48 : 24)) << where;
    EXPECT_EQ(picture.width(), bars);
    // The bars are solid from top to bottom of their band: the band begins below HRI above them.
    const int top = where == 2 ? 0 : 24;
    // The first inked dot in the band's top row marks a bar. If that row were blank, the search
    // would stop at the picture's width rather than run on.
    int dark_column = 0;
    while (dark_column < picture.width() && !picture.dot(dark_column, top)) ++dark_column;
    for (int y = top; y < top + 50; ++y) EXPECT_TRUE(picture.dot(dark_column, y)) << where << " row " << y;
  }
}

TEST(PngFiles, PicturesSurviveAWriteAndARead) {
  // The width of 13 is no multiple of eight, so rows packed eight dots to a byte would end in a
  // partly filled one. The dots in two opposite corners show a lost first or last row or column.
  canvas picture(13, 7);
  picture.set(0, 0);
  picture.set(12, 6);
  picture.fill(3, 2, 5, 3);
  const std::string path = ::testing::TempDir() + "zolt_render_roundtrip.png";
  std::string error;
  ASSERT_TRUE(write_png(path, picture, &error)) << error;
  canvas back;
  ASSERT_TRUE(read_png(path, back, &error)) << error;
  EXPECT_EQ(back, picture);
  // The file has to go before the last read below, which expects a failure because nothing is at
  // that path any more.
  std::remove(path.c_str());
  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", picture, &error));
  EXPECT_NE(error.find("nonexistent-dir"), std::string::npos);
  EXPECT_FALSE(read_png(path, back, &error));
  EXPECT_FALSE(write_png(path, canvas(), &error));
}

}  // namespace

// MaxiCode, GS1 DataBar, Composite and Aztec drawn at the printer's module sizes; ZXing reads back
// what it can: Aztec and MaxiCode (its stacked DataBar forms trip an assertion of the ZXing we have).
TEST(RenderedOtherSymbols, WhatZxingReadsReadsBack) {
  using kind = other_symbol_settings::kind;
  // The linear text is used by the composite row alone, which pairs it with the data. A row with
  // an empty format proves only that something was drawn.
  const struct {
    other_symbol_settings settings;
    const char *data;
    const char *linear;
    const char *format;  // ZXing's, empty: drawn but not read
    const char *read;
    bool pure;
  } cases[] = {
      {{kind::aztec, 0, 3, 0, 0, 23, 0}, "Aztec on a receipt 0042", "", "Aztec", "Aztec on a receipt 0042", false},
      {{kind::aztec, 0, 4, 1, 0, 50, 0}, "compact", "", "Aztec", "compact", false},
      {{kind::maxicode, 0, 2, 4, 0, 0, 0}, "MaxiCode on a receipt", "", "MaxiCode", "MaxiCode on a receipt", true},
      {{kind::databar, 72, 2, 0, 0, 0, 0}, "0950110153000", "", "", "", false},
      {{kind::databar, 76, 2, 0, 0, 0, 0}, "(01)09501101530003(3103)000123", "", "", "", false},
      {{kind::composite, 66, 2, 65, 0, 0, 0}, "(99)1234-abcd", "331234567890", "", "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    // These strings own the bytes that both spans below point into, so they have to live until the
    // drawing call returns.
    const std::string data = c.data, linear = c.linear;
    std::string error;
    const canvas picture =
        draw_other_symbol(c.settings, std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(data.data()), data.size()),
                          std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(linear.data()), linear.size()), &error);
    ASSERT_FALSE(picture.empty()) << error;
    // This comes after the check for an empty picture, so symbols that are not read back must
    // still be drawn.
    if (c.format[0] == '\0') continue;
    const auto read = zolt::test::zxing_decode(picture, c.format, c.pure, 2);
    ASSERT_EQ(read.size(), 1u) << picture.width() << " x " << picture.height();
    if (c.read[0] != '\0') {
      EXPECT_EQ(read[0].data, c.read);
    }
  }
}
