// All 49 public functions are exported (additions live in headers of their own), and every one that takes a handle refuses a NULL handle.
#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/export_list.h"
#include "zolt/zolt.h"

namespace {

// The export test reads only the name and the refusal test makes the call, so one table serves
// both and a new row is checked both ways.
struct public_call {
  const char *name;
  // The remaining arguments are bound inside the lambda, which lets functions with different
  // signatures share one type that takes nothing and returns the result code.
  std::function<int32_t()> call;  // with a NULL handle
};

const char16_t wide_path[] = u"/nonexistent.bmp";

// Builds the table without running any row. The lambdas run after this function has returned, so
// whatever they use must be static, at namespace scope or captured by value.
std::vector<public_call> handle_functions() {
  const PRT_HANDLE none = nullptr;
  static const char *const paths[] = {"/nonexistent.bmp"};
  static const zolt_wchar *const wide_paths[] = {wide_path};
  // The output buffers are static, so the lambdas name them directly. Plain locals would be
  // captured as const copies, which cannot be passed as outputs.
  static uint8_t reply[4];
  static uint32_t got;
  static uint32_t status;
  static int32_t version[3];
  // A plain local, so the PrtDirectIO lambda holds its own copy of the array. The copy is still an
  // array and sizeof data stays 2: the call has two bytes to send and four to read, which keeps it
  // off the path that succeeds without a handle.
  const uint8_t data[] = {0x1B, 0x40};
  return {
      {"PrtPrinterDestroy", [=] { return PrtPrinterDestroy(none); }},
      {"PrtPortOpenA", [=] { return PrtPortOpenA(none, "socket://127.0.0.1:9"); }},
      {"PrtPortOpenW", [=] { return PrtPortOpenW(none, u"socket://127.0.0.1:9"); }},
      {"PrtPortClose", [=] { return PrtPortClose(none); }},
      {"PrtPrinterInitialize", [=] { return PrtPrinterInitialize(none); }},
      {"PrtFeedLine", [=] { return PrtFeedLine(none, 1); }},
      {"PrtCutPaper", [=] { return PrtCutPaper(none, 0, 0); }},
      {"PrtSelectPageMode", [=] { return PrtSelectPageMode(none); }},
      {"PrtSelectStandardMode", [=] { return PrtSelectStandardMode(none); }},
      {"PrtSetPrintAndReturnStandardMode", [=] { return PrtSetPrintAndReturnStandardMode(none); }},
      {"PrtSetPrintAreaInPageMode", [=] { return PrtSetPrintAreaInPageMode(none, 0, 0, 384, 100); }},
      {"PrtCancelPrintDataInPageMode", [=] { return PrtCancelPrintDataInPageMode(none); }},
      {"PrtSelectPrintDirectionInPageMode", [=] { return PrtSelectPrintDirectionInPageMode(none, 0); }},
      {"PrtSetAbsolutePrintPosition", [=] { return PrtSetAbsolutePrintPosition(none, 0); }},
      {"PrtSetAbsoluteVerticalPrintPositionInPageMode", [=] { return PrtSetAbsoluteVerticalPrintPositionInPageMode(none, 0); }},
      {"PrtPrintDataInPageMode", [=] { return PrtPrintDataInPageMode(none); }},
      {"PrtSetTextPosition", [=] { return PrtSetTextPosition(none, 0); }},
      {"PrtSetTextLineSpace", [=] { return PrtSetTextLineSpace(none, 30); }},
      {"PrtOpenDrawer", [=] { return PrtOpenDrawer(none, 0, 10, 20); }},
      {"PrtPrintTextA", [=] { return PrtPrintTextA(none, "text", 0, 0, 0); }},
      {"PrtPrintTextW", [=] { return PrtPrintTextW(none, u"text", 0, 0, 0); }},
      {"PrtSetCharacterSet", [=] { return PrtSetCharacterSet(none, 936); }},
      {"PrtPrintBarCodeA", [=] { return PrtPrintBarCodeA(none, 73, "123", 2, 100, 0, 0); }},
      {"PrtPrintBarCodeW", [=] { return PrtPrintBarCodeW(none, 73, u"123", 2, 100, 0, 0); }},
      {"PrtPrintSymbolA", [=] { return PrtPrintSymbolA(none, 103, "abc", 48, 4, 0, 0); }},
      {"PrtPrintSymbolW", [=] { return PrtPrintSymbolW(none, 103, u"abc", 48, 4, 0, 0); }},
      {"PrtPrintImageA", [=] { return PrtPrintImageA(none, paths[0], 0); }},
      {"PrtPrintImageW", [=] { return PrtPrintImageW(none, wide_path, 0); }},
      {"PrtDefineNVImageA", [=] { return PrtDefineNVImageA(none, paths[0], 32, 32); }},
      {"PrtDefineNVImageW", [=] { return PrtDefineNVImageW(none, wide_path, 32, 32); }},
      {"PrtPrintNVImage", [=] { return PrtPrintNVImage(none, 32, 32, 0, 0); }},
      {"PrtDefineNVImageCompatibleA", [=] { return PrtDefineNVImageCompatibleA(none, paths, 1); }},
      {"PrtDefineNVImageCompatibleW", [=] { return PrtDefineNVImageCompatibleW(none, wide_paths, 1); }},
      {"PrtPrintNVImageCompatible", [=] { return PrtPrintNVImageCompatible(none, 1, 0); }},
      {"PrtDefineDownloadedImageA", [=] { return PrtDefineDownloadedImageA(none, paths[0], 32, 32); }},
      {"PrtDefineDownloadedImageW", [=] { return PrtDefineDownloadedImageW(none, wide_path, 32, 32); }},
      {"PrtPrintDownloadedImage", [=] { return PrtPrintDownloadedImage(none, 32, 32); }},
      {"PrtDefineDownloadedImageCompatibleA", [=] { return PrtDefineDownloadedImageCompatibleA(none, paths[0]); }},
      {"PrtDefineDownloadedImageCompatibleW", [=] { return PrtDefineDownloadedImageCompatibleW(none, wide_path); }},
      {"PrtPrintDownloadedImageCompatible", [=] { return PrtPrintDownloadedImageCompatible(none, 0); }},
      {"PrtDefineBufferedImageA", [=] { return PrtDefineBufferedImageA(none, paths[0]); }},
      {"PrtDefineBufferedImageW", [=] { return PrtDefineBufferedImageW(none, wide_path); }},
      {"PrtPrintBufferedImage", [=] { return PrtPrintBufferedImage(none); }},
      {"PrtCheckPrinterState", [=] { return PrtCheckPrinterState(none, &status); }},
      {"PrtGetPrinterVersion", [=] { return PrtGetPrinterVersion(none, version, 2); }},
      {"PrtDirectIO", [=] { return PrtDirectIO(none, data, sizeof data, reply, sizeof reply, &got); }},
  };
}

// The three that take no handle.
const std::vector<std::string> other_functions = {"PrtPrinterCreatorA", "PrtPrinterCreatorW", "PrtFormatError"};

// Compares in both directions: each expected name must be exported, and an exported Prt name that
// is not expected must not be declared in the fixed header.
TEST(AllPublicFunctions, AllFortyNineAreExported) {
  std::set<std::string> expected(other_functions.begin(), other_functions.end());
  for (const public_call &f : handle_functions()) expected.insert(f.name);
  // A set drops repeats, so the 46 rows and the three other names give 49 only if no name occurs
  // twice. A row copied without changing its name would give 48.
  ASSERT_EQ(expected.size(), 49u);
  const std::set<std::string> exported = zolt::test::exported_functions(ZOLT_SHARED_LIBRARY);
  for (const std::string &name : expected) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  // Public functions beyond the 49 are additions, declared in their own headers, never in zolt_prt.h.
  std::ifstream header(ZOLT_SOURCE_DIR "/include/zolt/zolt_prt.h");
  std::stringstream text;
  text << header.rdbuf();
  const std::string fixed_header = text.str();
  // A header that could not be opened reads as empty text, in which no name is found, so the loop
  // below would pass without having checked anything.
  ASSERT_FALSE(fixed_header.empty());
  for (const std::string &name : exported) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Exports with other prefixes are left to the export list test.
    if (name.rfind("Prt", 0) != 0 || expected.count(name) != 0) continue;
    // The parenthesis ends the name, so a shorter name is not found inside a longer one: PrtFeed(
    // does not occur in PrtFeedLine(.
    EXPECT_EQ(fixed_header.find(name + "("), std::string::npos) << name << " is an addition declared in zolt_prt.h";
  }
}

TEST(AllPublicFunctions, NullHandleIsRefused) {
  // EXPECT rather than ASSERT, so one run names every function that gives another code.
  for (const public_call &f : handle_functions()) EXPECT_EQ(f.call(), PRT_ERR_HANDLE) << f.name;
  // Nothing to send and nothing to read succeeds before the handle is looked at.
  EXPECT_EQ(PrtDirectIO(nullptr, nullptr, 0, nullptr, 0, nullptr), PRT_OK);
  // The creators take an out argument instead of a handle.
  EXPECT_EQ(PrtPrinterCreatorA(nullptr, "K1001-A"), PRT_ERR_PARAM);
  // The wide creator converts the name before it checks the out argument, so the name here has to
  // be convertible for the parameter error to appear.
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, u"K1001-A"), PRT_ERR_PARAM);
}

}  // namespace
