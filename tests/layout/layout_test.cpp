// Columns, word wrap, rules and leaders, read back as the printed lines they make.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/laid_out.h"
#include "support/stream_record.h"
#include "zolt/zolt_layout.h"

namespace {

using zolt::test::bytes;
using zolt::test::growable_helper;

// Shorthand for the width kinds, the second value of a cell. The third value is read by that kind:
// a count of columns for cols, thousandths of the line for fraction. A rest cell takes what the
// others leave, so its number stays 0.
constexpr uint32_t rest = ZOLT_WIDTH_REST, cols = ZOLT_WIDTH_COLUMNS, fraction = ZOLT_WIDTH_FRACTION;

// One row of cells and the text it must print as. Blanks that pad a line on the right are not part
// of the expected lines, so a wrapped line ends with its last word.
struct row_case {
  const char *name;
  std::vector<zolt_layout_cell> cells;
  std::vector<std::string> lines;  // on 58 mm paper (32 columns of font A)
  // The characters the layout could not show, compared with options.unshowable. Only the row with
  // a two-column character in a one-column cell sets it: one '?' is printed and 1 is counted.
  uint32_t unshowable = 0;
};

// The values of a cell are text, width kind, width, alignment (0 left, 1 centre, 2 right), style,
// size and flags. In the first row the name gets 32 - 3 - 7 = 22 columns: "Sourdough toast with"
// takes 20, "butter" would not fit behind it, so it opens the second line, where the other two
// cells are blank.
std::vector<row_case> rows() {
  // Widths count columns of the normal size, whatever the size of the cell. The double width
  // "16.65" fills its 10 columns with 5 characters, so that line reads as 22 + 5 characters though
  // it covers all 32 columns. The centred cell has 22 columns for 6 letters: 5 + 8 blanks come
  // before it.
  return {
      {"wrapped name, quantity and price",
       {{"Sourdough toast with butter and jam", rest, 0, 0, 0, 0, 0},
        {"2", cols, 3, 2, 0, 0, 0},
        {"12.50", cols, 7, 2, TEXT_STYLE_BOLD, 0, 0}},
       {"Sourdough toast with    2  12.50", "butter and jam"}},
      {"Cyrillic in a fraction",
       {{"Борщ с пампушками", fraction, 600, 0, 0, 0, 0}, {"320.00", rest, 0, 2, 0, 0, 0}},
       {"Борщ с пампушками         320.00"}},
      {"Chinese breaks at the blank, Latin by words",
       {{"宫保鸡丁 Kung Pao chicken", cols, 12, 0, 0, 0, 0},
        {"x2", cols, 4, 2, 0, 0, 0},
        {"76.00", rest, 0, 2, 0, 0, 0}},
       {"宫保鸡丁      x2           76.00", "Kung Pao", "chicken"}},
      {"Chinese breaks between characters",
       {{"牛肉面加蛋加辣", cols, 10, 0, 0, 0, 0}, {"18.00", rest, 0, 2, 0, 0, 0}},
       {"牛肉面加蛋                 18.00", "加辣"}},
      {"a word wider than its cell breaks by character",
       {{"Supercalifragilisticexpialidocious", cols, 10, 0, 0, 0, 0}, {"1.00", rest, 0, 2, 0, 0, 0}},
       {"Supercalif                  1.00", "ragilistic", "expialidoc", "ious"}},
      {"after a hyphen",
       {{"Sugar-free-vanilla-latte", cols, 14, 0, 0, 0, 0}, {"4.10", rest, 0, 2, 0, 0, 0}},
       {"Sugar-free-                 4.10", "vanilla-latte"}},
      {"empty cells and a centred one",
       {{"", cols, 5, 0, 0, 0, 0}, {"centre", rest, 0, 1, 0, 0, 0}, {nullptr, cols, 5, 0, 0, 0, 0}},
       {"             centre"}},
      {"a cell narrower than one double-width character",
       {{"价", cols, 1, 0, 0, 0, 0}, {"ok", rest, 0, 0, 0, 0, 0}},
       {"?ok"},
       1},
      {"double width price in bold",
       {{"TOTAL", rest, 0, 0, TEXT_STYLE_BOLD, 0, 0}, {"16.65", cols, 10, 2, TEXT_STYLE_BOLD, 0x10, 0}},
       {"TOTAL                 16.65"}},
      {"truncated with an ellipsis",
       {{"Extra long product name here", cols, 12, 0, 0, 0, ZOLT_CELL_TRUNCATE}, {"9.99", rest, 0, 2, 0, 0, 0}},
       {"Extra long…                 9.99"}},
      {"a line feed in a cell and blanks at a line's start",
       {{"Latte\n   oat milk", cols, 16, 0, 0, 0, 0}, {"3.60", rest, 0, 2, 0, 0, 0}},
       {"Latte                       3.60", "oat milk"}},
  };
}

// Returns only the bytes this call appended, so a helper can be used for several rows. A refused
// row appends nothing and gives an empty result. The status goes out through a reference because
// the ASSERT macros of GoogleTest work only in functions returning void; the caller checks it.
bytes columns_of(zolt_helper *helper, const std::vector<zolt_layout_cell> &cells, zolt_layout_options *options,
                 int32_t &result) {
  // Kept as an offset, not a pointer: the buffer of a growable helper may move while the row is
  // added.
  const uint32_t before = helper->data_length;
  result = zolt_helper_add_columns(helper, cells.data(), static_cast<uint32_t>(cells.size()), options);
  return bytes(helper->buffer + before, helper->buffer + helper->data_length);
}

TEST(Columns, RowsPrintAsTheirLines) {
  for (const row_case &r : rows()) {
    SCOPED_TRACE(r.name);
    auto helper = growable_helper(0x1011);  // 384 dots
    zolt_layout_options options{};
    int32_t result = PRT_OK;
    const bytes out = columns_of(helper.get(), r.cells, &options, result);
    ASSERT_EQ(result, PRT_OK);
    // 12 is the width of a font A column in dots, by which positions are turned back into columns:
    // 384 / 12 = 32.
    const zolt::test::laid_out printed = zolt::test::read_layout(out, 12);
    // Ends the test at once, since lines read from a malformed stream would say nothing about the
    // layout.
    ASSERT_FALSE(printed.malformed);
    EXPECT_EQ(printed.lines, r.lines);
    // The layout reports its own line count in the options it was given; it must agree with the
    // lines read back from the bytes.
    EXPECT_EQ(options.lines, r.lines.size());
    EXPECT_EQ(options.unshowable, r.unshowable);
    EXPECT_LE(printed.widest, 384);
  }
}

// On every paper, font and width: nothing beyond the line, and each cell's characters all printed,
// in order, inside its own columns.
TEST(Columns, EveryPaperFontAndWidthKeepsTheCellsInTheirColumns) {
  // No cell here has a fixed number of columns, so the same rows fit the narrowest and the widest
  // line of the matrix. The narrow end forces breaks inside words: 250 thousandths of 384 dots are
  // 96, room for four double width characters of font A, and "12.50" has five.
  const std::vector<std::vector<zolt_layout_cell>> matrix_rows = {
      {{"Sourdough toast with butter and jam", rest, 0, 0, 0, 0, 0},
       {"2", fraction, 150, 2, 0, 0, 0},
       {"12.50", fraction, 250, 2, TEXT_STYLE_BOLD, 0, 0}},
      {{"宫保鸡丁 Kung Pao chicken", fraction, 500, 0, 0, 0, 0}, {"76.00", rest, 0, 2, 0, 0, 0}},
      {{"Борщ с пампушками и сметаной", rest, 0, 1, TEXT_STYLE_UNDERLINE, 0, 0},
       {"Supercalifragilisticexpialidocious", fraction, 300, 0, 0, 0, 0}},
  };
  struct paper {
    uint32_t model;
    int dots;
  };
  for (const paper p : {paper{0x1011, 384}, paper{0x1001, 576}, paper{0x1191, 1680}}) {
    for (uint32_t font : {0u, 1u}) {
      for (uint32_t width : {1u, 2u}) {
        for (const auto &base : matrix_rows) {
          // The stream goes back to decimal after the model, otherwise the numbers behind it would
          // be written in hexadecimal too.
          SCOPED_TRACE(testing::Message() << "model " << std::hex << p.model << std::dec << " font " << font
                                          << " width " << width << " " << base[0].text);
          std::vector<zolt_layout_cell> cells = base;
          for (zolt_layout_cell &c : cells) {
            // The upper four bits of the size hold the width less one, so width 2 gives 0x10.
            c.size |= (width - 1) << 4;
            // The font is given twice, here for the characters of the cell and below in
            // options.font for the layout of the row; the two have to agree.
            if (font == 1) c.style |= TEXT_STYLE_FONT_B;
          }
          auto helper = growable_helper(p.model);
          zolt_layout_options options{};
          options.font = font;
          int32_t result = PRT_OK;
          const bytes out = columns_of(helper.get(), cells, &options, result);
          ASSERT_EQ(result, PRT_OK);
          const int column = font == 1 ? 9 : 12;
          const zolt::test::laid_out printed = zolt::test::read_layout(out, column);
          ASSERT_FALSE(printed.malformed);
          EXPECT_LE(printed.widest, p.dots);
          EXPECT_EQ(printed.lines.size(), options.lines);
          uint32_t columns = 0;
          // Asked for width 1 whatever the width of the cells, because the expected value divides
          // the paper by a single column: 1680 / 9 = 186, with 6 dots left over.
          ASSERT_EQ(zolt_layout_line_columns(helper.get(), font, 1, 0, &columns), PRT_OK);
          EXPECT_EQ(columns, static_cast<uint32_t>(p.dots / column));
          // Every character of every cell comes out somewhere, in order.
          std::string all;
          // Joined without a separator. The text of a wrapped cell is still interrupted by its
          // neighbours and by padding, which is why the search below goes character by character
          // instead of looking for the whole text.
          for (const std::string &line : printed.lines) all += line;
          for (const zolt_layout_cell &c : cells) {
            std::string wanted;
            for (const char *at = c.text; *at != '\0'; ++at) {
              // Blanks are left out of the search: wrapping drops them at a break, and padding
              // adds others that belong to no cell.
              if (*at != ' ') wanted += *at;
            }
            // Starts again at the front for each cell, since cells print side by side and the
            // second one begins on the first line, before the end of the first one.
            size_t found = 0;
            bool in_order = true;
            for (size_t i = 0; i < wanted.size();) {
              // The length of a UTF-8 character from its first byte: 宫 begins with 0xE5 and takes
              // 3 bytes, a Cyrillic letter begins with 0xD0 or 0xD1 and takes 2. The texts are
              // valid, so i stands on a first byte each time round.
              const size_t length = (static_cast<uint8_t>(wanted[i]) >= 0xF0)   ? 4
                                    : (static_cast<uint8_t>(wanted[i]) >= 0xE0) ? 3
                                    : (static_cast<uint8_t>(wanted[i]) >= 0xC0) ? 2
                                                                                : 1;
              found = all.find(wanted.substr(i, length), found);
              if (found == std::string::npos) in_order = false;
              // Leaves before the length is added, as adding it to npos would wrap round to a
              // small offset.
              if (!in_order) break;
              // The next search begins behind this match, so a doubled letter has to be printed
              // twice to be found twice.
              found += length;
              i += length;
            }
            EXPECT_TRUE(in_order) << c.text;
          }
        }
      }
    }
  }
}

// Where the tables have no ellipsis, three full stops end a truncated cell: fewer when the cell
// is narrower than three, never beyond it.
TEST(Columns, FullStopsForTheEllipsisStayInTheirCell) {
  const uint8_t pc437[] = {ZOLT_CODE_TABLE_PC437};
  // Holds only a pointer to the table list, so pc437 has to live as long as these options are
  // used.
  zolt_text_options tables{};
  tables.code_tables = pc437;
  tables.code_table_count = 1;
  struct truncated {
    uint32_t columns, size;
    std::string line;
  };
  // With 6 columns three letters and three stops fit. With 2 there is room for two stops and no
  // letter. With 3 columns at double width one stop takes two of them and the third stays blank,
  // hence five blanks before the price instead of four.
  for (const truncated &t : std::vector<truncated>{{6, 0, "Ext...    9.99"}, {2, 0, "..    9.99"}, {3, 0x10, ".     9.99"}}) {
    SCOPED_TRACE(t.line);
    auto helper = growable_helper(0x1011);
    zolt_layout_options options{};
    options.text = &tables;
    const std::vector<zolt_layout_cell> cells = {{"Extra long name", cols, t.columns, 0, 0, t.size, ZOLT_CELL_TRUNCATE},
                                                 {"9.99", cols, 8, 2, 0, 0, 0}};
    int32_t result = PRT_OK;
    const bytes out = columns_of(helper.get(), cells, &options, result);
    ASSERT_EQ(result, PRT_OK);
    EXPECT_EQ(zolt::test::read_layout(out, 12).lines, std::vector<std::string>{t.line});
  }
}

TEST(Columns, InvalidRowsAppendNothing) {
  struct invalid {
    const char *name;
    std::vector<zolt_layout_cell> cells;
  };
  // Each row breaks one rule on a line of 32 columns: 20 + 13 is 33, and 10 thousandths of 32 are
  // less than one column. The 17 cells are one column wide each, so they would fit the line and
  // only their number is refused. The invalid UTF-8 stands in the second cell, so a good cell
  // before it must not go out either.
  const std::vector<invalid> cases = {
      {"widths above the line", {{"a", cols, 20, 0, 0, 0, 0}, {"b", cols, 13, 0, 0, 0, 0}}},
      {"a cell wider than the line", {{"a", cols, 33, 0, 0, 0, 0}}},
      {"no columns", {}},
      {"a fraction above the whole", {{"a", fraction, 1001, 0, 0, 0, 0}}},
      {"a fraction of no column", {{"a", fraction, 10, 0, 0, 0, 0}}},
      {"a cell of no width", {{"a", cols, 0, 0, 0, 0, 0}}},
      {"no room left for the rest", {{"a", cols, 32, 0, 0, 0, 0}, {"b", rest, 0, 0, 0, 0, 0}}},
      {"an unknown width kind", {{"a", 7, 3, 0, 0, 0, 0}}},
      {"a bad alignment", {{"a", rest, 0, 3, 0, 0, 0}}},
      {"a bad size", {{"a", rest, 0, 0, 0, 0x08, 0}}},
      {"narrower than one character of its size", {{"a", cols, 1, 0, 0, 0x10, 0}, {"b", rest, 0, 0, 0, 0, 0}}},
      {"invalid UTF-8", {{"ok", cols, 4, 0, 0, 0, 0}, {"bad \xC0\x80", rest, 0, 0, 0, 0, 0}}},
      {"too many cells", std::vector<zolt_layout_cell>(17, {"a", cols, 1, 0, 0, 0, 0})},
  };
  for (const invalid &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = growable_helper(0x1011);
    int32_t result = PRT_OK;
    const bytes out = columns_of(helper.get(), c.cells, nullptr, result);
    EXPECT_EQ(result, PRT_ERR_PARAM);
    EXPECT_EQ(helper->data_length, 0u);
    // The length alone would not show bytes that were written and then taken back; the first byte
    // must be untouched as well.
    EXPECT_EQ(helper->buffer[0], 0u);
  }
  // The fonts are numbered 0 and 1, so 2 is the first value out of range.
  zolt_layout_options bad_font{};
  bad_font.font = 2;
  auto helper = growable_helper(0x1011);
  const zolt_layout_cell one{"a", rest, 0, 0, 0, 0, 0};
  EXPECT_EQ(zolt_helper_add_columns(helper.get(), &one, 1, &bad_font), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_columns(nullptr, &one, 1, nullptr), PRT_ERR_HANDLE);
  // The cell is the same valid one as above, so this error comes from the model alone.
  auto label = growable_helper(0x3001);
  EXPECT_EQ(zolt_helper_add_columns(label.get(), &one, 1, nullptr), PRT_ERR_MODEL_TYPE);
}

TEST(Columns, RulesLeadersAndKeyValues) {
  auto helper = growable_helper(0x1011);
  uint32_t before = 0;
  // Returns the lines added since the last call and moves the mark on. It has to be called after
  // each successful addition, or the next comparison would see the lines of both.
  auto appended = [&] {
    const bytes out(helper->buffer + before, helper->buffer + helper->data_length);
    before = helper->data_length;
    return zolt::test::read_layout(out, 12).lines;
  };
  // Character 0 asks for the default rule, the box drawing line, repeated over all 32 columns.
  ASSERT_EQ(zolt_helper_add_rule(helper.get(), 0, 0, 0, nullptr), PRT_OK);
  std::string box;
  for (int i = 0; i < 32; ++i) box += "─";
  EXPECT_EQ(appended(), std::vector<std::string>{box});
  // Size 0x10 doubles the width, so 16 characters fill the line.
  ASSERT_EQ(zolt_helper_add_rule(helper.get(), '=', 0, 0x10, nullptr), PRT_OK);
  EXPECT_EQ(appended(), std::vector<std::string>{std::string(16, '=')});
  // The leader keeps one blank at either end: 5 + 1 + 20 + 1 + 5 = 32 columns.
  ASSERT_EQ(zolt_helper_add_left_right(helper.get(), "TOTAL", "16.65", '.', 0, 0, nullptr), PRT_OK);
  EXPECT_EQ(appended(), std::vector<std::string>{"TOTAL .................... 16.65"});
  // Leader 0 leaves the gap blank.
  ASSERT_EQ(zolt_helper_add_left_right(helper.get(), "Card", "**** 4421", 0, 0, 0, nullptr), PRT_OK);
  EXPECT_EQ(appended(), std::vector<std::string>{"Card                   **** 4421"});
  // When the left text wraps, the leader and the right text go on its last line: 10 + 1 + 16 + 1 +
  // 4 = 32.
  ASSERT_EQ(zolt_helper_add_left_right(helper.get(), "Oat milk flat white with an extra shot", "4.20", '.', 0, 0,
                                       nullptr),
            PRT_OK);
  EXPECT_EQ(appended(), (std::vector<std::string>{"Oat milk flat white with an", "extra shot ................ 4.20"}));
  // The right text is as wide as its widest line, and ends on the row's last line.
  ASSERT_EQ(zolt_helper_add_left_right(helper.get(), "Tip", "\n2.00", 0, 0, 0, nullptr), PRT_OK);
  EXPECT_EQ(appended(), (std::vector<std::string>{"", "Tip                         2.00"}));
  const char *keys[] = {"Table", "Server", "Guests"};
  const char *values[] = {"12", "Ana", "4"};
  ASSERT_EQ(zolt_helper_add_key_values(helper.get(), keys, values, 3, nullptr), PRT_OK);
  // The values line up one blank behind the longest key, "Server", so "Table" is followed by two
  // blanks.
  EXPECT_EQ(appended(), (std::vector<std::string>{"Table  12", "Server Ana", "Guests 4"}));
  EXPECT_EQ(zolt_helper_add_rule(helper.get(), 0x01, 0, 0, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_rule(helper.get(), 0x064B, 0, 0, nullptr), PRT_ERR_PARAM);  // a mark of PC720
  zolt_layout_options narrow{};
  // Limits the line to 40 dots. The ideographic space takes 24 dots and fits once at normal width;
  // doubled it needs 48 and not even one fits.
  narrow.area_dots = 40;
  EXPECT_EQ(zolt_helper_add_rule(helper.get(), 0x3000, 0, 0x10, &narrow), PRT_ERR_PARAM);  // 48 dots
  ASSERT_EQ(zolt_helper_add_rule(helper.get(), 0x3000, 0, 0, &narrow), PRT_OK);
  EXPECT_EQ(appended(), std::vector<std::string>{"\u3000"});
  // A surrogate is no character by itself, so it cannot be a leader.
  EXPECT_EQ(zolt_helper_add_left_right(helper.get(), "a", "b", 0xD800, 0, 0, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_left_right(helper.get(), "a", "b", 0x064B, 0, 0, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_key_values(helper.get(), nullptr, nullptr, 2, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_key_values(helper.get(), keys, values, 0, nullptr), PRT_ERR_PARAM);
  // The mark was last moved after the narrow rule, so this shows that none of the four refused
  // calls above appended anything.
  EXPECT_EQ(helper->data_length, before);
}

TEST(Columns, BytesWithoutAHelperMatchTheHelpersAndFollowTheState) {
  // The umlaut, the sharp s and the euro sign make the row select a code table, which the end of
  // the test relies on.
  const std::vector<zolt_layout_cell> cells = {{"Grüße €", rest, 0, 0, 0, 0, 0}, {"1.00", cols, 6, 2, 0, 0, 0}};
  auto helper = growable_helper(0x1001);
  int32_t result = PRT_OK;
  const bytes by_helper = columns_of(helper.get(), cells, nullptr, result);
  ASSERT_EQ(result, PRT_OK);

  // A zeroed state knows nothing about the printer yet, like that of the fresh helper, so both
  // ways must produce the same bytes.
  zolt_text_state state{};
  uint32_t needed = 0;
  // No buffer and a capacity of 0 only count the bytes.
  ASSERT_EQ(zolt_layout_columns(helper->capabilities, &state, cells.data(), 2, nullptr, nullptr, 0, &needed), PRT_OK);
  EXPECT_EQ(needed, by_helper.size());
  EXPECT_EQ(state.known, 0u);  // counting leaves it
  bytes out(needed - 1);
  // One byte too few is refused, and the full size is reported again. The state must not move here
  // either: the next call starts from it and still has to give the bytes of the first row.
  EXPECT_EQ(zolt_layout_columns(helper->capabilities, &state, cells.data(), 2, nullptr, out.data(), needed - 1, &needed),
            PRT_ERR_BUFFER);
  EXPECT_EQ(needed, by_helper.size());
  out.resize(needed);
  ASSERT_EQ(zolt_layout_columns(helper->capabilities, &state, cells.data(), 2, nullptr, out.data(), needed, &needed),
            PRT_OK);
  EXPECT_EQ(out, by_helper);
  EXPECT_EQ(state.code_table, helper->text_state.code_table);
  // The second row finds the table selected: no ESC t again.
  const bytes second = columns_of(helper.get(), cells, nullptr, result);
  EXPECT_EQ(zolt::test::to_hex(second).find("1B 74"), std::string::npos) << zolt::test::to_hex(second);
}

TEST(Columns, LineColumnsFollowTheModelAndTheArea) {
  // An area of 0 stands for the whole line; otherwise it is a width in dots.
  struct metric_case {
    uint32_t model, font, width, area, columns;
  };
  // The columns are the dots divided by the character width, rounded down: 384 / 9 gives 42, 576 /
  // (2 x 12) gives 24, and an area of 240 dots gives 240 / 12 = 20.
  for (const metric_case &c : std::vector<metric_case>{{0x1011, 0, 1, 0, 32},
                                                       {0x1011, 1, 1, 0, 42},
                                                       {0x1001, 0, 1, 0, 48},
                                                       {0x1001, 1, 1, 0, 64},
                                                       {0x1001, 0, 2, 0, 24},
                                                       {0x1191, 0, 1, 0, 140},
                                                       {0x1001, 0, 1, 240, 20}}) {
    auto helper = growable_helper(c.model);
    uint32_t columns = 0;
    ASSERT_EQ(zolt_layout_line_columns(helper.get(), c.font, c.width, c.area, &columns), PRT_OK);
    EXPECT_EQ(columns, c.columns) << std::hex << c.model;
  }
  uint32_t columns = 0;
  // Without a helper the answer is 48 columns, the same as for model 0x1001 in font A.
  EXPECT_EQ(zolt_layout_line_columns(nullptr, 0, 1, 0, &columns), PRT_OK);
  EXPECT_EQ(columns, 48u);
  EXPECT_EQ(zolt_layout_line_columns(nullptr, 0, 9, 0, &columns), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_layout_line_columns(nullptr, 2, 1, 0, &columns), PRT_ERR_PARAM);
}

}  // namespace
