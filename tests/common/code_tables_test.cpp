// The tools' table of code tables: every table of the common numbering with its name and its
// characters, the double-byte sets, and what a number of no table reads as.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "common/code_tables.h"
#include "common/utf8.h"

namespace {

using namespace zolt::common;

// gtest cannot print char32_t.
uint32_t u(char32_t code) { return static_cast<uint32_t>(code); }

// A character each table is chosen for, at its byte.
const struct {
  int number;
  const char *name;
  uint8_t byte;
  char32_t expected;
} numbering[] = {
    {0, "PC437", 0xC9, 0x2554},   {1, "Katakana", 0xB1, 0xFF71},  {2, "PC850", 0x9B, 0x00F8},
    {3, "PC860", 0x84, 0x00E3},   {4, "PC863", 0x84, 0x00C2},     {5, "PC865", 0x9B, 0x00F8},
    {11, "PC851", 0x86, 0x0386},  {12, "PC853", 0xA6, 0x011E},    {13, "PC857", 0x98, 0x0130},
    {14, "PC737", 0x80, 0x0391},  {15, "ISO 8859-7", 0xC1, 0x0391}, {16, "WPC1252", 0x80, 0x20AC},
    {17, "PC866", 0x80, 0x0410},  {18, "PC852", 0xA5, 0x0105},    {19, "PC858", 0xD5, 0x20AC},
    {21, "Thai 11", 0xA1, 0x0E01}, {32, "PC720", 0x9F, 0x0627},   {33, "WPC775", 0x80, 0x0106},
    {34, "PC855", 0x80, 0x0452},  {35, "PC861", 0x8B, 0x00D0},    {36, "PC862", 0x80, 0x05D0},
    {37, "PC864", 0x25, 0x066A},  {38, "PC869", 0x86, 0x0386},    {39, "ISO 8859-2", 0xB1, 0x0105},
    {40, "ISO 8859-15", 0xA4, 0x20AC}, {45, "WPC1250", 0xA5, 0x0104}, {46, "WPC1251", 0xC0, 0x0410},
    {47, "WPC1253", 0xC1, 0x0391}, {48, "WPC1254", 0xD0, 0x011E}, {49, "WPC1255", 0xE0, 0x05D0},
    {50, "WPC1256", 0xC7, 0x0627}, {51, "WPC1257", 0xC0, 0x0104}, {52, "WPC1258", 0xC3, 0x0102},
};

TEST(ToolsCodeTables, EveryTableOfTheNumberingHasItsNameAndItsLetters) {
  size_t single = 0;
  for (const code_table &table : code_tables()) single += table.double_byte ? 0 : 1;
  EXPECT_EQ(single, std::size(numbering)) << "a table without a row here";
  for (const auto &row : numbering) {
    const code_table *table = code_table_numbered(row.number);
    ASSERT_NE(table, nullptr) << row.number;
    EXPECT_EQ(table->name, row.name);
    EXPECT_EQ(u(decode_byte(table, row.byte)), u(row.expected)) << row.name;
    EXPECT_EQ(u(decode_byte(table, 'A')), u(U'A')) << row.name;
  }
}

// Where iconv has the table, each byte reads as iconv reads it (what it keeps back included, as
// CP1258 does), and only control characters are left out.
TEST(ToolsCodeTables, TablesFromIconvReadEveryByteAsIconvDoes) {
  for (const code_table &table : code_tables()) {
    if (table.double_byte || table.charset == nullptr || table.own != nullptr) continue;
    iconv_t converter = iconv_open("UTF-32LE", table.charset);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << table.charset;
    for (int b = 0x80; b < 0x100; ++b) {
      char in = static_cast<char>(b), out[16];
      char *from = &in, *to = out;
      size_t left = 1, room = sizeof out;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      char32_t expected = replacement_character;
      if (iconv(converter, &from, &left, &to, &room) != static_cast<size_t>(-1) &&
          iconv(converter, nullptr, nullptr, &to, &room) != static_cast<size_t>(-1) && sizeof out - room == 4) {
        uint32_t code = 0;
        std::memcpy(&code, out, 4);
        if (code >= 0xA0) expected = code;
      }
      EXPECT_EQ(u(decode_byte(&table, static_cast<uint8_t>(b))), u(expected)) << table.name << " " << b;
    }
    iconv_close(converter);
  }
}

TEST(ToolsCodeTables, OurOwnTablesHoldWhatIconvLacks) {
  const code_table *katakana = code_table_numbered(1);
  EXPECT_EQ(u(decode_byte(katakana, 0x95)), u(0x2500));  // line drawing as the code charts show it
  EXPECT_EQ(u(decode_byte(katakana, 0x98)), u(0x250C));
  EXPECT_EQ(u(decode_byte(katakana, 0xE8)), u(0x2660));
  EXPECT_EQ(u(decode_byte(katakana, 0xF1)), u(0x5186));  // the yen kanji
  EXPECT_EQ(u(decode_byte(katakana, 0xDF)), u(0xFF9F));
  EXPECT_EQ(u(decode_byte(katakana, 0x5C)), u(U'\\'));   // ASCII below 80, not Shift_JIS's yen
  EXPECT_EQ(u(decode_byte(code_table_numbered(32), 0xE0)), u(0x0636));
  EXPECT_EQ(u(decode_byte(code_table_numbered(32), 0x80)), u(replacement_character));
  EXPECT_EQ(u(decode_byte(code_table_numbered(12), 0xD5)), u(0x0131));
  EXPECT_EQ(u(decode_byte(code_table_numbered(12), 0xAA)), u(replacement_character));
}

TEST(ToolsCodeTables, ANumberOfNoTableIsAsciiAndBoxes) {
  EXPECT_EQ(code_table_numbered(99), nullptr);
  EXPECT_EQ(code_table_numbered(-1), nullptr);
  EXPECT_EQ(u(decode_byte(nullptr, 'A')), u(U'A'));
  EXPECT_EQ(u(decode_byte(nullptr, 0x80)), u(replacement_character));
  EXPECT_EQ(u(decode_byte(code_table_numbered(0), 0x0A)), u(replacement_character));  // a command, not a character
  EXPECT_EQ(u(decode_byte(code_table_numbered(0), 0x7F)), u(replacement_character));
}

TEST(ToolsCodeTables, DoubleByteSetsReadTheirTwoByteCodes) {
  const struct {
    const char *set;
    uint8_t lead, trail;
    char32_t expected;
  } cases[] = {
      {"GB18030", 0xC4, 0xE3, 0x4F60}, {"GB18030", 0x81, 0x40, 0x4E02}, {"Big5", 0xA4, 0xA4, 0x4E2D},
      {"Shift_JIS", 0x93, 0xFA, 0x65E5}, {"KS X 1001", 0xB0, 0xA1, 0xAC00},
      {"KS X 1001", 0x81, 0x41, replacement_character},  // not a lead byte of the set
      {"JIS X 0208", 0x46, 0x7C, 0x65E5},                 // Shift_JIS 93 FA without the high bits of EUC-JP
      {"JIS X 0208", 0xC6, 0xFC, replacement_character},  // the high bits are not part of a JIS code
  };
  for (const auto &c : cases) {
    const code_table *set = double_byte_set_named(c.set);
    ASSERT_NE(set, nullptr) << c.set;
    EXPECT_TRUE(set->double_byte);
    EXPECT_EQ(u(decode_pair(*set, c.lead, c.trail)), u(c.expected)) << c.set;
  }
  EXPECT_EQ(&default_double_byte_set(), double_byte_set_named("GB18030"));
  EXPECT_EQ(double_byte_set_named("PC437"), nullptr);
}

TEST(ToolsCodeTables, ReadingTextTakesPairsOnlyInDoubleByteMode) {
  const uint8_t text[] = {0x41, 0xC4, 0xE3, 0xC4, 0x0A};
  const code_table *pc437 = code_table_numbered(0);
  const code_table *gb = &default_double_byte_set();
  read_character c = read_character_at(text, 1, pc437, gb);
  EXPECT_EQ(u(c.code), u(0x4F60));
  EXPECT_EQ(c.length, 2u);
  EXPECT_TRUE(c.two_byte);
  c = read_character_at(text, 3, pc437, gb);  // a lead byte without its trail
  EXPECT_EQ(u(c.code), u(replacement_character));
  EXPECT_EQ(c.length, 1u);
  EXPECT_TRUE(c.two_byte);
  c = read_character_at(text, 1, pc437, nullptr);  // double-byte mode off: PC437's dash
  EXPECT_EQ(u(c.code), u(0x2500));
  EXPECT_FALSE(c.two_byte);
}

}  // namespace
