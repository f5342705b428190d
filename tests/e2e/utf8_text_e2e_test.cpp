// UTF-8 text in many languages, encoded by the library, sent over loopback TCP to the virtual
// printer and read back by it: the text its listing shows is the text that was printed.
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/language_samples.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

#define ZOLT_TABLE_NUMBER(name, n, code_page, source) n,
const std::vector<uint8_t> all_tables = {ZOLT_CODE_TABLES(ZOLT_TABLE_NUMBER)};
#undef ZOLT_TABLE_NUMBER

// The text of the listing's text runs, one after the other.
std::string listed_text(const std::vector<std::string> &lines) {
  std::string text;
  const std::string marker = "  text  \"";
  for (const std::string &line : lines) {
    const size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const size_t end = line.rfind('"');
    if (end > at + marker.size()) text += line.substr(at + marker.size(), end - at - marker.size());
  }
  return text;
}

struct printed {
  std::string listed;
  std::vector<std::string> problems;
  uint32_t unshowable = 0;
  int32_t result = PRT_OK;
};

// Prints `text` through the library to a fresh virtual printer of K1001-A, whose double-byte mode
// reads `double_byte_set` (the virtual printer's name of it; nullptr: the model's GB18030).
printed print_on_virtual_printer(const std::string &text, const zolt_text_options &given,
                                 const char *double_byte_set = nullptr) {
  zolt::test::served_printer_options served{.model = "K1001-A"};
  if (double_byte_set != nullptr) {
    zolt::vprinter::printer_setup setup;
    EXPECT_TRUE(zolt::vprinter::setup_for_model("K1001-A", setup));
    setup.double_byte_set = zolt::common::double_byte_set_named(double_byte_set);
    EXPECT_NE(setup.double_byte_set, nullptr) << double_byte_set;
    served.setup = setup;
  }
  zolt::test::served_printer printer(served);
  PRT_HANDLE handle = nullptr;
  printed out;
  if (PrtPrinterCreatorA(&handle, "K1001-A") != PRT_OK) return out;
  EXPECT_EQ(PrtPortOpenA(handle, printer.description().c_str()), PRT_OK);
  zolt_text_options options = given;
  out.result = zolt_printer_print_text2_utf8(handle, text.c_str(), &options);
  out.unshowable = options.unshowable;
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  EXPECT_TRUE(printer.wait_for_streams(1));
  out.listed = listed_text(printer.lines());
  out.problems = printer.problems();
  return out;
}

// The bytes iconv writes for a text in a code set: a precomposed letter and the base letter with
// its combining mark come out alike, as the printer shows them.
std::string in_code_set(const char *code_set, const std::string &text) {
  iconv_t cd = iconv_open(code_set, "UTF-8");
  std::string out(text.size() * 4 + 8, '\0');
  char *source = const_cast<char *>(text.data());
  char *target = out.data();
  size_t left = text.size(), room = out.size();
  iconv(cd, &source, &left, &target, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

TEST(Utf8TextOnThePrinter, RealTextComesBackAsItWasWritten) {
  zolt_text_options all{};
  all.code_tables = all_tables.data();
  all.code_table_count = static_cast<uint32_t>(all_tables.size());
  for (const zolt::test::language_sample &s : zolt::test::language_samples()) {
    SCOPED_TRACE(s.language);
    const printed p = print_on_virtual_printer(s.text, s.model_tables ? zolt_text_options{} : all);
    ASSERT_EQ(p.result, PRT_OK);
    EXPECT_EQ(p.unshowable, 0u);
    // Every byte is read; a sentence longer than the paper's line wraps, which is no misreading.
    std::vector<std::string> unread;
    for (const std::string &problem : p.problems)
      if (problem.find("would print, but wrong: the text line is") == std::string::npos) unread.push_back(problem);
    EXPECT_EQ(unread, std::vector<std::string>{});
    if (s.composing != nullptr) {
      EXPECT_EQ(in_code_set(s.composing, p.listed), in_code_set(s.composing, s.text)) << p.listed;
    } else {
      EXPECT_EQ(p.listed, s.text);
    }
  }
}

// Printers whose double-byte mode reads Big5, Shift_JIS or KS X 1001, told so in the options.
TEST(Utf8TextOnThePrinter, EveryDoubleByteSetComesBack) {
  struct set_case {
    const char *language;
    const char *text;
    uint32_t set;
    const char *printer_set;
  };
  for (const set_case &c : {set_case{"Chinese traditional", "繁體中文：臺灣牛肉麵 NT$120", ZOLT_DOUBLE_BYTE_BIG5, "Big5"},
                            set_case{"Japanese", "日本語のレシート：お茶 ¥150", ZOLT_DOUBLE_BYTE_SHIFT_JIS, "Shift_JIS"},
                            set_case{"Korean", "한국어 영수증: 김치찌개 8000원", ZOLT_DOUBLE_BYTE_KS_X_1001, "KS X 1001"}}) {
    SCOPED_TRACE(c.language);
    zolt_text_options options{};
    options.double_byte_set = c.set;
    const printed p = print_on_virtual_printer(c.text, options, c.printer_set);
    ASSERT_EQ(p.result, PRT_OK);
    EXPECT_EQ(p.unshowable, 0u);
    EXPECT_EQ(p.problems, std::vector<std::string>{});
    EXPECT_EQ(p.listed, c.text);
  }
}

// Characters no table of the printer has are counted, one each, and print as the replacement.
TEST(Utf8TextOnThePrinter, UnshowableCharactersAreCountedAndReplaced) {
  const printed p = print_on_virtual_printer("Total 😀 12,50 ₿ ok", zolt_text_options{});
  ASSERT_EQ(p.result, PRT_OK);
  EXPECT_EQ(p.unshowable, 2u);
  EXPECT_EQ(p.problems, std::vector<std::string>{});
  EXPECT_EQ(p.listed, "Total ? 12,50 ? ok");
}

}  // namespace
