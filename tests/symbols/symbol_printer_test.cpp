// Printer-level and public bar codes and symbols: the printer convention, the wide forms' conversion
// and what reaches the port.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/io_port.h"
#include "support/stream_record.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_printer.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// A printer on an in-memory port; `written()` is every byte the port has received.
class SymbolPrinter : public testing::Test {
 protected:
  // Each test gets a memory port under its own name, so bytes left by one test cannot show up in
  // another. The port is reset before it is opened, and a failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    name_ = std::string("symbols-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(zolt_io_memory_reset(name_.c_str()), PRT_OK);
    ASSERT_EQ(PrtPrinterCreatorA(&printer_, "K1001-A"), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer_, ("memory:" + name_).c_str()), PRT_OK);
  }
  // The printer goes first, because it still has the named port open when the test ends.
  void TearDown() override {
    PrtPrinterDestroy(printer_);
    zolt_io_memory_remove(name_.c_str());
  }
  bytes written() const { return zolt::test::memory_written(name_); }
  // Empties the port's record while the printer stays connected, so the next `written()` holds
  // only what later calls send.
  void forget_written() const { zolt_io_memory_reset(name_.c_str()); }

  std::string name_;
  PRT_HANDLE printer_ = nullptr;
};

// The alignment command 1B 61 01 appears twice because the generic symbol form adds one and the QR
// code adds its own. The store command counts its data plus three function bytes, so "ABC" gives
// 06 00.
constexpr const char *qr_abc_defaults =
    "1B 61 01 1B 61 01 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
    " 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 51 30";

TEST_F(SymbolPrinter, NarrowFormsSendTheHelperBytes) {
  // The last two arguments are the alignment and the text position: 1 and 2 become 1B 61 01 and 1D
  // 48 02, and the height 80 becomes 50. Type 4 sends its data up to a closing 00, without a
  // length byte.
  ASSERT_EQ(PrtPrintBarCodeA(printer_, 4, "ABC", 2, 80, 1, 2), PRT_OK);
  EXPECT_TRUE(zolt::test::same_stream(written(), hex("1B 61 01 1D 77 02 1D 68 50 1D 48 02 1D 6B 04 41 42 43 00")));
  forget_written();
  ASSERT_EQ(PrtPrintSymbolA(printer_, 103, "ABC", 48, 4, 0, 1), PRT_OK);
  EXPECT_TRUE(zolt::test::same_stream(written(), hex(qr_abc_defaults)));
  forget_written();
  // Here 49 goes out as the error correction byte 31, 3 as the module width and 4 as the row
  // height, while columns, rows and options stay 00. Unlike the QR code, this symbol carries a
  // single alignment command.
  ASSERT_EQ(zolt_printer_print_symbol(printer_, 101, "ABC", 49, 3, 4, 1), PRT_OK);
  EXPECT_TRUE(zolt::test::same_stream(
      written(),
      hex("1B 61 01 1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03"
          " 1D 28 6B 03 00 30 44 04 1D 28 6B 04 00 30 45 30 31 1D 28 6B 03 00 30 46 00"
          " 1D 28 6B 06 00 30 50 30 41 42 43 1D 28 6B 03 00 30 51 30")));
  EXPECT_EQ(printer_->helper->data_length, 0u) << "sent bytes leave the buffer";
}

TEST_F(SymbolPrinter, FailuresSendNothing) {
  EXPECT_EQ(PrtPrintBarCodeA(printer_, 7, "ABC", 2, 80, 1, 2), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrintSymbolA(printer_, 101, "", 48, 3, 3, 1), PRT_ERR_PARAM);  // empty PDF417
  // The generic form keeps its alignment after a failed symbol; it goes out with the next send.
  EXPECT_EQ(printer_->helper->data_length, 3u);
  EXPECT_EQ(PrtPrintSymbolA(printer_, 103, nullptr, 48, 4, 0, 1), PRT_ERR_PARAM) << "QR data is required";
  EXPECT_TRUE(written().empty());
  ASSERT_EQ(PrtPrintBarCodeA(printer_, 4, nullptr, 2, 80, 0, 0), PRT_OK) << "none is empty bar-code data";
  // The two leading 1B 61 01 are left over from the two failed symbols, and the bar code's own
  // alignment 1B 61 00 follows them. With empty data the settings are still sent, but no 1D 6B
  // command.
  EXPECT_TRUE(zolt::test::same_stream(written(), hex("1B 61 01 1B 61 01 1B 61 00 1D 77 02 1D 68 50 1D 48 00")));

  forget_written();
  ASSERT_EQ(zolt_io_memory_fail_write(name_.c_str(), 1, PRT_ERR_IO_WRITE_FAILED), PRT_OK);
  EXPECT_EQ(PrtPrintBarCodeA(printer_, 69, "A", 2, 80, 0, 0), PRT_ERR_IO_WRITE_FAILED);
  // Alignment, width, height and text position take 3 bytes each, which makes 12. Type 69 adds 1D
  // 6B 45, the length 01 and the letter, 5 more, so 17 bytes wait in the buffer.
  EXPECT_EQ(printer_->helper->data_length, 17u) << "unsent bytes stay";
}

TEST_F(SymbolPrinter, WideDataIsConvertedToTheAnsiCodeSet) {
  // The C locale's ANSI code set is CP936.
  ASSERT_EQ(PrtPrintSymbolW(printer_, 103, u"\u4E2D\u6587AB", 48, 4, 0, 1), PRT_OK);
  // The two Chinese characters take two bytes each and AB one each, so six data bytes and three
  // function bytes give the count 09 00. Counting UTF-16 units would give 07 instead.
  EXPECT_TRUE(zolt::test::same_stream(
      written(), hex("1B 61 01 1B 61 01 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
                         " 1D 28 6B 09 00 31 50 30 D6 D0 CE C4 41 42 1D 28 6B 03 00 31 51 30")));
  forget_written();
  ASSERT_EQ(PrtPrintBarCodeW(printer_, 69, u"AB\u00B7", 2, 80, 1, 2), PRT_OK);
  // Type 69 puts a length byte before its data, and that length is taken after the conversion:
  // three characters become the four bytes 41 42 A1 A4.
  EXPECT_TRUE(zolt::test::same_stream(written(),
                                     hex("1B 61 01 1D 77 02 1D 68 50 1D 48 02 1D 6B 45 04 41 42 A1 A4")));
  forget_written();
  // Null and empty wide data must act alike: each call succeeds and sends its settings alone, so
  // the same 12 bytes arrive twice.
  ASSERT_EQ(zolt_printer_print_bar_code_wchar(printer_, 4, nullptr, 2, 80, 1, 2), PRT_OK);
  ASSERT_EQ(zolt_printer_print_bar_code_wchar(printer_, 4, u"", 2, 80, 1, 2), PRT_OK);
  EXPECT_TRUE(zolt::test::same_stream(written(),
                                     hex("1B 61 01 1D 77 02 1D 68 50 1D 48 02 1B 61 01 1D 77 02 1D 68 50 1D 48 02")));
  EXPECT_EQ(zolt_printer_print_symbol_wchar(printer_, 104, nullptr, 48, 4, 0, 1), PRT_ERR_PARAM);
}

// A UTF-8 locale takes three bytes for each of these characters: more than two per character.
TEST_F(SymbolPrinter, WideDataLongerThanTwoBytesPerCharacter) {
  // The name is copied into a string because a later setlocale call may overwrite the storage its
  // result points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  const int32_t result = zolt_printer_print_symbol_wchar(printer_, 103, u"\u4E2D\u6587\u5B57", 48, 4, 0, 1);
  // The locale is restored before the result is checked, since a failing ASSERT returns at once
  // and would leave the UTF-8 locale set for the tests that follow.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_EQ(result, PRT_OK);
  // Three characters become nine bytes, and with the three function bytes the count is 0C. Room
  // for two bytes per character would hold only six of the nine.
  EXPECT_TRUE(zolt::test::same_stream(
      written(), hex("1B 61 01 1B 61 01 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
                         " 1D 28 6B 0C 00 31 50 30 E4 B8 AD E6 96 87 E5 AD 97 1D 28 6B 03 00 31 51 30")));
}

TEST(SymbolPrinterChecks, BadHandleThenClosedPort) {
  // Wraps every narrow and wide form in one signature so that the same handle checks run on each.
  // The arguments are ones the forms accept, which leaves the handle or the port as the cause of
  // an error.
  const std::vector<std::pair<const char *, std::function<int32_t(zolt_printer *)>>> forms = {
      {"zolt_printer_print_bar_code", [](zolt_printer *p) { return zolt_printer_print_bar_code(p, 4, "A", 2, 80, 1, 2); }},
      {"zolt_printer_print_bar_code_wchar",
       [](zolt_printer *p) { return zolt_printer_print_bar_code_wchar(p, 4, u"A", 2, 80, 1, 2); }},
      {"zolt_printer_print_symbol", [](zolt_printer *p) { return zolt_printer_print_symbol(p, 103, "A", 48, 4, 0, 1); }},
      {"zolt_printer_print_symbol_wchar",
       [](zolt_printer *p) { return zolt_printer_print_symbol_wchar(p, 103, u"A", 48, 4, 0, 1); }},
      {"PrtPrintBarCodeA", [](zolt_printer *p) { return PrtPrintBarCodeA(p, 4, "A", 2, 80, 1, 2); }},
      {"PrtPrintBarCodeW", [](zolt_printer *p) { return PrtPrintBarCodeW(p, 4, u"A", 2, 80, 1, 2); }},
      {"PrtPrintSymbolA", [](zolt_printer *p) { return PrtPrintSymbolA(p, 103, "A", 48, 4, 0, 1); }},
      {"PrtPrintSymbolW", [](zolt_printer *p) { return PrtPrintSymbolW(p, 103, u"A", 48, 4, 0, 1); }},
  };
  zolt_printer *closed = zolt_printer_creator(0x1001);
  ASSERT_NE(closed, nullptr);
  // The forged printer has a working helper and claims an open port, so its magic is what has to
  // give it away. It only borrows the helper, which `closed` still owns and releases at the end.
  zolt_printer forged{};
  forged.magic = 1183;
  forged.helper = closed->helper;
  forged.port_open = 1;
  for (const auto &[name, form] : forms) {
    SCOPED_TRACE(name);
    EXPECT_EQ(form(nullptr), PRT_ERR_HANDLE);
    EXPECT_EQ(form(&forged), PRT_ERR_HANDLE);
    EXPECT_EQ(form(closed), PRT_ERR_IO_NOT_OPEN);
    // An empty buffer shows that the port is checked before any command is added; otherwise the
    // bytes would go out with a later send.
    EXPECT_EQ(closed->helper->data_length, 0u);
  }
  zolt_printer_destroy(closed);
}

}  // namespace
