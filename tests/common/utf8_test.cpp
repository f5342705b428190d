// UTF-8 both ways: every length at its edges, and ill-formed input read as Unicode recommends.
#include <gtest/gtest.h>

#include "common/utf8.h"

namespace {

using namespace zolt::common;

TEST(ToolsUtf8, EveryLengthAtItsEdgesRoundTrips) {
  const struct {
    char32_t code;
    const char *bytes;
  } cases[] = {
      {0x0000, std::string_view("\0", 1).data()}, {0x007F, "\x7F"}, {0x0080, "\xC2\x80"}, {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"}, {0xD7FF, "\xED\x9F\xBF"}, {0xE000, "\xEE\x80\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto &c : cases) {
    const std::string encoded = to_utf8(c.code);
    EXPECT_EQ(encoded, std::string(c.bytes, c.code == 0 ? 1 : std::char_traits<char>::length(c.bytes))) << std::hex << static_cast<uint32_t>(c.code);
    EXPECT_TRUE(decode_utf8(encoded) == std::u32string(1, c.code)) << std::hex << static_cast<uint32_t>(c.code);
  }
}

TEST(ToolsUtf8, WhatIsNotAScalarValueIsWrittenAsTheReplacement) {
  EXPECT_EQ(to_utf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(to_utf8(0xDFFF), "\xEF\xBF\xBD");
  EXPECT_EQ(to_utf8(0x110000), "\xEF\xBF\xBD");
}

TEST(ToolsUtf8, EachMaximalIllFormedPartIsOneReplacement) {
  const char32_t r = replacement_character;
  const struct {
    const char *bytes;
    std::u32string expected;
  } cases[] = {
      // Unicode's own example: a truncated four-byte form, a truncated three-byte form, a lone lead,
      // stray continuation bytes.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", {U'a', r, r, r, U'b', r, U'c', r, r, U'd'}},
      {"\xC0\xAF", {r, r}},                  // overlong
      {"\xE0\x80\xAF", {r, r, r}},           // overlong three-byte
      {"\xED\xA0\x80", {r, r, r}},           // a surrogate
      {"\xF4\x90\x80\x80", {r, r, r, r}},    // above 10FFFF
      {"\xF5\xFF", {r, r}},                  // never in UTF-8
      {"\xE2\x82", {r}},                     // truncated at the end
      {"\xE2\x82\xAC", {0x20AC}},            // and whole: the euro sign
  };
  for (const auto &c : cases) EXPECT_TRUE(decode_utf8(c.bytes) == c.expected) << c.bytes;
}

TEST(ToolsUtf8, Utf16TakesSurrogatePairsAboveTheBasicPlane) {
  EXPECT_EQ(utf16_of("A\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u16string{u'A', 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf16_of("\xFF"), std::u16string(1, 0xFFFD));
}

}  // namespace
