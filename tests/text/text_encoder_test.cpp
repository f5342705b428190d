// The UTF-8 encoder: table choice and switch counts, tracked state, invalid input, room, options.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/language_samples.h"
#include "support/printed_text.h"
#include "support/stream_record.h"
#include "text/code_table_data.h"
#include "zolt/zolt_text.h"

namespace {

using zolt::test::bytes;
using zolt::test::growable_helper;
using zolt::test::to_hex;

struct encoding {
  int32_t result = PRT_OK;
  bytes out;
  uint32_t unshowable = 0;
  uint32_t cells = 0;
};

// Encodes with the record of K1001-A (tables 437 720 850 860 863 865 866 852 858 1252, GBK).
encoding encode(const std::string &text, zolt_text_options options = {}, zolt_text_state *state = nullptr) {
  static auto helper = growable_helper(0x1001);
  encoding e;
  uint32_t needed = 0;
  e.result = zolt_text_encode(helper->capabilities, nullptr, text.data(), static_cast<uint32_t>(text.size()),
                              &options, nullptr, 0, &needed);
  if (e.result != PRT_OK) return e;
  e.out.resize(needed);
  uint32_t written = 0;
  e.result = zolt_text_encode(helper->capabilities, state, text.data(), static_cast<uint32_t>(text.size()), &options,
                              e.out.data(), needed, &written);
  EXPECT_EQ(written, needed);
  e.unshowable = options.unshowable;
  e.cells = options.cells;
  return e;
}

zolt_text_options with_tables(const std::vector<uint8_t> &tables) {
  zolt_text_options options{};
  options.code_tables = tables.data();
  options.code_table_count = static_cast<uint32_t>(tables.size());
  return options;
}

#define ZOLT_TABLE_NUMBER(name, n, code_page, source) n,
const std::vector<uint8_t> all_tables = {ZOLT_CODE_TABLES(ZOLT_TABLE_NUMBER)};
#undef ZOLT_TABLE_NUMBER

// PC853 and PC720, which iconv cannot read, read with the library's own data.
char32_t library_table(int table, uint8_t byte) {
  for (size_t i = 0; i < all_tables.size(); ++i) {
    if (all_tables[i] == table && byte >= zolt::text::table_first_byte) {
      return zolt::text::table_characters[i][byte - zolt::text::table_first_byte];
    }
  }
  return 0;
}

TEST(TextEncoder, ChoosesTablesAndSwitchesAsLittleAsPossible) {
  struct line {
    const char *text;
    std::vector<uint8_t> tables;  // empty: the model's
    const char *bytes;            // exact stream, or null to check the switch counts only
    int table_switches;
    int double_byte_switches;
  };
  const std::vector<uint8_t> greek_cyrillic = {14, 17};
  const std::vector<line> lines = {
      // Nothing known yet: the first text selects single-byte mode and its table.
      {"Hello", {}, "1C 2E 1B 74 00 48 65 6C 6C 6F", 1, 1},
      {"Grüße", {}, "1C 2E 1B 74 00 47 72 81 E1 65", 1, 1},
      // The euro sign: the first table of the list that has it and the text before it.
      {"5 €", {}, "1C 2E 1B 74 13 35 20 D5", 1, 1},
      // A later table that covers the rest wins over one that holds only the start.
      {"é€é", {0, 16}, "1C 2E 1B 74 10 E9 80 E9", 1, 1},
      // A letter of both tables, in each table's own byte as the table changes under it.
      {"üΣ ü€ü", {0, 16}, "1C 2E 1B 74 00 81 E4 20 81 1B 74 10 80 FC", 2, 1},
      // Two scripts in turn: one switch each time the script changes.
      {"αβ жз αβ жз", greek_cyrillic, nullptr, 4, 1},
      // CJK goes through the double-byte mode, ASCII stays in it.
      {"价格 12.50 元", {}, "1B 74 00 1C 26 BC DB B8 F1 20 31 32 2E 35 30 20 D4 AA", 1, 1},
      // A Latin letter the double-byte set also has is still printed from a table.
      {"Café 咖啡", {}, "1C 2E 1B 74 00 43 61 66 82 20 1C 26 BF A7 B7 C8", 1, 2},
      // Three scripts on one line.
      {"Цена 价格 Price €5", {}, nullptr, 2, 3},
  };
  for (const line &l : lines) {
    SCOPED_TRACE(l.text);
    const encoding e = encode(l.text, l.tables.empty() ? zolt_text_options{} : with_tables(l.tables));
    ASSERT_EQ(e.result, PRT_OK);
    EXPECT_EQ(e.unshowable, 0u);
    if (l.bytes != nullptr) {
      EXPECT_EQ(to_hex(e.out), l.bytes);
    }
    const zolt::test::printed_text printed = zolt::test::read_printed(e.out, ZOLT_DOUBLE_BYTE_GB18030);
    EXPECT_EQ(printed.table_switches, l.table_switches);
    EXPECT_EQ(printed.double_byte_switches, l.double_byte_switches);
  }
}

TEST(TextEncoder, StateIsTrackedAcrossCallsOnOneHelper) {
  auto helper = growable_helper(0x1001);
  struct step {
    const char *text;
    const char *appended;
  };
  const std::vector<step> steps = {
      {"Hello", "1C 2E 1B 74 00 48 65 6C 6C 6F"},
      {" world", "20 77 6F 72 6C 64"},       // table 0 is current: nothing selected
      {"€", "1B 74 13 D5"},                  // a table change, mode unchanged
      {"€1", "D5 31"},                       // still current
      {"面", "1C 26 C3 E6"},                 // into double-byte mode, table kept
      {"x", "78"},                           // ASCII in double-byte mode
      {"é", "1C 2E 82"},                     // table 19 (PC858) has é: only the mode changes
  };
  for (const step &s : steps) {
    SCOPED_TRACE(s.text);
    const uint32_t before = helper->data_length;
    ASSERT_EQ(zolt_helper_add_text_utf8(helper.get(), s.text, static_cast<uint32_t>(std::strlen(s.text)), nullptr), PRT_OK);
    EXPECT_EQ(to_hex(helper->buffer + before, helper->data_length - before), s.appended);
  }
  EXPECT_EQ(helper->text_state.code_table, 19);
  ASSERT_EQ(zolt_helper_reset_text_state(helper.get()), PRT_OK);
  const uint32_t before = helper->data_length;
  ASSERT_EQ(zolt_helper_add_text_utf8(helper.get(), "a", 1, nullptr), PRT_OK);
  EXPECT_EQ(to_hex(helper->buffer + before, helper->data_length - before), "1C 2E 1B 74 00 61");
}

TEST(TextEncoder, InvalidUtf8IsRefusedOrCountedExactly) {
  struct bad {
    const char *name;
    std::string text;
    uint32_t replaced;  // replacement characters with the replace option
  };
  const std::vector<bad> cases = {
      {"overlong two-byte", "a\xC0\x80", 2},        {"overlong three-byte", "\xE0\x80\x80", 3},
      {"overlong four-byte", "\xF0\x80\x80\x80", 4}, {"surrogate", "\xED\xA0\x80z", 3},
      {"above 10FFFF", "\xF4\x90\x80\x80", 4},       {"truncated at the end", "ok\xE2\x82", 1},
      {"truncated before ASCII", "\xF0\x9F\x98x", 1}, {"F5", "\xF5", 1},
      {"FF", "\xFF\xFE", 2},                         {"lone continuation", "\x80\xBF", 2},
  };
  for (const bad &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = growable_helper(0x1001);
    const zolt_text_state before = helper->text_state;
    EXPECT_EQ(zolt_helper_add_text_utf8(helper.get(), c.text.data(), static_cast<uint32_t>(c.text.size()), nullptr),
              PRT_ERR_PARAM);
    EXPECT_EQ(helper->data_length, 0u);
    EXPECT_EQ(helper->buffer[0], 0u);
    EXPECT_EQ(helper->text_state.known, before.known);

    zolt_text_options replace{};
    replace.flags = ZOLT_TEXT_REPLACE_INVALID;
    const encoding e = encode(c.text, replace);
    ASSERT_EQ(e.result, PRT_OK);
    EXPECT_EQ(e.unshowable, c.replaced);
    const zolt::test::printed_text printed = zolt::test::read_printed(e.out, ZOLT_DOUBLE_BYTE_GB18030);
    size_t marks = 0;
    for (const auto &p : printed.characters) marks += p.character == U'?';
    EXPECT_EQ(marks, c.replaced);
  }
}

TEST(TextEncoder, UnshowableCharactersBecomeTheReplacement) {
  zolt_text_options none{};
  none.double_byte_set = ZOLT_DOUBLE_BYTE_NONE;
  encoding e = encode("a\x01" "b价\xE2\x98\x83", none);  // a control, a CJK character without the mode, a snowman
  ASSERT_EQ(e.result, PRT_OK);
  EXPECT_EQ(e.unshowable, 3u);
  EXPECT_EQ(to_hex(e.out), "1C 2E 1B 74 00 61 3F 62 3F 3F");

  zolt_text_options inverted{};
  inverted.replacement = 0xBF;  // ¿, in PC437
  inverted.double_byte_set = ZOLT_DOUBLE_BYTE_NONE;
  e = encode("x\xE2\x98\x83", inverted);
  ASSERT_EQ(e.result, PRT_OK);
  EXPECT_EQ(to_hex(e.out), "1C 2E 1B 74 00 78 A8");
}

TEST(TextEncoder, WidthIsCountedInCells) {
  const std::vector<uint8_t> vietnamese = {52};
  struct width_case {
    const char *text;
    zolt_text_options options;
    uint32_t cells;
  };
  const std::vector<width_case> cases = {
      {"abc", {}, 3},
      {"价格", {}, 4},                          // double-byte characters take two cells
      {"Ａ", {}, 2},                            // a fullwidth letter goes through the double-byte mode
      {"é\n", {}, 1},                           // line feed takes none
      {"Tiếng", with_tables(vietnamese), 5},  // base letter and combining mark make one cell
      {"e\xCC\x81", with_tables(vietnamese), 1},  // a combining mark of the table takes none
  };
  for (const width_case &c : cases) {
    SCOPED_TRACE(c.text);
    const encoding e = encode(c.text, c.options);
    ASSERT_EQ(e.result, PRT_OK);
    EXPECT_EQ(e.cells, c.cells);
    EXPECT_EQ(e.unshowable, 0u);
  }
}

TEST(TextEncoder, OptionsAreChecked) {
  static const uint8_t unknown_table[] = {0, 99};
  const struct {
    const char *what;
    void (*spoil)(zolt_text_options &);
  } cases[] = {
      {"an unknown table in the list",
       [](zolt_text_options &o) {
         o.code_tables = unknown_table;
         o.code_table_count = 2;
       }},
      {"a count without a list", [](zolt_text_options &o) { o.code_table_count = 1; }},
      {"unknown flags", [](zolt_text_options &o) { o.flags = 0x80; }},
      {"an unknown double-byte set", [](zolt_text_options &o) { o.double_byte_set = 9; }},
      {"a control as replacement", [](zolt_text_options &o) { o.replacement = 0x01; }},
      {"a surrogate as replacement", [](zolt_text_options &o) { o.replacement = 0xD800; }},
      {"a replacement no table shows", [](zolt_text_options &o) { o.replacement = 0x2603; }},
      {"an unknown forced table",
       [](zolt_text_options &o) {
         o.flags = ZOLT_TEXT_FORCE_TABLE;
         o.forced_code_table = 6;
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    zolt_text_options options{};
    c.spoil(options);
    EXPECT_EQ(encode("a", options).result, PRT_ERR_PARAM);
  }
}

TEST(TextEncoder, ForcedTableNeverSwitches) {
  zolt_text_options forced{};
  forced.flags = ZOLT_TEXT_FORCE_TABLE;
  forced.forced_code_table = ZOLT_CODE_TABLE_WPC1252;
  const encoding e = encode("€ ж 价", forced);
  ASSERT_EQ(e.result, PRT_OK);
  EXPECT_EQ(to_hex(e.out), "1C 2E 1B 74 10 80 20 3F 20 3F");
  EXPECT_EQ(e.unshowable, 2u);
}

TEST(TextEncoder, RoomIsExactAndAFullBufferChangesNothing) {
  const std::string text = "Grüße 价格 €";
  const encoding full = encode(text);
  ASSERT_EQ(full.result, PRT_OK);

  // zolt_text_encode reports the size it needs.
  std::vector<uint8_t> small(full.out.size() - 1, 0xAA);
  uint32_t needed = 0;
  zolt_text_state state{};
  auto helper = growable_helper(0x1001);
  EXPECT_EQ(zolt_text_encode(helper->capabilities, &state, text.data(), static_cast<uint32_t>(text.size()), nullptr,
                             small.data(), static_cast<uint32_t>(small.size()), &needed),
            PRT_ERR_BUFFER);
  EXPECT_EQ(needed, full.out.size());
  EXPECT_EQ(state.known, 0u);

  // A caller's buffer: exactly the size fits; one byte less fails with the buffer as before.
  for (uint32_t room : {static_cast<uint32_t>(full.out.size()), static_cast<uint32_t>(full.out.size() - 1), 3u, 0u}) {
    SCOPED_TRACE(room);
    std::vector<uint8_t> buffer(full.out.size() + 4, 0);
    buffer[0] = 0x55;
    auto caller = zolt::test::caller_helper(0x1001, buffer.data(), room + 1);
    caller->data_length = 1;
    const int32_t result = zolt_helper_add_text_utf8(caller.get(), text.data(), static_cast<uint32_t>(text.size()), nullptr);
    if (room == full.out.size()) {
      ASSERT_EQ(result, PRT_OK);
      EXPECT_EQ(bytes(buffer.begin() + 1, buffer.begin() + 1 + room), full.out);
      continue;
    }
    EXPECT_EQ(result, PRT_ERR_BUFFER);
    EXPECT_EQ(caller->data_length, 1u);
    EXPECT_EQ(caller->text_state.known, 0u);
    EXPECT_EQ(to_hex(buffer), to_hex(bytes(buffer.size(), 0)).replace(0, 2, "55"));
  }
}

TEST(TextEncoder, HelperOperationsFollowTheTextConventions) {
  // The styled form sends what zolt_helper_add_text sends in front of its text.
  auto styled = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_styled_text_utf8(styled.get(), "ab", 2, 1, TEXT_STYLE_BOLD, 0x11, nullptr), PRT_OK);
  auto plain = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_text(plain.get(), "", 0, 1, TEXT_STYLE_BOLD, 0x11), PRT_OK);
  EXPECT_EQ(to_hex(zolt::test::data_of(styled.get())), to_hex(zolt::test::data_of(plain.get())) + " 1C 2E 1B 74 00 61 62");

  // Page mode on model 0x1102 ends the text with a line feed.
  auto page = growable_helper(0x1102);
  page->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_styled_text_utf8(page.get(), "é", 2, 0, 0, 0, nullptr), PRT_OK);
  EXPECT_EQ(to_hex(zolt::test::data_of(page.get())), "1B 21 00 1D 42 00 1D 21 00 1C 2E 1B 74 00 82 0A");

  auto label = growable_helper(0x3001);
  EXPECT_EQ(zolt_helper_add_text_utf8(label.get(), "a", 1, nullptr), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_add_text_utf8(nullptr, "a", 1, nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_reset_text_state(nullptr), PRT_ERR_HANDLE);
  auto empty = growable_helper(0x1001);
  EXPECT_EQ(zolt_helper_add_text_utf8(empty.get(), nullptr, 5, nullptr), PRT_OK);
  EXPECT_EQ(empty->data_length, 0u);
  EXPECT_EQ(zolt_text_encode(nullptr, nullptr, "a", 1, nullptr, nullptr, 0, nullptr), PRT_ERR_PARAM);
}

// Real text in many languages comes back from an independent reading of the bytes.
TEST(TextEncoder, RealTextRoundTrips) {
  struct round_trip {
    std::string language, text;
    bool model_tables;
  };
  // Each sample alone, and all of them in one long text: the same letters again in other tables.
  std::vector<round_trip> cases;
  round_trip all{"every sample at once", "", false};
  for (const zolt::test::language_sample &s : zolt::test::language_samples()) {
    cases.push_back({s.language, s.text, s.model_tables});
    all.text += std::string(s.text) + "\n";
  }
  cases.push_back(all);
  for (const round_trip &c : cases) {
    SCOPED_TRACE(c.language);
    const encoding e = encode(c.text, c.model_tables ? zolt_text_options{} : with_tables(all_tables));
    ASSERT_EQ(e.result, PRT_OK);
    EXPECT_EQ(e.unshowable, 0u);
    const zolt::test::printed_text printed = zolt::test::read_printed(e.out, ZOLT_DOUBLE_BYTE_GB18030, 0, library_table);
    ASSERT_FALSE(printed.malformed);
    std::string why;
    EXPECT_TRUE(zolt::test::shows(
        printed, zolt::test::iconv_decode("UTF-8", reinterpret_cast<const uint8_t *>(c.text.data()), c.text.size()), &why))
        << why;
  }
}

}  // namespace
