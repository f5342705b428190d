// Bar codes, QR codes and PDF417 printed through the library over TCP to the virtual printer,
// rendered, and read back by zbar and ZXing: the data must come back exactly.
#include <gtest/gtest.h>

#include <string>

#include "decoders.h"
#include "printer/printer.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::render::canvas;

// Adds nothing to its base; it only gives the tests below a suite name of their own. Each test
// prints all its symbols first and calls printed() once at the end.
class PrintedSymbols : public zolt::test::printing_to_virtual_printer {};

TEST_F(PrintedSymbols, EveryBarCodeTypeReadsBackExactly) {
  struct one_d {
    int32_t type;
    std::string data;
    std::string symbology;
    std::string read;
  };
  // `data` goes to the library and `read` is what the decoder must return, so the two differ where
  // a check digit is added: for 01234567890 the sum is 3 x (0+2+4+6+8+0) + (1+3+5+7+9) = 85, which
  // gives 5. In CODE128 the {B and {C marks choose the code set and are not part of the text read
  // back. The refused entry must stay last, because the loop below pairs receipt i with case i and
  // stops one short.
  const one_d cases[] = {
      {0, "01234567890", "UPC-A", "012345678905"},
      {65, "03600029145", "UPC-A", "036000291452"},
      {1, "0123456", "UPC-E", "01234565"},
      {66, "01234565", "UPC-E", "01234565"},
      {2, "490123456789", "EAN-13", "4901234567894"},
      {67, "5012345678900", "EAN-13", "5012345678900"},
      {3, "9638507", "EAN-8", "96385074"},
      {68, "96385074", "EAN-8", "96385074"},
      {4, "ZOLT-42", "CODE-39", "ZOLT-42"},
      {69, "A1 B2.$", "CODE-39", "A1 B2.$"},
      {5, "0123456789", "I2/5", "0123456789"},
      {70, "123456", "I2/5", "123456"},
      {6, "A12345B", "Codabar", "A12345B"},
      {71, "C3.14-15D", "Codabar", "C3.14-15D"},
      {72, "Receipt 93", "CODE-93", "Receipt 93"},
      {73, "{BInvoice-{C20240917", "CODE-128", "Invoice-20240917"},
      {73, "{C0123456789", "CODE-128", "0123456789"},
      {73, "{Aabc", "CODE-128", ""},  // set A holds no lower case: refused, nothing printed
  };
  for (const auto &c : cases) {
    // PRT_OK is expected for the refused "{Aabc" too: the call succeeds and the refusal shows only
    // as a receipt that is not there.
    ASSERT_EQ(PrtPrintBarCodeA(handle, c.type, c.data.c_str(), 2, 80, 1, 2), PRT_OK) << c.data;
    // The cut closes the receipt, so every symbol gets a picture to itself.
    ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  }
  const auto receipts = printed();
  // The refused CODE128 leaves nothing between its two cuts, so it has no picture of its own.
  ASSERT_EQ(receipts.size(), std::size(cases) - 1);
  for (size_t i = 0; i + 1 < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].symbology + " type " + std::to_string(cases[i].type) + " " + cases[i].data);
    const auto found = zolt::test::zbar_decode(receipts[i].picture);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].symbology, cases[i].symbology);
    EXPECT_EQ(found[0].data, cases[i].read);
  }
}

TEST_F(PrintedSymbols, QrCodesOfEveryLevelAndModuleSizeReadBack) {
  const std::string data = "zolt QR check: 0123456789 ABCDEFGHIJ abcdefghij";
  for (uint32_t model : {49u, 50u})
    for (uint32_t level = 48; level <= 51; ++level)
      for (uint32_t size = 1; size <= 8; ++size) {
        ASSERT_EQ(zolt::printer_call(handle, zolt_helper_add_qr_code, model, size, level, 1u,
                                     reinterpret_cast<const uint8_t *>(data.data()),
                                     static_cast<uint32_t>(data.size())),
                  PRT_OK);
        ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
      }
  const auto receipts = printed();
  // One receipt for each of the 2 models, 4 levels and 8 sizes, 64 in all.
  ASSERT_EQ(receipts.size(), 2u * 4u * 8u);
  for (size_t i = 0; i < receipts.size(); ++i) {
    // Recovers the loop values from the receipt's index, with size changing fastest. Receipt 42 is
    // size 42 % 8 + 1 = 3, level 42 / 8 % 4 = 1 and, being past 31, model 2. Reordering the loops
    // above would make these labels wrong.
    const int size = static_cast<int>(i % 8) + 1;
    SCOPED_TRACE("model " + std::to_string(i < 32 ? 1 : 2) + " level " + std::to_string(i / 8 % 4) + " size " +
                 std::to_string(size));
    // At one dot per module a plain decoder does not resolve the modules; it reads the same dots
    // enlarged four times.
    const auto found = zolt::test::zbar_decode(receipts[i].picture, size == 1 ? 4 : 1, 40,
                                              zolt::test::zbar_reads::qr_only);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, data);
  }
}

TEST_F(PrintedSymbols, LongQrPayloadAndPdf417ReadBack) {
  std::string long_data;
  // The running number makes each piece different, so a lost or repeated stretch cannot go
  // unnoticed. The loop overshoots and the resize cuts the text to exactly 2000 bytes.
  for (int i = 0; long_data.size() < 2000; ++i) long_data += "line " + std::to_string(i) + " of the payload; ";
  long_data.resize(2000);
  ASSERT_EQ(PrtPrintSymbolA(handle, 103, long_data.c_str(), 48, 3, 0, 1), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const std::string pdf_data = "PDF417 through the library: receipt 0042, total 17.30";
  for (uint32_t level : {48u, 50u, 53u}) {
    ASSERT_EQ(PrtPrintSymbolA(handle, 101, pdf_data.c_str(), level, 3, 3, 1), PRT_OK);
    ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  }
  const auto receipts = printed();
  // The QR code comes first, then one PDF417 for each of the three levels, which is why the last
  // loop starts at 1.
  ASSERT_EQ(receipts.size(), 4u);
  const auto qr = zolt::test::zbar_decode(receipts[0].picture, 1, 40, zolt::test::zbar_reads::qr_only);
  ASSERT_EQ(qr.size(), 1u);
  EXPECT_EQ(qr[0].data, long_data);
  for (size_t i = 1; i < receipts.size(); ++i) {
    const auto pdf = zolt::test::zxing_decode_pdf417(receipts[i].picture);
    ASSERT_EQ(pdf.size(), 1u) << "receipt " << i;
    EXPECT_EQ(pdf[0].data, pdf_data);
  }
}

}  // namespace
