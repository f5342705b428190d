// Wide/narrow conversions by the ANSI code-set rule.
#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "platform/charset_conversion.h"
#include "zolt/zolt_result.h"

namespace {

// Runs the body in a chosen C locale for LC_CTYPE, restoring the old one.
class locale_scope {
 public:
  // A null name only asks for the current locale. The answer is copied into a string because the
  // next setlocale call may overwrite the storage it points to.
  explicit locale_scope(const char *name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    // A failed setlocale changes nothing, so the destructor is harmless even when ok() is false.
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~locale_scope() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_;
};

TEST(TextConversion, PlainCLocaleUsesGbk) {
  locale_scope c("C");
  EXPECT_STREQ(zolt_ansi_code_set(), "CP936");
  const std::u16string wide = u"价格 12";
  char narrow[16] = {};
  ASSERT_EQ(convert_wide_to_narrow(narrow, sizeof narrow, wide.data(), int32_t(wide.size())), PRT_OK);
  // Each Chinese character takes two bytes in GBK and the rest one, so 5 units become 7 bytes. The
  // terminator read here comes from the zeroed array, not from the conversion.
  EXPECT_EQ(std::string(narrow), "\xBC\xDB\xB8\xF1 12");

  char16_t back[16] = {};
  int32_t written = 0;
  // The room is counted in char16_t units here, not bytes, and the written count of 5 leaves out
  // any terminator.
  ASSERT_EQ(convert_narrow_to_wide(back, 16, narrow, int32_t(std::strlen(narrow)), &written), PRT_OK);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(std::u16string(back), wide);
}

TEST(TextConversion, Utf8LocaleUsesUtf8) {
  locale_scope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::u16string wide = u"价格";
  char narrow[8] = {};
  ASSERT_EQ(convert_wide_to_narrow(narrow, sizeof narrow, wide.data(), 2), PRT_OK);
  EXPECT_EQ(std::string(narrow), "价格");
}

TEST(TextConversion, SizeIsTestedBeforeAnythingIsWritten) {
  locale_scope c("C");
  const std::u16string wide = u"价格";  // 4 bytes in GBK
  char narrow[8];
  std::memset(narrow, 'x', sizeof narrow);
  // One byte short of the 4 needed: the call must refuse before touching the first byte. The next
  // call offers exactly 4 and must succeed, which fixes the limit from both sides.
  EXPECT_EQ(convert_wide_to_narrow(narrow, 3, wide.data(), 2), PRT_ERR_BUFFER);
  EXPECT_EQ(narrow[0], 'x');
  EXPECT_EQ(convert_wide_to_narrow(narrow, 4, wide.data(), 2), PRT_OK);
  EXPECT_EQ(narrow[4], 'x') << "no terminator is added";

  char16_t back[2];
  int32_t written = -1;
  // Two characters don't fit in one unit, and the -1 shows that a refused call leaves the count
  // alone too.
  EXPECT_EQ(convert_narrow_to_wide(back, 1, "ab", 2, &written), PRT_ERR_BUFFER);
  EXPECT_EQ(written, -1);
}

TEST(TextConversion, EmptyTextIsASystemFailure) {
  char narrow[4] = {};
  // System failures are positive and the library's own codes negative, so a result above 0 tells
  // the two apart without tying the test to one errno value.
  EXPECT_GT(convert_wide_to_narrow(narrow, 4, u"", 0), 0);
  char16_t wide[4] = {};
  int32_t written = 0;
  EXPECT_GT(convert_narrow_to_wide(wide, 4, "", 0, &written), 0);
}

TEST(TextConversion, UnrepresentableCharactersBecomeTheDefaultCharacter) {
  locale_scope c("C");
  const std::u16string wide = u"a\u0E01b";  // Thai is not in GBK
  char narrow[8] = {};
  ASSERT_EQ(convert_wide_to_narrow(narrow, sizeof narrow, wide.data(), 3), PRT_OK);
  EXPECT_STREQ(narrow, "a?b");
}

TEST(TextConversion, NarrowCopyIsSizedByConverting) {
  locale_scope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  zolt::owned<char> copy;
  // Three characters take nine UTF-8 bytes, more than (characters + 1) * 2.
  ASSERT_EQ(zolt::narrow_copy_of_wide(u"价格表", copy), PRT_OK);
  EXPECT_STREQ(copy.get(), "价格表");
  // The plain conversions refuse empty text, but the copying form must turn both empty and null
  // input into an empty string. Reusing the same owner also checks that an earlier copy is
  // replaced.
  ASSERT_EQ(zolt::narrow_copy_of_wide(u"", copy), PRT_OK);
  EXPECT_STREQ(copy.get(), "");
  ASSERT_EQ(zolt::narrow_copy_of_wide(nullptr, copy), PRT_OK);
  EXPECT_STREQ(copy.get(), "");
}

}  // namespace
