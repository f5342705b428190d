// The result table: every code with its name, both messages PrtFormatError gives and its description,
// compared with the committed dump, so that a renumbered, renamed, dropped or reworded code shows.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/result_table.h"
#include "platform/charset_conversion.h"
#include "zolt/zolt_result.h"

namespace {

// Built on ZOLT_SOURCE_DIR rather than the working directory, so the comparison and the rewrite
// both use the copy in the source tree.
const std::string golden_path = std::string(ZOLT_SOURCE_DIR) + "/tests/foundation/result_codes.txt";

std::string utf8_of(const char16_t *text, size_t length) {
  // Three bytes for each UTF-16 unit is the most UTF-8 can need: a single unit takes at most 3,
  // and a surrogate pair takes 4 for its two units. Two Chinese characters thus get 6 bytes and
  // fill them; shorter output is cut back to the produced count below.
  std::string out(length * 3, '\0');
  size_t produced = 0;
  const int32_t status = zolt_convert_code_set("UTF-8", zolt_utf16_code_set(), text, length * 2, 2, "?", 1,
                                               out.data(), out.size(), &produced);
  EXPECT_EQ(status, 0);
  out.resize(produced);
  return out;
}

std::string escaped(std::string text) {
  // A raw newline in a message would split its row in two and break the line-by-line comparison.
  // Each one becomes a backslash and an n, and the search resumes two places on: in "a\nb" the
  // newline at 1 is replaced and the next search starts at 3.
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\n");
  return text;
}

std::string message(int32_t code, uint32_t language) {
  char16_t buffer[300] = {};
  // The size is given in bytes and leaves out the last unit: 300 units are 600 bytes, so 598 are
  // offered. The zeroed last unit then ends the text for the length search below, even when a
  // message fills the room.
  EXPECT_EQ(PrtFormatError(code, language, buffer, 0, sizeof buffer - 2), PRT_OK) << code;
  return escaped(utf8_of(buffer, std::char_traits<char16_t>::length(buffer)));
}

// One line per code, tab-separated: value, name, English message, Chinese message, description.
std::string dump() {
  std::ostringstream out;
  out << "# value\tname\tEnglish message\tChinese message\tdescription (tests/foundation/result_codes_test.cpp)\n";
// The row uses only the value from the table and fetches the name, messages and description
// through the library's functions. The dump therefore shows what callers receive, not the table's
// own strings. Languages 9 and 4 fill the English and Chinese columns.
#define ZOLT_DUMP_ROW(name, value, english, chinese, description)                                          \
  out << (value) << '\t' << zolt_result_name(value) << '\t' << message(value, 9) << '\t' << message(value, 4) \
      << '\t' << zolt_result_describe(value) << '\n';
  ZOLT_RESULT_TABLE(ZOLT_DUMP_ROW)
#undef ZOLT_DUMP_ROW
  return out.str();
}

TEST(ResultCodes, MatchTheCommittedDump) {
  const std::string now = dump();
  // Only the exact value "1" rewrites the file; unset or anything else compares. A rewriting run
  // ends as skipped, so it can't pass for a successful comparison.
  if (const char *update = std::getenv("ZOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden_path, std::ios::binary) << now;
    GTEST_SKIP() << "rewrote " << golden_path << "; review the change before committing it";
  }
  std::ifstream file(golden_path, std::ios::binary);
  // Stops here when the file can't be opened, instead of reporting every row as a mismatch.
  ASSERT_TRUE(file) << golden_path;
  std::stringstream kept;
  kept << file.rdbuf();
  // Line by line, so that a failure names the code; codes are ABI, so a change here must be meant.
  std::istringstream want(kept.str()), got(now);
  std::string want_line, got_line;
  int line = 0;
  // Runs until both sides are used up, so a row added or dropped at the end is caught too: with 3
  // lines wanted and 2 produced, the third pass compares an empty string with the missing row.
  for (;;) {
    const bool more_wanted = static_cast<bool>(std::getline(want, want_line));
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    if (!more_wanted && !more_got) break;
    ++line;
    EXPECT_EQ(got_line, want_line) << "line " << line << " of " << golden_path
                                   << " (ZOLT_UPDATE_GOLDEN=1 rewrites it after a deliberate change)";
    // A getline on a stream that has already reached its end leaves the string as it was. Without
    // clearing, the shorter side would offer its last line again.
    want_line.clear();
    got_line.clear();
  }
}

TEST(ResultCodes, CodesWithoutAMessageOfTheirOwnGetTheUnknownTextsAndStillHaveADescription) {
  for (int32_t code : {PRT_ERR_IMAGE_OPEN, PRT_ERR_IMAGE_READ, PRT_ERR_REPLY_FORMAT}) {
    EXPECT_EQ(message(code, 9), "Printer Unknown Error!") << code;
    EXPECT_EQ(message(code, 4), "未知错误!") << code;
    // No row has the value -5, so its description is the fallback; these codes must have one that
    // differs from it.
    EXPECT_STRNE(zolt_result_describe(code), zolt_result_describe(-5)) << code;
  }
  // Literal numbers pin the values themselves: a constant that was renumbered would still agree
  // with itself above.
  EXPECT_STREQ(zolt_result_name(-20), "PRT_ERR_IMAGE_OPEN");
  EXPECT_STREQ(zolt_result_name(-22), "PRT_ERR_IMAGE_READ");
  EXPECT_STREQ(zolt_result_name(-30), "PRT_ERR_REPLY_FORMAT");
}

TEST(ResultCodes, OtherCodesAreNamedWithoutNull) {
  // Positive results are system error numbers, named and described from errno rather than from the
  // table.
  EXPECT_STREQ(zolt_result_name(ENOENT), "ENOENT");
  EXPECT_STREQ(zolt_result_describe(ENOENT), "No such file or directory");
  // INT32_MIN is the edge case: it has no positive counterpart in 32 bits, so a lookup that
  // negated its argument would overflow.
  for (int32_t code : {-5, -299, 999999, INT32_MIN}) {
    EXPECT_STREQ(zolt_result_name(code), "unknown") << code;
    EXPECT_NE(zolt_result_describe(code), nullptr) << code;
  }
}

// The checks the table is held to at build time reject what they are there to reject.
TEST(ResultCodes, TheBuildTimeChecksRefuseABrokenTable) {
  // The names differ and only the value is shared, so the refusal must come from the value.
  // Counting just the first row makes the same array acceptable.
  constexpr zolt::result_row shared_value[] = {{-372, "PRT_ERR_USB_NOT_FOUND", "a", "b", "c"},
                                               {-372, "PRT_ERR_USB_BUSY", "a", "b", "c"}};
  static_assert(!zolt::codes_are_unique(shared_value, 2));
  static_assert(zolt::codes_are_unique(shared_value, 1));
  // Each broken row departs from a whole one in a single way: an empty description, one message
  // without the other, or a code that isn't negative. Two null messages together are allowed,
  // which is the shape of a code such as -20.
  constexpr zolt::result_row no_description[] = {{-1, "A", "a", "b", ""}};
  constexpr zolt::result_row one_text[] = {{-1, "A", "a", nullptr, "c"}};
  constexpr zolt::result_row positive[] = {{1, "A", "a", "b", "c"}};
  constexpr zolt::result_row no_message[] = {{-20, "A", nullptr, nullptr, "c"}};
  static_assert(!zolt::rows_are_whole(no_description, 1));
  static_assert(!zolt::rows_are_whole(one_text, 1));
  static_assert(!zolt::rows_are_whole(positive, 1));
  static_assert(zolt::rows_are_whole(no_message, 1));
  // The assertions above are settled when the file compiles, so at run time there is nothing left
  // to check.
  SUCCEED();
}

}  // namespace
