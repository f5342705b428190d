// The committed code-table data is what its generator writes today from the C library's iconv:
// a glibc that reads a table differently, or a row changed without running the generator, fails
// here.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "code_table_generator.h"
#include "support/printed_text.h"
#include "text/character_lookup.h"

namespace {

std::string committed(const char *name) {
  std::ifstream file(std::string(ZOLT_SOURCE_DIR) + "/src/text/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(CodeTableData, AgreesWithItsGenerator) {
  std::string error;
  const std::string single = zolt::code_tables::single_byte_source(&error);
  if (single.empty() && error.find("locale") != std::string::npos) GTEST_SKIP() << error;
  ASSERT_FALSE(single.empty()) << error;
  EXPECT_TRUE(single == committed("code_table_data.cpp"))
      << "src/text/code_table_data.cpp is not what zolt-code-tables writes: run it (tools/code_tables)";
  const std::string pairs = zolt::code_tables::double_byte_source(&error);
  ASSERT_FALSE(pairs.empty()) << error;
  EXPECT_TRUE(pairs == committed("double_byte_data.cpp"))
      << "src/text/double_byte_data.cpp is not what zolt-code-tables writes: run it (tools/code_tables)";
}

// The reverse index the encoder walks gives back, for every byte of every table, that byte.
TEST(CodeTableData, EveryByteIsFoundAgainByItsCharacter) {
  for (size_t t = 0; t < zolt::text::table_count; ++t) {
    for (uint32_t byte = zolt::text::table_first_byte; byte < 256; ++byte) {
      const uint16_t c = zolt::text::table_characters[t][byte - zolt::text::table_first_byte];
      if (c == 0) continue;
      uint8_t out[2] = {};
      const zolt::text::character_entry &entry = zolt::text::entry_of(c);
      ASSERT_NE(entry.single_tables & zolt::text::table_bit(static_cast<int>(t)), 0u) << t << " " << byte;
      ASSERT_EQ(zolt::text::bytes_in_table(entry, static_cast<int>(t), out), 1u);
      // A table holding one character twice is read back at its first byte.
      EXPECT_EQ(zolt::text::table_characters[t][out[0] - zolt::text::table_first_byte], c);
    }
  }
}

// PC853 has no converter to compare with; where its layout shares the PC850 positions of the box
// drawing and the letters both pages have, the two must agree.
TEST(CodeTableData, Pc853SharesThePc850Layout) {
  const int pc853 = zolt::text::table_index_of(ZOLT_CODE_TABLE_PC853);
  int shared = 0;
  for (uint8_t byte = 0xB0; byte <= 0xDF; ++byte) {
    const char32_t pc850 = zolt::test::table_character(ZOLT_CODE_TABLE_PC850, byte);
    const char32_t mine = zolt::text::table_characters[pc853][byte - zolt::text::table_first_byte];
    if (pc850 >= 0x2500 && pc850 < 0x2600 && mine >= 0x2500 && mine < 0x2600) {
      EXPECT_EQ(mine, pc850) << std::hex << int(byte);
      ++shared;
    }
  }
  EXPECT_GT(shared, 20);
}

}  // namespace
