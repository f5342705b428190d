/*
 * Lays cells of text side by side and turns them into printer commands. place_cells checks the
 * cells, shares the line's columns among them and converts the result to dots; emit_row then
 * prints the row line by line, and relies on those checks. A cursor for each cell remembers how
 * far its text has been printed, and the row output carries the encoder's state, the counts and
 * the start of the current line from piece to piece. Nothing here takes back bytes after a
 * failure; that is left to the caller.
 */
#include "layout/row_layout.h"

#include <algorithm>
#include <cstring>

#include "helper/print_commands.h"
#include "layout/word_wrap.h"
#include "text/character_lookup.h"
#include "text/utf8.h"

namespace zolt::layout {
namespace {

namespace rows = zolt::rows;

constexpr uint32_t ellipsis = 0x2026;
// Style bits outside this set are dropped by place_cells, not refused.
constexpr uint32_t known_styles =
    TEXT_STYLE_FONT_B | TEXT_STYLE_BOLD | TEXT_STYLE_UNDERLINE | TEXT_STYLE_REVERSE | TEXT_STYLE_DOUBLE_STRIKE;

// One command from its table row, through its generator, onto the row's output.
int32_t put_command(row_output &row, const fixed_command &command, int32_t argument = 0) noexcept {
  // Built in a local block first, so a command its generator refuses leaves the row's output as it
  // was.
  uint8_t bytes[fixed_prefix_max + 8];
  uint32_t length = 0;
  const command_sink sink{row.command_class, bytes, sizeof bytes, &length};
  ZOLT_TRY(generate_fixed(sink, command, argument));
  ZOLT_TRY(row.out.reserve(length));
  row.out.put(bytes, length);
  return PRT_OK;
}

// Writes up to four bytes and tests nothing, so c must already be a character. 0x2500 becomes E2
// 94 80.
size_t utf8_of(uint32_t c, uint8_t *out) noexcept {
  if (c < 0x80) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | c >> 6);
    out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | c >> 12);
    out[1] = static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | c >> 18);
  out[1] = static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

// The style commands in force within a row: each cell sends only what differs from the cell before.
class style_tracker {
 public:
  int32_t apply(row_output &row, uint32_t style, uint32_t size) noexcept {
    struct attribute {
      uint32_t flag;
      const fixed_command &command;
    };
    static constexpr attribute attributes[] = {
        {TEXT_STYLE_FONT_B, rows::text_font},
        {TEXT_STYLE_BOLD, rows::text_bold},
        {TEXT_STYLE_UNDERLINE, rows::text_underline},
        {TEXT_STYLE_REVERSE, rows::text_white_black_reverse},
        {TEXT_STYLE_DOUBLE_STRIKE, rows::text_double_strike},
    };
    // What the printer was set to before the row is not known, so the first piece states every
    // attribute, even those that are off.
    if (!known_) {
      // Font, emphasis and underline in one print-mode byte (ESC !); reverse and double strike apart.
      const int32_t modes = ((style & TEXT_STYLE_FONT_B) != 0 ? 0x01 : 0) | ((style & TEXT_STYLE_BOLD) != 0 ? 0x08 : 0) |
                            ((style & TEXT_STYLE_UNDERLINE) != 0 ? 0x80 : 0);
      ZOLT_TRY(put_command(row, rows::print_modes, modes));
      style_ = style & (TEXT_STYLE_FONT_B | TEXT_STYLE_BOLD | TEXT_STYLE_UNDERLINE);
      // The complement makes the loop below find a difference in both bits. For plain bold the
      // mode byte is 0x08, and reverse and double strike are then each sent as 0.
      style_ |= ~style & (TEXT_STYLE_REVERSE | TEXT_STYLE_DOUBLE_STRIKE);  // not yet sent: differs
      known_ = true;
    }
    for (const attribute &a : attributes) {
      if ((style_ & a.flag) == (style & a.flag)) continue;
      ZOLT_TRY(put_command(row, a.command, (style & a.flag) != 0 ? 1 : 0));
    }
    // Sent after the print-mode byte, as ESC ! has double-height and double-width bits of its own,
    // which are 0 here and would undo a size sent earlier.
    if (!size_known_ || size_ != size) ZOLT_TRY(put_command(row, rows::text_size, static_cast<int32_t>(size)));
    size_known_ = true;
    style_ = style;
    size_ = size;
    return PRT_OK;
  }

 private:
  bool known_ = false;
  bool size_known_ = false;
  uint32_t style_ = 0;
  uint32_t size_ = 0;
};

// row.side goes from call to call, so the encoder carries on from where the previous piece left
// the printer.
int32_t encode_bytes(row_output &row, const uint8_t *text, size_t length) noexcept {
  text::encode_counts counts;
  ZOLT_TRY(text::encode(row.setup, text, length, row.side, row.out, counts));
  row.unshowable += counts.unshowable;
  return PRT_OK;
}

// A line of a cell's text: tabs print as blanks, carriage returns not at all.
int32_t encode_segment(row_output &row, const placed_cell &cell, size_t begin, size_t end) noexcept {
  const uint8_t *text = cell.text;
  if (!cell.tab_or_return) return encode_bytes(row, text + begin, end - begin);
  // Looking at single bytes is enough, since no byte of a multi-byte UTF-8 sequence is below 0x80.
  // The text "a", tab, "b", return is sent as "a", a blank, "b" and an empty last piece.
  size_t piece = begin;
  for (size_t at = begin; at < end; ++at) {
    if (text[at] != '\t' && text[at] != '\r') continue;
    ZOLT_TRY(encode_bytes(row, text + piece, at - piece));
    if (text[at] == '\t') ZOLT_TRY(encode_bytes(row, reinterpret_cast<const uint8_t *>(" "), 1));
    piece = at + 1;
  }
  return encode_bytes(row, text + piece, end - piece);
}

// `count` copies of character c, a few dozen at a time.
int32_t encode_repeated(row_output &row, uint32_t c, uint32_t count) noexcept {
  uint8_t one[4];
  const size_t size = utf8_of(c, one);
  uint8_t chunk[128];
  // Whole characters only, so no sequence is split between two calls. A three-byte character goes
  // 42 to a chunk, and 100 copies go as 42, 42 and 16.
  const uint32_t per_chunk = static_cast<uint32_t>(sizeof chunk / size);
  while (count > 0) {
    const uint32_t now = std::min(count, per_chunk);
    for (uint32_t i = 0; i < now; ++i) std::memcpy(chunk + i * size, one, size);
    ZOLT_TRY(encode_bytes(row, chunk, now * size));
    count -= now;
  }
  return PRT_OK;
}

// A placed cell with what is needed to wrap it. The wrap context points into the row output, so
// this must not outlive the row.
struct cell_text {
  const placed_cell *cell = nullptr;
  wrap_context wrap;
  uint32_t capacity = 0;
};

// The lines a cell's text takes (a fill cell without text takes one).
uint32_t line_count(const cell_text &t) noexcept {
  // Walks the text with the same next_line and capacity as emit_piece, so the count agrees with
  // the lines printed later. A truncated cell counts as one line even when it is empty.
  if (t.cell->truncate) return 1;
  uint32_t lines = 0;
  size_t at = 0;
  while (true) {
    const wrapped_line line = next_line(t.wrap, t.cell->text, t.cell->length, at, t.capacity);
    if (line.begin >= t.cell->length) break;
    ++lines;
    at = line.next;
  }
  return lines == 0 && t.cell->fill != 0 ? 1 : lines;
}

// One printed line of a cell: its place, its style, its text, then its ellipsis or its fill.
int32_t emit_piece(row_output &row, style_tracker &style, const cell_text &t, size_t &cursor) noexcept {
  wrapped_line line = next_line(t.wrap, t.cell->text, t.cell->length, cursor, t.capacity);
  // Moved on before the line can be cut for an ellipsis, so the test for remaining text looks past
  // the whole line.
  cursor = line.next;
  // A character wider than the whole cell is not printed; the setup's replacement stands in for it
  // and gives the width.
  uint32_t text_dots = line.too_wide ? character_dots(t.wrap, row.setup.replacement) : line.dots;
  bool with_ellipsis = false;
  uint32_t ellipsis_character = ellipsis;
  uint32_t ellipsis_count = 1;
  if (t.cell->truncate && text_left(t.cell->text, t.cell->length, line.next)) {
    const bool single = (text::tables_holding(ellipsis) & row.setup.tables) != 0;
    if (!single) ellipsis_character = '.';
    // At least 1, because the next line divides by it.
    const uint32_t dot_dots = std::max<uint32_t>(character_dots(t.wrap, ellipsis_character), 1);
    // Three full stops where the tables lack the ellipsis, as many as the cell holds (a cell holds
    // one character of its look at least).
    if (!single) ellipsis_count = std::clamp<uint32_t>(t.capacity / dot_dots, 1, 3);
    const uint32_t ellipsis_dots = dot_dots * ellipsis_count;
    // Makes room for the ellipsis: three stops of 12 dots in a 240-dot cell leave 204 for the
    // text.
    line = cut_line(t.wrap, t.cell->text, line, t.capacity > ellipsis_dots ? t.capacity - ellipsis_dots : 0);
    line.too_wide = false;
    text_dots = line.dots + ellipsis_dots;
    with_ellipsis = true;
  }
  uint32_t fill_count = 0;
  bool fill_blank = false;
  // A blank fill would show nothing, and a line with an ellipsis already has its ending.
  if (t.cell->fill != 0 && t.cell->fill != ' ' && !with_ellipsis) {
    const uint32_t blank = character_dots(t.wrap, ' ');
    const uint32_t fill_dots = std::max<uint32_t>(character_dots(t.wrap, t.cell->fill), 1);
    uint32_t room = t.capacity > text_dots ? t.capacity - text_dots : 0;
    fill_blank = line.end > line.begin;
    // Room is kept for a blank on either side of the leader, but only the first is sent; the other
    // stays as a gap at the cell's end. With 60 dots of text in 504 and a 12-dot fill, 444 - 24 =
    // 420 gives 35 copies, and text_dots becomes 60 + 12 + 420 = 492.
    if (fill_blank) room = room > 2 * blank ? room - 2 * blank : 0;
    fill_count = room / fill_dots;
    if (fill_count > 0 && fill_blank) text_dots += blank;
    text_dots += fill_count * fill_dots;
  }
  // An empty piece sends no position and no style, so the tracker still describes what the printer
  // was last told.
  if (line.end == line.begin && !line.too_wide && !with_ellipsis && fill_count == 0) return PRT_OK;

  const uint32_t spare = t.capacity > text_dots ? t.capacity - text_dots : 0;
  // 2 is right, 1 is centred with an odd dot going to the right, and 0 is left.
  const uint32_t offset = t.cell->alignment == 2 ? spare : t.cell->alignment == 1 ? spare / 2 : 0;
  // A line starts at position 0: its first piece there needs no ESC $.
  const uint32_t x = t.cell->x + offset;
  if (x != 0 || row.out.length() != row.line_start) {
    ZOLT_TRY(put_command(row, rows::absolute_horizontal_position, static_cast<int32_t>(x)));
  }
  ZOLT_TRY(style.apply(row, t.cell->style, t.cell->size));
  if (line.too_wide) {
    ++row.unshowable;
    ZOLT_TRY(encode_repeated(row, row.setup.replacement, 1));
  } else {
    ZOLT_TRY(encode_segment(row, *t.cell, line.begin, line.end));
  }
  if (with_ellipsis) ZOLT_TRY(encode_repeated(row, ellipsis_character, ellipsis_count));
  if (fill_count > 0) {
    if (fill_blank) ZOLT_TRY(encode_repeated(row, ' ', 1));
    ZOLT_TRY(encode_repeated(row, t.cell->fill, fill_count));
  }
  return PRT_OK;
}

// A cell's text in one pass: its length, whether it is well-formed UTF-8 (PRT_ERR_PARAM if not,
// unless the setup replaces what is not) and whether it holds a tab or a carriage return. A NUL ends
// a sequence as any byte outside its range does, so no sequence is read past the text's end.
int32_t read_text(const text::encoder_setup &setup, placed_cell &p) noexcept {
  const uint8_t *text = p.text;
  size_t at = 0;
  bool tab_or_return = false;
  if (text != nullptr) {
    for (uint8_t byte = text[0]; byte != 0; byte = text[at]) {
      if (byte < 0x80) {
        tab_or_return = tab_or_return || byte == '\t' || byte == '\r';
        ++at;
        continue;
      }
      // The text's length is not known yet, so the bound given is no real one; the NUL is what
      // stops a sequence.
      const text::decoded d = text::decode_utf8(text + at, SIZE_MAX - at);
      if (!d.valid && !setup.replace_invalid) return ZOLT_FAIL(PRT_ERR_PARAM);
      at += d.length;
    }
  }
  p.length = at;
  p.tab_or_return = tab_or_return;
  return PRT_OK;
}

// Takes 0 to 2 or the digits '0' to '2' (48 to 50), and looks at the low byte alone.
bool accepted_alignment(uint32_t alignment) noexcept {
  const uint32_t low = alignment & 0xFFu;
  return low <= 2 || (low >= 48 && low <= 50);
}

}  // namespace

// Widths are settled in columns of the row's font and then turned into dots. placed needs room for
// count cells and may be partly filled on failure.
int32_t place_cells(const line_metrics &metrics, uint32_t font, const text::encoder_setup &setup,
                    const zolt_layout_cell *cells, uint32_t count, placed_cell *placed) noexcept {
  if (cells == nullptr || count == 0 || count > ZOLT_LAYOUT_MAX_CELLS || font > 1) return ZOLT_FAIL(PRT_ERR_PARAM);
  const uint32_t column_dots = metrics.font_dots[font];
  // Whole columns only: 580 dots at 12 give 48, and the last 4 dots stay unused.
  const uint32_t columns = column_dots == 0 ? 0 : metrics.line_dots / column_dots;
  if (columns == 0) return ZOLT_FAIL(PRT_ERR_PARAM);
  uint32_t widths[ZOLT_LAYOUT_MAX_CELLS] = {};
  uint64_t fixed = 0;
  uint32_t rest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const zolt_layout_cell &c = cells[i];
    switch (c.width_kind) {
      case ZOLT_WIDTH_COLUMNS:
        widths[i] = c.width;
        break;
      case ZOLT_WIDTH_FRACTION:
        if (c.width > 1000) return ZOLT_FAIL(PRT_ERR_PARAM);
        // Thousandths of the line, rounded down: 333 of 48 columns is 15. One that rounds to 0,
        // such as 20 of 48, is refused below.
        widths[i] = static_cast<uint32_t>(uint64_t{c.width} * columns / 1000);
        break;
      case ZOLT_WIDTH_REST:
        ++rest;
        break;
      default:
        return ZOLT_FAIL(PRT_ERR_PARAM);
    }
    if (c.width_kind != ZOLT_WIDTH_REST && widths[i] == 0) return ZOLT_FAIL(PRT_ERR_PARAM);
    // Summed in 64 bits, so huge column counts cannot wrap round to a total that seems to fit.
    fixed += widths[i];
    // Bits 3 and 7 of the size lie outside the two three-bit multipliers.
    if (!accepted_alignment(c.alignment) || (c.size & 0x88u) != 0) return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  if (fixed > columns) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (rest > 0) {
    const uint32_t share = (columns - static_cast<uint32_t>(fixed)) / rest;
    uint32_t left = columns - static_cast<uint32_t>(fixed);
    if (share == 0) return ZOLT_FAIL(PRT_ERR_PARAM);
    for (uint32_t i = 0; i < count; ++i) {
      if (cells[i].width_kind != ZOLT_WIDTH_REST) continue;
      // The last such cell takes what the division left over, so the line is filled: 47 columns
      // among three give 15, 15 and 17.
      widths[i] = --rest == 0 ? left : share;
      left -= widths[i];
    }
  }
  uint32_t x = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const zolt_layout_cell &c = cells[i];
    placed_cell &p = placed[i];
    p = placed_cell{};
    p.text = reinterpret_cast<const uint8_t *>(c.text);
    p.x = x;
    p.dots = widths[i] * column_dots;
    // Brings the digit forms down to 0, 1 and 2; 49 becomes 1.
    p.alignment = (c.alignment & 0xFFu) % 48;
    p.style = c.style & known_styles;
    p.size = c.size & 0xFFu;
    p.truncate = (c.flags & ZOLT_CELL_TRUNCATE) != 0;
    x += p.dots;
    const character_look look = look_of(p.style, p.size);
    // A cell must hold one character of its own look, which may be larger than the row's: a
    // double-width font A character needs 24 dots and does not fit one 12-dot column.
    if (p.dots < metrics.font_dots[look.font] * look.width) return ZOLT_FAIL(PRT_ERR_PARAM);
    ZOLT_TRY(read_text(setup, p));
  }
  return PRT_OK;
}

int32_t emit_row(row_output &row, const placed_cell *cells, uint32_t count) noexcept {
  // Cells are aligned by their positions, so outside page mode the printer's own alignment is
  // first set to left. The line start is taken after this command, or the first cell would seem to
  // have output before it.
  if (!row.page_mode) ZOLT_TRY(put_command(row, rows::text_align, 0));
  row.line_start = row.out.length();
  cell_text texts[ZOLT_LAYOUT_MAX_CELLS];
  uint32_t lines[ZOLT_LAYOUT_MAX_CELLS] = {};
  size_t cursors[ZOLT_LAYOUT_MAX_CELLS] = {};
  // Only cells that end with the row need the row's line count before the first line.
  bool bottom = false;
  for (uint32_t i = 0; i < count; ++i) {
    texts[i] = {&cells[i], {&row.setup, &row.metrics, look_of(cells[i].style, cells[i].size)}, cells[i].dots};
    bottom = bottom || cells[i].bottom;
  }
  uint32_t total = 1;
  if (bottom) {
    for (uint32_t i = 0; i < count; ++i) {
      lines[i] = line_count(texts[i]);
      total = std::max(total, lines[i]);
    }
  }
  style_tracker style;
  // With a bottom cell the number of lines is known and ends the loop. Otherwise it runs until no
  // cell has text left, and prints one line even if all are empty.
  for (uint32_t line = 0; bottom ? line < total : true; ++line) {
    bool more = false;
    for (uint32_t i = 0; i < count; ++i) {
      const placed_cell &cell = cells[i];
      if (bottom) {
        const uint32_t first = cell.bottom ? total - lines[i] : 0;
        if (line < first || line >= first + lines[i]) continue;
      } else if (line > 0 && (cell.truncate || !text_left(cell.text, cell.length, cursors[i]))) {
        continue;
      }
      ZOLT_TRY(emit_piece(row, style, texts[i], cursors[i]));
      // Text left in a truncated cell is dropped and must not ask for another line.
      more = more || (!cell.truncate && text_left(cell.text, cell.length, cursors[i]));
    }
    ZOLT_TRY(put_command(row, rows::print_and_line_feed));
    row.line_start = row.out.length();
    ++row.lines;
    if (!bottom && !more) break;
  }
  return PRT_OK;
}

}  // namespace zolt::layout
