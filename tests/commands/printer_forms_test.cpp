// Printer-level and public forms of the print, feed, cut, page-mode, position and style commands,
// walked from the tables that define them (the fixed command table's PRINTER rows, the hand-written
// forms, the public functions): a new row there is checked here without a line of its own.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "api/print_command_public.h"
#include "printer/print_command_forms.h"
#include "printer/printer.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::hex;

// Calls a form with sample arguments: parameter i (from 0) gets i + 1, so that an argument dropped,
// swapped or mistyped on the way down changes the bytes.
template <class Target, class... Parameters, size_t... I>
int32_t call_with_samples(int32_t (*function)(Target *, Parameters...) noexcept, Target *target,
                          std::index_sequence<I...>) {
  return function(target, static_cast<Parameters>(I + 1)...);
}
template <class Target, class... Parameters>
int32_t with_samples(int32_t (*function)(Target *, Parameters...) noexcept, Target *target) {
  return call_with_samples(function, target, std::index_sequence_for<Parameters...>{});
}

struct form {
  std::string name;
  std::function<int32_t(zolt_printer *)> call;     // the form, with the sample arguments
  std::function<int32_t(zolt_helper *)> builds;    // the helper operation it stands for, with the same
};

const std::vector<form> &all_forms() {
  static const std::vector<form> forms = [] {
    std::vector<form> rows;
    std::map<std::string, std::function<int32_t(zolt_helper *)>> operation_of;
#define ZOLT_PRINTER_FORM_ROW(function, operation, parameters, arguments)                          \
  rows.push_back({#function, [](zolt_printer *p) { return with_samples(function, p); },           \
                  [](zolt_helper *h) { return with_samples(operation, h); }});                     \
  operation_of[#function] = rows.back().builds;
#define ZOLT_TABLE_FORM_ROW(row, operation, function, parameters, arguments, needs, data)          \
  ZOLT_PRINTER_FORM_ROW(function, operation, parameters, arguments)
    ZOLT_FIXED_COMMANDS(ZOLT_NO_PRINTER_FORM, ZOLT_TABLE_FORM_ROW)
    ZOLT_PRINT_COMMAND_FORMS(ZOLT_PRINTER_FORM_ROW)
#undef ZOLT_TABLE_FORM_ROW
#undef ZOLT_PRINTER_FORM_ROW
#define ZOLT_PUBLIC_FORM_ROW(function, printer_form, parameters, arguments)                        \
  rows.push_back({#function, [](zolt_printer *p) { return with_samples(function, p); },           \
                  operation_of.at(#printer_form)});
    ZOLT_PRINT_COMMAND_PUBLIC(ZOLT_PUBLIC_FORM_ROW)
#undef ZOLT_PUBLIC_FORM_ROW
    return rows;
  }();
  return forms;
}

struct printer_deleter {
  void operator()(zolt_printer *printer) const noexcept { zolt_printer_destroy(printer); }
};
using printer_ptr = std::unique_ptr<zolt_printer, printer_deleter>;

TEST(PrinterForms, NullHandleOrADestroyedPrinter) {
  zolt_printer stale{};  // magic 0, as a destroyed record is left
  for (const form &f : all_forms()) {
    EXPECT_EQ(f.call(nullptr), PRT_ERR_HANDLE) << f.name;
    EXPECT_EQ(f.call(&stale), PRT_ERR_HANDLE) << f.name;
  }
}

TEST(PrinterForms, NothingIsBuiltWithoutAnOpenPort) {
  printer_ptr printer(zolt_printer_creator(0x1001));
  ASSERT_NE(printer, nullptr);
  for (const form &f : all_forms()) {
    EXPECT_EQ(f.call(printer.get()), PRT_ERR_IO_NOT_OPEN) << f.name;
    EXPECT_EQ(printer->helper->data_length, 0u) << f.name;
    EXPECT_EQ(printer->helper->page_mode, 0) << f.name << " reached the helper";
  }
}

// Over a real TCP connection: each form gives its helper operation's result, sends what it builds
// and keeps nothing back. A model without page mode refuses those forms and sends nothing for them.
class PrinterFormsOverTcp : public testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    ASSERT_EQ(PrtPrinterCreatorA(&printer_, GetParam()), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer_, peer_.description().c_str()), PRT_OK);
  }
  void TearDown() override { PrtPrinterDestroy(printer_); }

  // What the peer has received once `count` bytes arrived.
  zolt::test::bytes received(size_t count) {
    EXPECT_TRUE(peer_.wait_for_bytes(count, std::chrono::seconds(5)));
    return peer_.received();
  }

  zolt::test::loopback_peer peer_;
  PRT_HANDLE printer_ = nullptr;
};

TEST_P(PrinterFormsOverTcp, SendTheBytesOfTheirHelperOperations) {
  zolt::test::helper_ptr reference = zolt::test::growable_helper(printer_->helper->model_id);
  const bool page_mode = printer_->helper->capabilities->page_mode_supported != 0;
  int refused = 0;
  for (const form &f : all_forms()) {
    SCOPED_TRACE(f.name);
    const int32_t expected = f.builds(reference.get());
    EXPECT_EQ(f.call(printer_), expected);
    // The samples suit every form; only a model without page mode refuses, and only page-mode forms.
    if (expected != PRT_OK) {
      ++refused;
      EXPECT_FALSE(page_mode) << "the samples are refused: " << expected;
      EXPECT_EQ(expected, PRT_ERR_UNSUPPORTED_PRINTER);
    }
    EXPECT_EQ(printer_->helper->data_length, 0u) << "sent and emptied, or nothing built";
    EXPECT_EQ(printer_->helper->page_mode, reference->page_mode);
  }
  if (!page_mode) {
    EXPECT_GT(refused, 0) << "no page-mode form was refused";
  }
  const zolt::test::bytes expected = zolt::test::data_of(reference.get());
  EXPECT_TRUE(zolt::test::same_stream(received(expected.size()), expected));
}

std::string model_of(const testing::TestParamInfo<const char *> &model) {
  std::string name = model.param;
  name.erase(name.find('-'), 1);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Models, PrinterFormsOverTcp, testing::Values("K1001-A", "K1011-A"), model_of);

TEST(PrinterFormsFailing, AFailingHelperCallSendsNothing) {
  zolt::test::loopback_peer peer;
  PRT_HANDLE printer = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  ASSERT_EQ(PrtPortOpenA(printer, peer.description().c_str()), PRT_OK);
  EXPECT_EQ(PrtCutPaper(printer, 2, 0), PRT_ERR_PARAM);
  EXPECT_EQ(PrtSetPrintAreaInPageMode(printer, 0, 0, 65536, 10), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_set_text_size(printer, 0x08), PRT_ERR_PARAM);
  EXPECT_EQ(printer->helper->data_length, 0u);
  ASSERT_EQ(PrtPrinterInitialize(printer), PRT_OK);
  ASSERT_TRUE(peer.wait_for_bytes(2, std::chrono::seconds(5)));
  EXPECT_TRUE(zolt::test::same_stream(peer.received(), hex("1B 40")));
  PrtPrinterDestroy(printer);
}

}  // namespace
