// Printer-level and public text and code page functions.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// Hides the differing arguments behind a call that takes only the printer, so one loop can put
// every form through the same handle and port checks.
struct printer_form {
  const char *name;
  std::function<int32_t(zolt_printer *)> call;
};

// The arguments are ones the functions accept on an open printer, so an error in the test below
// can come only from the state of the handle or the port.
const std::vector<printer_form> forms = {
    {"zolt_printer_print_text", [](zolt_printer *p) { return zolt_printer_print_text(p, "A", 0, 0, 0); }},
    {"zolt_printer_print_text_wchar", [](zolt_printer *p) { return zolt_printer_print_text_wchar(p, u"A", 0, 0, 0); }},
    {"zolt_printer_print_text2", [](zolt_printer *p) { return zolt_printer_print_text2(p, "A"); }},
    {"zolt_printer_print_text2_wchar", [](zolt_printer *p) { return zolt_printer_print_text2_wchar(p, u"A"); }},
    {"zolt_printer_set_characterset", [](zolt_printer *p) { return zolt_printer_set_characterset(p, 437); }},
    {"PrtPrintTextA", [](zolt_printer *p) { return PrtPrintTextA(p, "A", 0, 0, 0); }},
    {"PrtPrintTextW", [](zolt_printer *p) { return PrtPrintTextW(p, u"A", 0, 0, 0); }},
    {"PrtSetCharacterSet", [](zolt_printer *p) { return PrtSetCharacterSet(p, 437); }},
};

TEST(TextPrinterForms, NullHandleThenPortNotOpen) {
  // A value-initialised printer that did not come from the creator. It is not null, but it has to
  // be refused like a null handle.
  zolt_printer stale{};
  for (const printer_form &form : forms) {
    EXPECT_EQ(form.call(nullptr), PRT_ERR_HANDLE) << form.name;
    EXPECT_EQ(form.call(&stale), PRT_ERR_HANDLE) << form.name;
  }
  // This handle is valid but its port was not opened, so the error must change from the handle
  // error to the port error.
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  for (const printer_form &form : forms) {
    EXPECT_EQ(form.call(printer), PRT_ERR_IO_NOT_OPEN) << form.name;
    // The port is checked before anything stays in the helper. Leftover bytes here would otherwise
    // be sent in front of the next command.
    EXPECT_EQ(printer->helper->data_length, 0u) << form.name;
  }
  zolt_printer_destroy(printer);
}

// Each test talks through a real connection to peer_, which records what arrives. The peer is a
// member, so it outlives the printer that TearDown destroys.
class TextOverTcp : public testing::Test {
 protected:
  // A failed ASSERT here leaves only this function. A test that calls open again itself therefore
  // carries on with its next line.
  void open(const char *model_name) {
    ASSERT_EQ(PrtPrinterCreatorA(&printer_, model_name), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer_, peer_.description().c_str()), PRT_OK);
  }
  void SetUp() override { open("K1001-A"); }
  // Destroys whichever printer is current, so a test that switches models has to destroy the first
  // one itself before it calls open.
  void TearDown() override { PrtPrinterDestroy(printer_); }

  // The peer holds exactly `expected` (waiting until that many bytes came).
  testing::AssertionResult received(const bytes &expected) {
    if (!peer_.wait_for_bytes(expected.size(), std::chrono::seconds(5))) {
      return testing::AssertionFailure() << "only " << zolt::test::to_hex(peer_.received());
    }
    return zolt::test::same_stream(peer_.received(), expected);
  }
  // What the helper operation appends on a new helper of the model.
  static bytes built(uint32_t model, const std::function<int32_t(zolt_helper *)> &operation) {
    auto helper = zolt::test::growable_helper(model);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(operation(helper.get()), PRT_OK);
    return zolt::test::data_of(helper.get());
  }

  zolt::test::loopback_peer peer_;
  PRT_HANDLE printer_ = nullptr;
};

TEST_F(TextOverTcp, NarrowTextSendsWhatTheHelperBuilds) {
  // The printer function gets no length and has to find it from the terminator. The helper call
  // below passes the matching 6, which counts the line feed.
  ASSERT_EQ(PrtPrintTextA(printer_, "Hello\n", 1, TEXT_STYLE_BOLD, 0x11), PRT_OK);
  ASSERT_EQ(zolt_printer_print_text(printer_, "", 2, 0, 0), PRT_OK);
  ASSERT_EQ(zolt_printer_print_text2(printer_, "raw"), PRT_OK);
  ASSERT_EQ(PrtSetCharacterSet(printer_, 1252), PRT_OK);
  // Only the first text is compared with the helper's own output. The other three calls are
  // written out as bytes, in the order they were sent: the commands of the empty text, "raw", and
  // the code page.
  bytes expected = built(0x1001, [](zolt_helper *h) {
    return zolt_helper_add_text(h, "Hello\n", 6, 1, TEXT_STYLE_BOLD, 0x11);
  });
  for (const char *more : {"1B 61 02 1B 21 00 1D 42 00 1D 21 00", "72 61 77", "1C 2E 1B 74 10 1B 52 00"}) {
    const bytes tail = hex(more);
    expected.insert(expected.end(), tail.begin(), tail.end());
  }
  EXPECT_TRUE(received(expected));
}

TEST_F(TextOverTcp, WideTextIsConvertedToTheAnsiCodeSetFirst) {
  // The tests run in the C locale, whose ANSI code set is CP936: 中 is D6 D0, 文 is CE C4.
  ASSERT_EQ(PrtPrintTextW(printer_, u"中文", 0, 0, 0), PRT_OK);
  ASSERT_EQ(PrtPrintTextW(printer_, u"", 0, 0, 0), PRT_OK) << "an empty text prints like an empty narrow text";
  ASSERT_EQ(zolt_printer_print_text2_wchar(printer_, u"A\u00B7"), PRT_OK);  // middle dot: A1 A4
  // 31 bytes: 12 of commands and 4 of text, then 12 for the empty text, then 3 raw bytes without
  // commands.
  EXPECT_TRUE(received(hex("1B 61 00 1B 21 00 1D 42 00 1D 21 00 D6 D0 CE C4"
                           " 1B 61 00 1B 21 00 1D 42 00 1D 21 00"
                           " 41 A1 A4")));
}

TEST_F(TextOverTcp, FailuresSendNothing) {
  EXPECT_EQ(PrtPrintTextA(printer_, "A", 0, 0, 0x08), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrintTextW(printer_, u"A", 7, 0, 0), PRT_ERR_PARAM);
  // Makes the first allocation inside the wide call fail. The narrow result for this is an error
  // code, with nothing left behind in the helper.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(PrtPrintTextW(printer_, u"A", 0, 0, 0), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(printer_->helper->data_length, 0u) << "rolled back";
  // This text acts as a marker. Bytes arrive in order, so anything sent by the three failed calls
  // would stand in front of 6F 6B.
  ASSERT_EQ(zolt_printer_print_text2(printer_, "ok"), PRT_OK);
  EXPECT_TRUE(received(hex("6F 6B")));
}

TEST_F(TextOverTcp, PageModeTextOnModel1102EndsWithALineFeed) {
  // The printer from SetUp has sent nothing yet, so the peer's record still starts empty for the
  // new model.
  PrtPrinterDestroy(printer_);
  open("K1102-A");
  ASSERT_EQ(PrtSelectPageMode(printer_), PRT_OK);
  // Alignment 1 is absent from the stream because page mode does not send it, and the 0A after 41
  // 42 is the added line feed.
  ASSERT_EQ(PrtPrintTextA(printer_, "AB", 1, 0, 0), PRT_OK);
  ASSERT_EQ(PrtSetPrintAndReturnStandardMode(printer_), PRT_OK);
  EXPECT_TRUE(received(hex("1B 4C 1B 21 00 1D 42 00 1D 21 00 41 42 0A 0C")));
}

TEST_F(TextOverTcp, LabelOnlyModelSendsNoCodePage) {
  PrtPrinterDestroy(printer_);
  open("N3001-A");
  EXPECT_EQ(PrtSetCharacterSet(printer_, 437), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(PrtPrintTextA(printer_, "A", 0, 0, 0), PRT_ERR_MODEL_TYPE);
  ASSERT_EQ(zolt_printer_print_text2(printer_, "^XA"), PRT_OK) << "raw text goes to every model";
  // The three raw bytes are the whole record, which also shows that the two refused calls sent
  // nothing.
  EXPECT_TRUE(received(hex("5E 58 41")));
}

}  // namespace
