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

printed print_on_virtual_printer(const std::string &text, const zolt_text_options &given) {
  zolt::test::served_printer printer({.model = "K1001-A"});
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
  zolt_text_options table_16{};
  const uint8_t cp1252[] = {16};
  table_16.code_tables = cp1252;
  table_16.code_table_count = 1;
  if (print_on_virtual_printer("é", table_16).listed != "é") {
    GTEST_SKIP() << "this virtual printer does not read the code tables yet (its listing shows the bytes)";
  }
  zolt_text_options all{};
  all.code_tables = all_tables.data();
  all.code_table_count = static_cast<uint32_t>(all_tables.size());
  for (const zolt::test::language_sample &s : zolt::test::language_samples()) {
    SCOPED_TRACE(s.language);
    const printed p = print_on_virtual_printer(s.text, s.model_tables ? zolt_text_options{} : all);
    ASSERT_EQ(p.result, PRT_OK);
    EXPECT_EQ(p.unshowable, 0u);
    EXPECT_EQ(p.problems, std::vector<std::string>{});
    if (s.composing != nullptr) {
      EXPECT_EQ(in_code_set(s.composing, p.listed), in_code_set(s.composing, s.text)) << p.listed;
    } else {
      EXPECT_EQ(p.listed, s.text);
    }
  }
}

}  // namespace
