// QR code and PDF417 with every setting at the printer and public levels: exactly the helper's bytes
// reach the port, data with 00 bytes included; a refused symbol sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/io_port.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_symbols.h"

namespace {

using zolt::test::bytes;

// The 00 sits in the middle and the length 3 is passed separately, so a form that treated the data
// as a C string would lose both the 00 and the B.
const uint8_t data_with_nul[] = {'A', 0x00, 'B'};

// One symbol built by the helper and sent by a printer level form.
struct symbol_form {
  const char *name;
  std::function<int32_t(zolt_helper *)> helper;
  std::function<int32_t(zolt_printer *)> printer;
};

// Both lambdas of an entry must pass the same settings, because the test compares their bytes. The
// two QR entries differ from each other in every setting, as do the two PDF417 entries, so a form
// that ignored or swapped an argument would be noticed.
std::vector<symbol_form> forms() {
  return {
      {"zolt_printer_print_qr_code",
       [](zolt_helper *h) { return zolt_helper_add_qr_code(h, 50, 6, 51, 1, data_with_nul, 3); },
       [](zolt_printer *p) { return zolt_printer_print_qr_code(p, 50, 6, 51, 1, data_with_nul, 3); }},
      {"PrtPrintQRCode", [](zolt_helper *h) { return zolt_helper_add_qr_code(h, 49, 3, 48, 2, data_with_nul, 3); },
       [](zolt_printer *p) { return PrtPrintQRCode(p, 49, 3, 48, 2, data_with_nul, 3); }},
      {"zolt_printer_print_pdf417_symbol",
       [](zolt_helper *h) { return zolt_helper_add_pdf417_symbol(h, 4, 0, 3, 4, 49, 20, 1, data_with_nul, 3); },
       [](zolt_printer *p) { return zolt_printer_print_pdf417_symbol(p, 4, 0, 3, 4, 49, 20, 1, data_with_nul, 3); }},
      {"PrtPrintPDF417",
       [](zolt_helper *h) { return zolt_helper_add_pdf417_symbol(h, 0, 3, 2, 2, 48, 50, 0, data_with_nul, 3); },
       [](zolt_printer *p) { return PrtPrintPDF417(p, 0, 3, 2, 2, 48, 50, 0, data_with_nul, 3); }},
  };
}

class SymbolSettingsPrinter : public testing::Test {
 protected:
  void SetUp() override {
    name_ = std::string("symbol-settings-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(zolt_io_memory_reset(name_.c_str()), PRT_OK);
    ASSERT_EQ(PrtPrinterCreatorA(&printer_, "K1001-A"), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer_, ("memory:" + name_).c_str()), PRT_OK);
    // The reference helper is made for the same model as the printer, 0x1001 for K1001-A, since
    // the commands built can depend on the model.
    ASSERT_EQ(zolt_helper_creator2(&helper_, 0x1001), PRT_OK);
  }
  void TearDown() override {
    zolt_helper_destroy(helper_);
    PrtPrinterDestroy(printer_);
    zolt_io_memory_remove(name_.c_str());
  }
  bytes written() const { return zolt::test::memory_written(name_); }

  std::string name_;
  PRT_HANDLE printer_ = nullptr;
  zolt_helper *helper_ = nullptr;
};

TEST_F(SymbolSettingsPrinter, SendsTheHelperBytes) {
  for (const symbol_form &form : forms()) {
    SCOPED_TRACE(form.name);
    // Port and helper are both emptied for each form. If only one were, it would still hold the
    // previous form's symbol and the comparison would fail.
    ASSERT_EQ(zolt_io_memory_reset(name_.c_str()), PRT_OK);
    zolt_helper_reset_data_size(helper_);
    ASSERT_EQ(form.helper(helper_), PRT_OK);
    ASSERT_EQ(form.printer(printer_), PRT_OK);
    // The whole streams are compared, so an extra byte before or after the symbol fails as well as
    // a wrong one inside it.
    EXPECT_EQ(written(), zolt::test::data_of(helper_));
  }
}

TEST_F(SymbolSettingsPrinter, RefusedSymbolsSendNothing) {
  // Each call spoils one argument: model 51 where 49 and 50 are accepted, module size 17, a data
  // length of 0, and 31 columns.
  EXPECT_EQ(zolt_printer_print_qr_code(printer_, 51, 6, 48, 1, data_with_nul, 3), PRT_ERR_PARAM) << "model";
  EXPECT_EQ(zolt_printer_print_qr_code(printer_, 50, 17, 48, 1, data_with_nul, 3), PRT_ERR_PARAM) << "module size";
  // The pointer is valid here and only the length is 0, so the refusal has to come from the
  // length.
  EXPECT_EQ(zolt_printer_print_pdf417_symbol(printer_, 0, 0, 3, 3, 48, 48, 0, data_with_nul, 0), PRT_ERR_PARAM)
      << "empty data";
  EXPECT_EQ(PrtPrintPDF417(printer_, 31, 0, 3, 3, 48, 48, 0, data_with_nul, 3), PRT_ERR_PARAM) << "columns";
  // One check covers all four calls, as nothing empties the port between them. It looks at the
  // port only and says nothing about bytes still waiting in the printer's buffer.
  EXPECT_TRUE(written().empty());
}

TEST(SymbolSettingsChecks, BadHandleThenClosedPort) {
  zolt_printer *closed = zolt_printer_creator(0x1001);
  ASSERT_NE(closed, nullptr);
  for (const symbol_form &form : forms()) {
    SCOPED_TRACE(form.name);
    // The arguments are the ones that succeed in SendsTheHelperBytes, so a null printer and a port
    // that was never opened are the sole causes of these errors.
    EXPECT_EQ(form.printer(nullptr), PRT_ERR_HANDLE);
    EXPECT_EQ(form.printer(closed), PRT_ERR_IO_NOT_OPEN);
  }
  PrtPrinterDestroy(closed);
}

}  // namespace
