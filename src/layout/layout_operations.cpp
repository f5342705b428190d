// The layout operations at the helper level, and one row into a caller's block.
#include <algorithm>
#include <cstring>

#include "helper/command.h"
#include "layout/row_layout.h"
#include "layout/word_wrap.h"
#include "text/character_lookup.h"
#include "text/helper_output.h"

namespace {

using namespace zolt::layout;
namespace text = zolt::text;

constexpr uint32_t box_line = 0x2500;  // ─
// Asked of the helper once, before anything is emitted. It is a first helping and no limit on a
// row, since put_command reserves room for its own bytes as it goes.
constexpr uint32_t layout_room = 256;

// What one call's options and the model's record come to, settled before any output: the text
// encoder's setup, the widths in dots, the font whose cells are the row's columns, and the mode.
struct layout_setup {
  text::encoder_setup text;
  line_metrics metrics{};
  uint32_t font = 0;
  bool page_mode = false;
};

// Null options stand for value-initialised ones: font A, no area, no flags. A flag bit other than
// the page-mode one is refused. On failure s may be partly filled, so callers leave at once.
int32_t prepare(const model_capabilities *capabilities, const zolt_layout_options *options, layout_setup &s) noexcept {
  const zolt_layout_options defaults{};
  const zolt_layout_options &o = options != nullptr ? *options : defaults;
  if (o.font > 1 || o.area_dots > 65535 || (o.flags & ~ZOLT_LAYOUT_PAGE_MODE) != 0) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(text::make_setup(capabilities, o.text, s.text));
  s.metrics = metrics_of(capabilities, o.area_dots);
  s.font = o.font;
  s.page_mode = (o.flags & ZOLT_LAYOUT_PAGE_MODE) != 0;
  return PRT_OK;
}

// The options are also where results go. Counts are overwritten rather than added to, and callers
// get here only after the row was emitted, so a row that failed leaves the previous counts in
// place.
void report(zolt_layout_options *options, const row_output &row) noexcept {
  if (options == nullptr) return;
  options->lines = row.lines;
  options->unshowable = row.unshowable;
}

// The helper-level frame of every layout operation: the command set, the options, the rollback of
// everything on failure, and the text state and counts on success.
template <class Emit>
int32_t on_helper(zolt_helper *helper, zolt_layout_options *options, Emit &&emit) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if ((helper->command_class & CMD_CLASS_RECEIPT) == 0) return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
  layout_setup s;
  ZOLT_TRY(prepare(helper->capabilities, options, s));
  // The helper knows which mode it is in, so its own state replaces the flag here. The flag has a
  // say only in zolt_layout_columns, which has no helper to ask.
  s.page_mode = helper->page_mode != 0;
  zolt::rollback_point rollback(helper);
  ZOLT_TRY(zolt::ensure_room(helper, layout_room));
  text::printer_side side = text::side_of(helper->text_state);
  text::byte_output out = text::helper_output(helper);
  row_output row{s.text, s.metrics, helper->command_class, s.page_mode, side, out};
  const int32_t result = emit(s, row);
  // Taken over before the result is tested. When emit failed, the next line returns without a
  // commit and the rollback undoes this length along with the rest.
  helper->data_length = static_cast<uint32_t>(out.length());
  ZOLT_TRY(result);
  // The row worked on side, and the helper's own state moves on only now, once every byte of the
  // row is in place.
  helper->text_state = text::state_of(side);
  report(options, row);
  return rollback.commit();
}

// All cells are checked and placed before the first byte goes out. The count is tested inside
// place_cells ahead of any write to the array, so a count above the maximum cannot run past it.
int32_t columns_row(const layout_setup &s, row_output &row, const zolt_layout_cell *cells, uint32_t count) noexcept {
  placed_cell placed[ZOLT_LAYOUT_MAX_CELLS];
  ZOLT_TRY(place_cells(s.metrics, s.font, s.text, cells, count, placed));
  return emit_row(row, placed, count);
}

// The width of a text's widest line (its line feeds end lines), in whole columns of the row's font:
// at least one character of its look for a text with anything but blanks, 0 for one without.
uint32_t columns_of(const layout_setup &s, const char *text_bytes, uint32_t style, uint32_t size) noexcept {
  if (text_bytes == nullptr) return 0;
  const wrap_context wrap{&s.text, &s.metrics, look_of(style, size)};
  const auto *bytes = reinterpret_cast<const uint8_t *>(text_bytes);
  const size_t length = std::strlen(text_bytes);
  if (!text_left(bytes, length, 0)) return 0;
  uint32_t widest = s.metrics.font_dots[wrap.look.font] * wrap.look.width;
  for (size_t at = 0; text_left(bytes, length, at);) {
    // With an unlimited capacity a line is never wrapped for its width, so what comes back is the
    // natural width of each line.
    const wrapped_line line = next_line(wrap, bytes, length, at, UINT32_MAX);
    widest = std::max(widest, line.dots);
    at = line.next;
  }
  // Rounded up, as the text may use another font or size than the row. Five characters of 9 dots
  // take 45 dots, and in columns of 12 that is (45 + 11) / 12 = 4 columns.
  const uint32_t column = s.metrics.font_dots[s.font];
  return (widest + column - 1) / column;
}

// 576 dots in a 12-dot font give 48 columns, and dots short of a whole column are dropped. The
// divisor is not zero, because metrics_of keeps its default where a record gives no width.
uint32_t line_columns(const layout_setup &s) noexcept { return s.metrics.line_dots / s.metrics.font_dots[s.font]; }

// Surrogates and values past 0x10FFFF are not characters, and the control ranges below 0x20 and
// from 0x7F to 0x9F are kept out because a fill is sent to the printer as text.
bool is_character(uint32_t c) noexcept {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && c >= 0x20 && (c < 0x7F || c >= 0xA0);
}

}  // namespace

extern "C" {

// Needs no open helper: null gives the default metrics. A double-width font A on 576 dots gives
// 576 / (12 * 2) = 24. The answer can be 0 when the area is narrower than one character.
int32_t zolt_layout_line_columns(const zolt_helper *helper, uint32_t font, uint32_t width_multiplier,
                                 uint32_t area_dots, uint32_t *columns) noexcept {
  if (columns == nullptr || font > 1 || width_multiplier < 1 || width_multiplier > 8 || area_dots > 65535) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  const line_metrics m = metrics_of(helper != nullptr ? helper->capabilities : nullptr, area_dots);
  *columns = m.line_dots / (m.font_dots[font] * width_multiplier);
  return PRT_OK;
}

int32_t zolt_helper_add_columns(zolt_helper *helper, const zolt_layout_cell *cells, uint32_t count,
                                zolt_layout_options *options) noexcept {
  return on_helper(helper, options, [&](const layout_setup &s, row_output &row) {
    return columns_row(s, row, cells, count);
  });
}

int32_t zolt_helper_add_rule(zolt_helper *helper, uint32_t character, uint32_t style, uint32_t size,
                             zolt_layout_options *options) noexcept {
  // Tested ahead of on_helper, so a null helper has to be named here to keep the handle error
  // first, as in the other operations.
  if (character != 0 && !is_character(character)) return ZOLT_FAIL(helper == nullptr ? PRT_ERR_HANDLE : PRT_ERR_PARAM);
  return on_helper(helper, options, [&](const layout_setup &s, row_output &row) {
    // A rule is a single cell without text that takes the whole line; its fill character does the
    // printing.
    const zolt_layout_cell cell{nullptr, ZOLT_WIDTH_REST, 0, 0, style, size, 0};
    placed_cell placed[1];
    ZOLT_TRY(place_cells(s.metrics, s.font, s.text, &cell, 1, placed));
    uint32_t c = character;
    // The box-drawing line is used only if a table the setup allows holds it, otherwise a hyphen.
    if (c == 0) c = (text::tables_holding(box_line) & s.text.tables) != 0 ? box_line : '-';
    // A rule of a character that takes no room, or more than the line, would print nothing.
    const uint32_t dots = character_dots(wrap_context{&s.text, &s.metrics, look_of(placed[0].style, placed[0].size)}, c);
    if (dots == 0 || dots > placed[0].dots) return int32_t{PRT_ERR_PARAM};
    // emit_piece repeats it across the cell: 576 dots of a 12-dot character make 48 copies.
    placed[0].fill = c;
    return emit_row(row, placed, 1);
  });
}

int32_t zolt_helper_add_left_right(zolt_helper *helper, const char *left, const char *right, uint32_t fill,
                                   uint32_t style, uint32_t size, zolt_layout_options *options) noexcept {
  if (fill != 0 && !is_character(fill)) return ZOLT_FAIL(helper == nullptr ? PRT_ERR_HANDLE : PRT_ERR_PARAM);
  return on_helper(helper, options, [&](const layout_setup &s, row_output &row) {
    const uint32_t right_columns = columns_of(s, right, style, size);
    // The right text gets its own width but at most half the line, and the left one the rest. On
    // 48 columns a right text of 6 leaves 42, while one of 30 is held to 24 and wraps.
    zolt_layout_cell cells[2] = {{left, ZOLT_WIDTH_REST, 0, 0, style, size, 0},
                                 {right, ZOLT_WIDTH_COLUMNS, std::min(right_columns, line_columns(s) / 2), 2, style,
                                  size, 0}};
    // A right text without anything but blanks measures 0 columns, a width place_cells would
    // refuse, so its cell is left out and the left one has the whole line.
    const uint32_t count = right_columns == 0 ? 1 : 2;
    placed_cell placed[2];
    ZOLT_TRY(place_cells(s.metrics, s.font, s.text, cells, count, placed));
    // A leader of a character that takes no room would never end.
    if (fill != 0 && character_dots(wrap_context{&s.text, &s.metrics, look_of(placed[0].style, placed[0].size)}, fill) == 0) {
      return int32_t{PRT_ERR_PARAM};
    }
    placed[0].fill = fill;
    // Both cells end on the row's last line, so a short value stands beside the end of a long
    // label that wrapped, not beside its start.
    placed[0].bottom = true;
    placed[1].bottom = true;
    return emit_row(row, placed, count);
  });
}

int32_t zolt_helper_add_key_values(zolt_helper *helper, const char *const *keys, const char *const *values,
                                   uint32_t count, zolt_layout_options *options) noexcept {
  if (count > 0 && (keys == nullptr || values == nullptr)) return ZOLT_FAIL(helper == nullptr ? PRT_ERR_HANDLE : PRT_ERR_PARAM);
  return on_helper(helper, options, [&](const layout_setup &s, row_output &row) {
    // Refused inside the frame, so a bad handle or a model of the wrong class is reported before
    // an empty list.
    if (count == 0) return int32_t{PRT_ERR_PARAM};
    uint32_t key_columns = 1;
    // The extra column keeps a blank between the longest key and its value. With a longest key of
    // 5 columns on a line of 48, keys get 6 and values 42; a key of 30 is held to 24 and wraps.
    for (uint32_t i = 0; i < count; ++i) key_columns = std::max(key_columns, columns_of(s, keys[i], 0, 0) + 1);
    key_columns = std::min(key_columns, std::max(line_columns(s) / 2, 1u));
    for (uint32_t i = 0; i < count; ++i) {
      const zolt_layout_cell cells[2] = {{keys[i], ZOLT_WIDTH_COLUMNS, key_columns, 0, 0, 0, 0},
                                         {values[i], ZOLT_WIDTH_REST, 0, 0, 0, 0, 0}};
      // Every pair is a row of its own, but all share one rollback point: a pair that fails takes
      // the earlier ones back with it.
      ZOLT_TRY(columns_row(s, row, cells, 2));
    }
    return int32_t{PRT_OK};
  });
}

int32_t zolt_layout_columns(const model_capabilities *capabilities, zolt_text_state *state,
                            const zolt_layout_cell *cells, uint32_t count, zolt_layout_options *options, uint8_t *out,
                            uint32_t out_size, uint32_t *out_length) noexcept {
  if (out_length == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  layout_setup s;
  ZOLT_TRY(prepare(capabilities, options, s));
  placed_cell placed[ZOLT_LAYOUT_MAX_CELLS];
  ZOLT_TRY(place_cells(s.metrics, s.font, s.text, cells, count, placed));
  // Without a state the row starts from a default printer side, and what it leaves behind is not
  // handed back.
  text::printer_side side = state != nullptr ? text::side_of(*state) : text::printer_side{};
  text::counted_block block(out, out_size);
  const uint32_t command_class = capabilities != nullptr ? capabilities->class_word : CMD_CLASS_RECEIPT;
  row_output row{s.text, s.metrics, command_class, s.page_mode, side, block.out};
  ZOLT_TRY(emit_row(row, placed, count));
  report(options, row);
  if (block.out.length() > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_BUFFER);
  *out_length = static_cast<uint32_t>(block.out.length());
  if (block.overflowed) return ZOLT_FAIL(PRT_ERR_BUFFER);
  // The state moves on only if the bytes went into a block. A call with a null block leaves it
  // alone, so the same row can be made again from the same start.
  if (out != nullptr && state != nullptr) *state = text::state_of(side);
  return PRT_OK;
}

}  // extern "C"
