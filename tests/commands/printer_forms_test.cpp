// Printer-level and public forms of the print, feed, cut, page-mode, position and style commands.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt_test::hex;

struct printer_form {
  const char *name;
  std::function<int32_t(zolt_printer *)> call;
};

const std::vector<printer_form> &all_forms() {
  static const std::vector<printer_form> forms = {
      {"zolt_printer_initialize", [](zolt_printer *p) { return zolt_printer_initialize(p); }},
      {"zolt_printer_feed_line", [](zolt_printer *p) { return zolt_printer_feed_line(p, 1); }},
      {"zolt_printer_cut_paper", [](zolt_printer *p) { return zolt_printer_cut_paper(p, 0, 0); }},
      {"zolt_printer_position_next_label", [](zolt_printer *p) { return zolt_printer_position_next_label(p); }},
      {"zolt_printer_select_page_mode", [](zolt_printer *p) { return zolt_printer_select_page_mode(p); }},
      {"zolt_printer_select_standard_mode", [](zolt_printer *p) { return zolt_printer_select_standard_mode(p); }},
      {"zolt_printer_set_print_and_return_standard_mode",
       [](zolt_printer *p) { return zolt_printer_set_print_and_return_standard_mode(p); }},
      {"zolt_printer_print_data_in_page_mode", [](zolt_printer *p) { return zolt_printer_print_data_in_page_mode(p); }},
      {"zolt_printer_cancel_print_data_in_page_mode",
       [](zolt_printer *p) { return zolt_printer_cancel_print_data_in_page_mode(p); }},
      {"zolt_printer_select_print_direction_in_page_mode",
       [](zolt_printer *p) { return zolt_printer_select_print_direction_in_page_mode(p, 0); }},
      {"zolt_printer_set_print_area_in_page_mode",
       [](zolt_printer *p) { return zolt_printer_set_print_area_in_page_mode(p, 0, 0, 384, 100); }},
      {"zolt_printer_set_absolute_vertical_print_position_in_page_mode",
       [](zolt_printer *p) { return zolt_printer_set_absolute_vertical_print_position_in_page_mode(p, 0); }},
      {"zolt_printer_set_absolute_print_position",
       [](zolt_printer *p) { return zolt_printer_set_absolute_print_position(p, 0); }},
      {"zolt_printer_set_text_position", [](zolt_printer *p) { return zolt_printer_set_text_position(p, 0); }},
      {"zolt_printer_set_text_align", [](zolt_printer *p) { return zolt_printer_set_text_align(p, 1); }},
      {"zolt_printer_set_text_linespace", [](zolt_printer *p) { return zolt_printer_set_text_linespace(p, 30); }},
      {"zolt_printer_set_print_modes", [](zolt_printer *p) { return zolt_printer_set_print_modes(p, 0); }},
      {"zolt_printer_set_text_bold", [](zolt_printer *p) { return zolt_printer_set_text_bold(p, 1); }},
      {"zolt_printer_set_double_strike", [](zolt_printer *p) { return zolt_printer_set_double_strike(p, 1); }},
      {"zolt_printer_set_text_font", [](zolt_printer *p) { return zolt_printer_set_text_font(p, 1); }},
      {"zolt_printer_set_text_size", [](zolt_printer *p) { return zolt_printer_set_text_size(p, 0x11); }},
      {"zolt_printer_set_text_rotate", [](zolt_printer *p) { return zolt_printer_set_text_rotate(p, 1); }},
      {"zolt_printer_set_text_upside_down", [](zolt_printer *p) { return zolt_printer_set_text_upside_down(p, 1); }},
      {"zolt_printer_set_text_white_black_reverse",
       [](zolt_printer *p) { return zolt_printer_set_text_white_black_reverse(p, 1); }},
      {"PrtPrinterInitialize", [](zolt_printer *p) { return PrtPrinterInitialize(p); }},
      {"PrtFeedLine", [](zolt_printer *p) { return PrtFeedLine(p, 1); }},
      {"PrtCutPaper", [](zolt_printer *p) { return PrtCutPaper(p, 0, 0); }},
      {"PrtSelectPageMode", [](zolt_printer *p) { return PrtSelectPageMode(p); }},
      {"PrtSelectStandardMode", [](zolt_printer *p) { return PrtSelectStandardMode(p); }},
      {"PrtSetPrintAndReturnStandardMode", [](zolt_printer *p) { return PrtSetPrintAndReturnStandardMode(p); }},
      {"PrtSetPrintAreaInPageMode", [](zolt_printer *p) { return PrtSetPrintAreaInPageMode(p, 0, 0, 384, 100); }},
      {"PrtCancelPrintDataInPageMode", [](zolt_printer *p) { return PrtCancelPrintDataInPageMode(p); }},
      {"PrtSelectPrintDirectionInPageMode", [](zolt_printer *p) { return PrtSelectPrintDirectionInPageMode(p, 0); }},
      {"PrtSetAbsolutePrintPosition", [](zolt_printer *p) { return PrtSetAbsolutePrintPosition(p, 0); }},
      {"PrtSetAbsoluteVerticalPrintPositionInPageMode",
       [](zolt_printer *p) { return PrtSetAbsoluteVerticalPrintPositionInPageMode(p, 0); }},
      {"PrtPrintDataInPageMode", [](zolt_printer *p) { return PrtPrintDataInPageMode(p); }},
      {"PrtSetTextPosition", [](zolt_printer *p) { return PrtSetTextPosition(p, 0); }},
      {"PrtSetTextLineSpace", [](zolt_printer *p) { return PrtSetTextLineSpace(p, 30); }},
  };
  return forms;
}

struct printer_deleter {
  void operator()(zolt_printer *printer) const noexcept { zolt_printer_destroy(printer); }
};
using printer_ptr = std::unique_ptr<zolt_printer, printer_deleter>;

TEST(PrinterForms, HandleOfNoneOrOfADestroyedPrinter) {
  zolt_printer stale{};  // magic 0, as a destroyed record is left
  for (const printer_form &form : all_forms()) {
    EXPECT_EQ(form.call(nullptr), PRT_ERR_HANDLE) << form.name;
    EXPECT_EQ(form.call(&stale), PRT_ERR_HANDLE) << form.name;
  }
}

TEST(PrinterForms, NothingIsBuiltWithoutAnOpenPort) {
  printer_ptr printer(zolt_printer_creator(0x1001));
  ASSERT_NE(printer, nullptr);
  for (const printer_form &form : all_forms()) {
    EXPECT_EQ(form.call(printer.get()), PRT_ERR_IO_NOT_OPEN) << form.name;
    EXPECT_EQ(printer->helper->data_length, 0u) << form.name;
    EXPECT_EQ(printer->helper->page_mode, 0) << form.name << " reached the helper";
  }
}

// Over a real TCP connection: each printer-level form sends what its helper operation builds.
class PrinterFormsOverTcp : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PrtPrinterCreatorA(&printer_, model_name()), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer_, peer_.description().c_str()), PRT_OK);
  }
  void TearDown() override { PrtPrinterDestroy(printer_); }
  virtual const char *model_name() const { return "K1001-A"; }

  // What the peer has received once `count` bytes arrived (and a short while for any extra).
  zolt_test::bytes received(size_t count) {
    EXPECT_TRUE(peer_.wait_for_bytes(count, std::chrono::seconds(5)));
    return peer_.received();
  }

  zolt_test::loopback_peer peer_;
  PRT_HANDLE printer_ = nullptr;
};

TEST_F(PrinterFormsOverTcp, SendTheBytesOfTheirHelperOperations) {
  struct sent_case {
    const char *name;
    std::function<int32_t(zolt_printer *)> printer_form;
    std::function<int32_t(zolt_helper *)> helper_operation;
  };
  const std::vector<sent_case> cases = {
      {"initialize", [](zolt_printer *p) { return PrtPrinterInitialize(p); },
       [](zolt_helper *h) { return zolt_helper_initialize_printer(h); }},
      {"feed lines", [](zolt_printer *p) { return PrtFeedLine(p, 300); },
       [](zolt_helper *h) { return zolt_helper_add_feed_n_line(h, 300); }},
      {"cut", [](zolt_printer *p) { return PrtCutPaper(p, 1, 3); },
       [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 1, 3); }},
      {"next label", [](zolt_printer *p) { return zolt_printer_position_next_label(p); },
       [](zolt_helper *h) { return zolt_helper_position_next_label(h); }},
      {"page mode", [](zolt_printer *p) { return PrtSelectPageMode(p); },
       [](zolt_helper *h) { return zolt_helper_select_page_mode(h); }},
      {"print area", [](zolt_printer *p) { return PrtSetPrintAreaInPageMode(p, 0x102, 0x304, 0x506, 0x708); },
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0x102, 0x304, 0x506, 0x708); }},
      {"direction", [](zolt_printer *p) { return PrtSelectPrintDirectionInPageMode(p, 51); },
       [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 51); }},
      {"vertical", [](zolt_printer *p) { return PrtSetAbsoluteVerticalPrintPositionInPageMode(p, 0x1234); },
       [](zolt_helper *h) { return zolt_helper_set_absolute_vertical_print_position_in_page_mode(h, 0x1234); }},
      {"horizontal", [](zolt_printer *p) { return PrtSetAbsolutePrintPosition(p, 0x1234); },
       [](zolt_helper *h) { return zolt_helper_set_absolute_horizontal_print_position(h, 0x1234); }},
      {"print page", [](zolt_printer *p) { return PrtPrintDataInPageMode(p); },
       [](zolt_helper *h) { return zolt_helper_add_data_in_page_mode(h); }},
      {"cancel page", [](zolt_printer *p) { return PrtCancelPrintDataInPageMode(p); },
       [](zolt_helper *h) { return zolt_helper_cancel_print_data_in_page_mode(h); }},
      {"standard mode", [](zolt_printer *p) { return PrtSelectStandardMode(p); },
       [](zolt_helper *h) { return zolt_helper_select_standard_mode(h); }},
      {"print and return", [](zolt_printer *p) { return PrtSetPrintAndReturnStandardMode(p); },
       [](zolt_helper *h) { return zolt_helper_add_data_and_return_standard_mode(h); }},
      {"text position", [](zolt_printer *p) { return PrtSetTextPosition(p, 48); },
       [](zolt_helper *h) { return zolt_helper_set_text_position(h, 48); }},
      {"align", [](zolt_printer *p) { return zolt_printer_set_text_align(p, 0x131); },
       [](zolt_helper *h) { return zolt_helper_set_text_align(h, 0x131); }},
      {"line space", [](zolt_printer *p) { return PrtSetTextLineSpace(p, 256 + 30); },
       [](zolt_helper *h) { return zolt_helper_set_text_linespace(h, 256 + 30); }},
      {"print modes", [](zolt_printer *p) { return zolt_printer_set_print_modes(p, 0x38); },
       [](zolt_helper *h) { return zolt_helper_set_text_print_modes(h, 0x38); }},
      {"bold", [](zolt_printer *p) { return zolt_printer_set_text_bold(p, 1); },
       [](zolt_helper *h) { return zolt_helper_set_text_bold(h, 1); }},
      {"double strike", [](zolt_printer *p) { return zolt_printer_set_double_strike(p, 1); },
       [](zolt_helper *h) { return zolt_helper_set_text_double_strike(h, 1); }},
      {"font", [](zolt_printer *p) { return zolt_printer_set_text_font(p, 49); },
       [](zolt_helper *h) { return zolt_helper_set_text_font(h, 49); }},
      {"size", [](zolt_printer *p) { return zolt_printer_set_text_size(p, 0x11); },
       [](zolt_helper *h) { return zolt_helper_set_text_size(h, 0x11); }},
      {"rotate", [](zolt_printer *p) { return zolt_printer_set_text_rotate(p, 1); },
       [](zolt_helper *h) { return zolt_helper_set_text_rotate(h, 1); }},
      {"upside down", [](zolt_printer *p) { return zolt_printer_set_text_upside_down(p, 1); },
       [](zolt_helper *h) { return zolt_helper_set_text_upside_down(h, 1); }},
      {"reverse", [](zolt_printer *p) { return zolt_printer_set_text_white_black_reverse(p, 0); },
       [](zolt_helper *h) { return zolt_helper_set_text_white_black_reverse(h, 0); }},
  };
  zolt_test::helper_ptr reference = zolt_test::growable_helper(0x1001);
  for (const sent_case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.helper_operation(reference.get()), PRT_OK);
    ASSERT_EQ(c.printer_form(printer_), PRT_OK);
    EXPECT_EQ(printer_->helper->data_length, 0u) << "sent and emptied";
    EXPECT_EQ(printer_->helper->page_mode, reference->page_mode);
  }
  const zolt_test::bytes expected = zolt_test::data_of(reference.get());
  EXPECT_TRUE(zolt_test::same_stream(received(expected.size()), expected));
}

TEST_F(PrinterFormsOverTcp, AFailingHelperCallSendsNothing) {
  EXPECT_EQ(PrtCutPaper(printer_, 2, 0), PRT_ERR_PARAM);
  EXPECT_EQ(PrtSetPrintAreaInPageMode(printer_, 0, 0, 65536, 10), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_set_text_size(printer_, 0x08), PRT_ERR_PARAM);
  EXPECT_EQ(printer_->helper->data_length, 0u);
  ASSERT_EQ(PrtPrinterInitialize(printer_), PRT_OK);
  EXPECT_TRUE(zolt_test::same_stream(received(2), hex("1B 40")));
}

class PrinterFormsWithoutPageMode : public PrinterFormsOverTcp {
  const char *model_name() const override { return "K1011-A"; }
};

TEST_F(PrinterFormsWithoutPageMode, PageModeCommandsAreRefusedAndNotSent) {
  EXPECT_EQ(PrtSetPrintAreaInPageMode(printer_, 0, 0, 384, 100), PRT_ERR_UNSUPPORTED_PRINTER);
  EXPECT_EQ(PrtPrintDataInPageMode(printer_), PRT_ERR_UNSUPPORTED_PRINTER);
  EXPECT_EQ(PrtCancelPrintDataInPageMode(printer_), PRT_ERR_UNSUPPORTED_PRINTER);
  EXPECT_EQ(PrtSelectPrintDirectionInPageMode(printer_, 0), PRT_ERR_UNSUPPORTED_PRINTER);
  EXPECT_EQ(PrtSetAbsoluteVerticalPrintPositionInPageMode(printer_, 0), PRT_ERR_UNSUPPORTED_PRINTER);
  ASSERT_EQ(PrtFeedLine(printer_, 2), PRT_OK);
  EXPECT_TRUE(zolt_test::same_stream(received(3), hex("1B 64 02")));
}

}  // namespace
