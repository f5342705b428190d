// Rows of cells with arbitrary widths, alignments, styles and UTF-8 texts through the layout
// operations (a row of columns, a rule, a left-right line, key-value pairs): each call either fails
// with PRT_ERR_PARAM or PRT_ERR_BUFFER and appends nothing, or every printed line fits the line, and
// read back through iconv (apart from the library's tables) each cell's text comes back in order:
// for a row of columns within the cell's own columns, whole or, truncated, up to its ellipsis.
// Counting, writing and a block one byte short agree with the helper's bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "library_tables.h"
#include "../tests/support/laid_out.h"
#include "zolt/zolt_layout.h"

namespace {

using zolt::fuzz::reader;

constexpr uint32_t models[] = {0x1011, 0x1001, 0x1191};  // 384, 576 and 1680 dots
constexpr uint32_t font_dots[2] = {12, 9};               // every catalogue model's cells

// Lists of tables without base letters and combining marks in pairs, which the reading does not
// put together again; empty: the model's own.
const std::vector<std::vector<uint8_t>> table_lists = {{}, {ZOLT_CODE_TABLE_PC437}, {ZOLT_CODE_TABLE_PC866}, {16, 46}};
constexpr uint32_t fills[] = {0, '.', '=', '-', '*', 0x2500, 0x2550, 0x00B7, 0x3000, 0x01, 0xD800};

zolt_helper *growable(uint32_t model) {
  static zolt_helper *helpers[3] = {};
  const size_t at = model == models[0] ? 0 : model == models[1] ? 1 : 2;
  if (helpers[at] == nullptr) zolt_helper_creator2(&helpers[at], model);
  return helpers[at];
}

struct fuzz_row {
  std::vector<zolt_layout_cell> cells;
  std::vector<std::string> texts;
};

// The characters of a text that should print: blanks and line breaks go, an ill-formed part is one
// replacement.
std::u32string printable(const char *text, char32_t replacement) {
  std::u32string out;
  if (text == nullptr) return out;
  for (char32_t c : zolt::test::utf8_characters(reinterpret_cast<const uint8_t *>(text), std::strlen(text), replacement)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

// A printed character shows an expected one as itself, or as the replacement (unshowable, or wider
// than its whole cell).
bool shows(char32_t printed, char32_t expected, char32_t replacement) {
  return printed == expected || printed == replacement;
}

bool shows_all(const std::u32string &printed, const std::u32string &expected, char32_t replacement) {
  if (printed.size() != expected.size()) return false;
  for (size_t i = 0; i < printed.size(); ++i) {
    if (!shows(printed[i], expected[i], replacement)) return false;
  }
  return true;
}

// A truncated cell: its whole text, or the start of it and the ellipsis (one to three full stops
// where the tables lack it).
bool shows_truncated(const std::u32string &printed, const std::u32string &expected, char32_t replacement) {
  if (shows_all(printed, expected, replacement)) return true;
  auto shows_start = [&](size_t ellipsis) {
    const std::u32string start = printed.substr(0, printed.size() - ellipsis);
    return start.size() <= expected.size() && shows_all(start, expected.substr(0, start.size()), replacement);
  };
  if (!printed.empty() && printed.back() == U'\u2026' && shows_start(1)) return true;
  for (size_t stops = 1; stops <= 3 && stops <= printed.size() && printed[printed.size() - stops] == '.'; ++stops) {
    if (shows_start(stops)) return true;
  }
  return false;
}

// Whether `expected` comes out in order among `printed` (greedily, which is enough for a test of one
// character at a time).
bool in_order(const std::u32string &printed, const std::u32string &expected, char32_t replacement) {
  size_t at = 0;
  for (char32_t c : expected) {
    while (at < printed.size() && !shows(printed[at], c, replacement)) ++at;
    if (at == printed.size()) return false;
    ++at;
  }
  return true;
}

// Every character printed, line by line, blanks left out.
std::u32string all_printed(const zolt::test::laid_out &printed) {
  std::u32string out;
  for (const auto &line : printed.placed) {
    for (const zolt::test::placed_character &p : line) {
      if (p.character != ' ') out += p.character;
    }
  }
  return out;
}

// The dots of each cell of a row that was laid out, as the header gives them: columns, thousandths
// of the line in whole columns, and what is left shared by the cells of the rest (the last of them
// taking what the sharing leaves over).
std::vector<std::pair<int, int>> cell_spans(const std::vector<zolt_layout_cell> &cells, uint32_t line_dots, uint32_t font) {
  const uint32_t column = font_dots[font];
  const uint32_t columns = line_dots / column;
  std::vector<uint32_t> widths(cells.size(), 0);
  uint32_t fixed = 0, rest = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].width_kind == ZOLT_WIDTH_COLUMNS) widths[i] = cells[i].width;
    if (cells[i].width_kind == ZOLT_WIDTH_FRACTION) widths[i] = cells[i].width * columns / 1000;
    if (cells[i].width_kind == ZOLT_WIDTH_REST) ++rest;
    fixed += widths[i];
  }
  uint32_t left = columns - fixed;
  const uint32_t share = rest == 0 ? 0 : left / rest;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].width_kind != ZOLT_WIDTH_REST) continue;
    widths[i] = --rest == 0 ? left : share;
    left -= widths[i];
  }
  std::vector<std::pair<int, int>> spans;
  int x = 0;
  for (uint32_t w : widths) {
    spans.push_back({x, x + static_cast<int>(w * column)});
    x += static_cast<int>(w * column);
  }
  return spans;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  reader in(data, size);
  const uint32_t model = models[in.u8() % 3];
  const uint8_t operation = in.u8() % 4;
  const uint8_t flags = in.u8();
  const std::vector<uint8_t> &tables = table_lists[in.u8() % table_lists.size()];
  const uint16_t area = in.u16();
  const uint16_t capacity = in.u16() % 2048;
  const size_t count = in.u8() % (ZOLT_LAYOUT_MAX_CELLS + 2);

  fuzz_row row;
  row.cells.resize(count);
  for (zolt_layout_cell &c : row.cells) {
    const uint8_t kind = in.u8() % 8, width = in.u8(), alignment = in.u8(), style = in.u8(), cell_size = in.u8();
    c.width_kind = kind < 3 ? ZOLT_WIDTH_COLUMNS : kind < 5 ? ZOLT_WIDTH_FRACTION : kind < 7 ? ZOLT_WIDTH_REST : 3;
    c.width = kind < 3 ? width % 49 : kind < 5 ? width * 4u : width;
    c.alignment = alignment % 7 < 3 ? alignment % 7 : alignment % 7 < 6 ? 48 + alignment % 7 - 3 : alignment;
    c.style = style;
    c.size = (cell_size & 0x80) != 0 ? cell_size : cell_size & 0x11;
    c.flags = in.u8();
  }
  const uint32_t fill = fills[in.u8() % std::size(fills)];
  const uint32_t style = in.u8();
  const uint32_t text_size = in.u8() & 0x11;
  // The rest: the texts, each ended by a NUL.
  for (const uint8_t *at = in.rest(), *end = in.rest() + in.rest_size(); at < end;) {
    const uint8_t *stop = std::find(at, end, 0);
    row.texts.emplace_back(at, stop);
    at = stop + 1;
  }
  for (size_t i = 0; i < count; ++i) row.cells[i].text = i < row.texts.size() ? row.texts[i].c_str() : nullptr;
  auto text = [&](size_t i) { return i < row.texts.size() ? row.texts[i].c_str() : nullptr; };

  zolt_text_options text_options{};
  text_options.code_tables = tables.data();
  text_options.code_table_count = static_cast<uint32_t>(tables.size());
  text_options.flags = (flags & 0x08) != 0 ? ZOLT_TEXT_REPLACE_INVALID : 0;
  text_options.replacement = (flags & 0x10) != 0 ? '*' : 0;
  const char32_t replacement = (flags & 0x10) != 0 ? U'*' : U'?';
  zolt_layout_options options{};
  options.font = flags & 0x01;
  options.area_dots = (flags & 0x04) != 0 ? area : 0;
  options.text = &text_options;

  // The helper: growable, or on a caller's block of `capacity` bytes; maybe with bytes before.
  std::vector<uint8_t> block(capacity + 1u, 0);
  zolt_helper *on_block = (flags & 0x20) != 0 ? zolt_helper_creator(model, block.data(), capacity) : nullptr;
  zolt_helper *helper = on_block != nullptr ? on_block : growable(model);
  FUZZ_CHECK(helper != nullptr);
  zolt_helper_reset_data_size(helper);
  helper->text_state = (flags & 0x80) != 0 ? zolt_text_state{1, 0, 0, 0} : zolt_text_state{};
  if ((flags & 0x40) != 0 && helper->capacity >= 3) {
    const uint8_t before[] = {0x1B, 0x40, 0x0A};
    FUZZ_CHECK(zolt_helper_add_binary_data(helper, before, 0, 3) == PRT_OK);
  }
  const std::vector<uint8_t> kept(helper->buffer, helper->buffer + helper->data_length);
  const zolt_text_state state = helper->text_state;
  const size_t room = helper->capacity - kept.size();

  int32_t result = PRT_OK;
  switch (operation) {
    case 0: result = zolt_helper_add_columns(helper, row.cells.data(), static_cast<uint32_t>(count), &options); break;
    case 1: result = zolt_helper_add_rule(helper, fill, style, text_size, &options); break;
    case 2: result = zolt_helper_add_left_right(helper, text(0), text(1), fill, style, text_size, &options); break;
    default: {
      std::vector<const char *> keys, values;
      for (size_t i = 0; i < count % 5; ++i) {
        keys.push_back(text(2 * i));
        values.push_back(text(2 * i + 1));
      }
      result = zolt_helper_add_key_values(helper, keys.data(), values.data(), static_cast<uint32_t>(keys.size()), &options);
    }
  }
  if (result != PRT_OK) {
    FUZZ_CHECK(result == PRT_ERR_PARAM || result == PRT_ERR_BUFFER);
    FUZZ_CHECK(result == PRT_ERR_PARAM || on_block != nullptr);
    FUZZ_CHECK(helper->data_length == kept.size());
    FUZZ_CHECK(std::equal(kept.begin(), kept.end(), helper->buffer));
    FUZZ_CHECK(helper->text_state.known == state.known && helper->text_state.code_table == state.code_table);
  }
  const std::vector<uint8_t> appended(helper->buffer + kept.size(), helper->buffer + helper->data_length);
  if (on_block != nullptr) zolt_helper_destroy(on_block);
  const model_capabilities *capabilities = growable(model)->capabilities;

  // The same row without a helper: the same result and the same bytes (without the alignment
  // command in page mode); a block one byte short is refused with the size it needs.
  if (operation == 0) {
    zolt_layout_options unaligned = options;
    unaligned.flags = (flags & 0x02) != 0 ? ZOLT_LAYOUT_PAGE_MODE : 0;
    zolt_text_state counting = state;
    uint32_t needed = 0;
    const int32_t counted = zolt_layout_columns(capabilities, &counting, row.cells.data(), static_cast<uint32_t>(count),
                                                &unaligned, nullptr, 0, &needed);
    FUZZ_CHECK(counted == (result == PRT_ERR_PARAM ? PRT_ERR_PARAM : PRT_OK));
    if (counted != PRT_OK) return 0;
    const size_t alignment = unaligned.flags != 0 ? 3 : 0;
    FUZZ_CHECK((result == PRT_ERR_BUFFER) == (needed + alignment > room));
    if (result != PRT_OK) return 0;
    FUZZ_CHECK(needed + alignment == appended.size());
    if (alignment != 0) FUZZ_CHECK(appended[0] == 0x1B && appended[1] == 'a' && appended[2] == 0);
    std::vector<uint8_t> out(needed);
    zolt_text_state written_state = state;
    uint32_t written = 0;
    if (needed > 0) {
      FUZZ_CHECK(zolt_layout_columns(capabilities, &written_state, row.cells.data(), static_cast<uint32_t>(count),
                                     &unaligned, out.data(), needed - 1, &written) == PRT_ERR_BUFFER);
      FUZZ_CHECK(written == needed && written_state.known == state.known && written_state.code_table == state.code_table);
    }
    FUZZ_CHECK(zolt_layout_columns(capabilities, &written_state, row.cells.data(), static_cast<uint32_t>(count),
                                   &unaligned, out.data(), needed, &written) == PRT_OK);
    FUZZ_CHECK(written == needed && std::equal(out.begin(), out.end(), appended.begin() + alignment));
  }
  if (result != PRT_OK) return 0;

  // Read back: nothing beyond the line, nothing the layout never sends.
  const uint32_t line_dots = options.area_dots != 0 ? options.area_dots : capabilities->dots_per_line;
  const zolt::test::laid_out printed = zolt::test::read_layout(appended, 12, zolt::fuzz::library_table);
  FUZZ_CHECK(!printed.malformed);
  FUZZ_CHECK(printed.widest <= static_cast<int>(line_dots));
  FUZZ_CHECK(printed.placed.size() == options.lines);

  switch (operation) {
    case 0: {
      const auto spans = cell_spans(row.cells, line_dots, options.font);
      for (size_t i = 0; i < count; ++i) {
        std::u32string shown;
        for (const auto &line : printed.placed) {
          for (const zolt::test::placed_character &p : line) {
            if (p.character != ' ' && p.x >= spans[i].first && p.x < spans[i].second) shown += p.character;
          }
        }
        const std::u32string expected = printable(row.cells[i].text, replacement);
        if ((row.cells[i].flags & ZOLT_CELL_TRUNCATE) != 0) {
          FUZZ_CHECK(shows_truncated(shown, expected, replacement));
        } else {
          FUZZ_CHECK(shows_all(shown, expected, replacement));
        }
      }
      break;
    }
    case 1: {
      FUZZ_CHECK(printed.placed.size() == 1);
      const std::u32string shown = all_printed(printed);
      FUZZ_CHECK(!shown.empty());
      for (char32_t c : shown) FUZZ_CHECK(c == shown[0]);
      break;
    }
    default: {
      // The leader's fill and the other texts stand among them: each text is looked for on its own.
      const std::u32string shown = all_printed(printed);
      const size_t texts = operation == 2 ? 2 : 2 * (count % 5);
      for (size_t i = 0; i < texts; ++i) FUZZ_CHECK(in_order(shown, printable(text(i), replacement), replacement));
    }
  }
  return 0;
}
