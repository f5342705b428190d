/*
 * Breaks a cell's UTF-8 text into lines that fit a width in dots, one line per call, keeping no
 * list of them. next_line scans forward from a byte offset, remembering the last place the line
 * may end, and returns a byte range, its width and the offset at which the next call resumes.
 * cut_line shortens a line already found to a smaller capacity.
 */
#include "layout/word_wrap.h"

#include <algorithm>

#include "text/utf8.h"

namespace zolt::layout {
namespace {

bool is_blank(uint32_t c) noexcept { return c == ' ' || c == '\t'; }
bool is_hyphen(uint32_t c) noexcept { return c == '-' || c == 0x2010; }

uint32_t character_at(const wrap_context &w, const uint8_t *text, size_t length, size_t at, uint32_t &bytes) noexcept {
  const text::decoded d = text::decode_utf8(text + at, length - at);
  bytes = d.length;
  return d.valid ? d.character : w.setup->replacement;
}

}  // namespace

uint32_t character_dots(const wrap_context &w, uint32_t c) noexcept {
  // A carriage return takes no dots, and a tab is measured as one space.
  if (c == '\r') return 0;
  return dots_of(*w.metrics, w.look, text::measure(*w.setup, is_blank(c) ? ' ' : c));
}

wrapped_line next_line(const wrap_context &w, const uint8_t *text, size_t length, size_t at,
                       uint32_t capacity) noexcept {
  uint32_t bytes = 0;
  while (at < length && is_blank(character_at(w, text, length, at, bytes))) at += bytes;
  const size_t begin = at;
  // What the line holds up to its last character that is not a blank, and the last place it may end.
  size_t content_end = begin;
  uint32_t content_dots = 0;
  wrapped_line last_break{begin, begin, 0, begin, false};
  bool can_break = false;
  uint32_t dots = 0;
  size_t pos = begin;
  // Printable ASCII takes one cell of the look wherever a table reads it as it is.
  const uint32_t ascii_dots =
      (w.setup->tables & text::full_ascii_tables) != 0 ? w.metrics->font_dots[w.look.font] * w.look.width : 0;
  while (pos < length) {
    const uint8_t byte = text[pos];
    if (ascii_dots != 0 && byte > 0x20 && byte < 0x7F) {
      // The run of them that fits, at once (dots never pass capacity).
      const size_t fit = std::min<size_t>((capacity - dots) / ascii_dots, length - pos);
      // No room for another cell: end at the last break, or split the word here if there is none.
      // At the very start of a line one character is taken anyway, so that next still moves
      // forward.
      if (fit == 0) {
        if (can_break && last_break.end > begin) return last_break;
        if (pos == begin) return {begin, pos + 1, capacity, pos + 1, true};
        return {begin, content_end, content_dots, pos, false};
      }
      const size_t start = pos;
      // With capacity 100, dots 40 and 12 dots a cell, fit is 5, so at most five bytes are taken
      // before the room is checked again.
      const size_t limit = pos + fit;
      do {
        if (text[pos++] == '-') {
          last_break = {begin, pos, dots + static_cast<uint32_t>(pos - start) * ascii_dots, pos, false};
          can_break = true;
        }
      } while (pos < limit && text[pos] > 0x20 && text[pos] < 0x7F);
      dots += static_cast<uint32_t>(pos - start) * ascii_dots;
      content_end = pos;
      content_dots = dots;
      continue;
    }
    const uint32_t c = character_at(w, text, length, pos, bytes);
    // The line feed belongs to neither line, so two in a row give an empty line between them.
    if (c == '\n') return {begin, content_end, content_dots, pos + bytes, false};
    const bool blank = is_blank(c);
    uint32_t width = 0;
    bool wide = false;
    if (c != '\r') {
      const text::character_width measured = text::measure(*w.setup, blank ? ' ' : c);
      width = dots_of(*w.metrics, w.look, measured);
      wide = width > 0 && measured.double_byte;
    }
    if (blank) {
      // The line would end before the blanks and the next one start after them; in a run of blanks
      // only the resume offset moves on.
      last_break = {begin, content_end, content_dots, pos + bytes, false};
      can_break = true;
    } else if (wide && pos > begin) {
      // This break is set before the width check, so a double-width character that does not fit
      // starts the next line itself.
      last_break = {begin, content_end, content_dots, pos, false};
      can_break = true;
    }
    if (width > 0 && dots + width > capacity) {
      if (blank || (can_break && last_break.end > begin)) return last_break;
      if (pos == begin) return {begin, pos + bytes, capacity, pos + bytes, true};
      return {begin, content_end, content_dots, pos, false};
    }
    dots += width;
    pos += bytes;
    if (!blank) {
      content_end = pos;
      content_dots = dots;
      // The break lies directly before this zero-width character, so it is moved behind it.
      if (width == 0 && can_break && last_break.next == pos - bytes) {
        // A combining mark stays with the character before it.
        last_break = {begin, pos, dots, pos, false};
      } else if (is_hyphen(c) || wide) {
        last_break = {begin, pos, dots, pos, false};
        can_break = true;
      }
    }
  }
  return {begin, content_end, content_dots, length, false};
}

// The original next is kept, so what is cut off is dropped rather than carried to another line.
// With 12-dot characters and capacity 40, "ab cd" stops at c (48 dots) and yields "ab" with 24
// dots.
wrapped_line cut_line(const wrap_context &w, const uint8_t *text, const wrapped_line &line, uint32_t capacity) noexcept {
  wrapped_line cut{line.begin, line.begin, 0, line.next, false};
  size_t pos = line.begin;
  uint32_t dots = 0;
  while (pos < line.end) {
    uint32_t bytes = 0;
    const uint32_t c = character_at(w, text, line.end, pos, bytes);
    const uint32_t width = character_dots(w, c);
    if (dots + width > capacity) break;
    dots += width;
    pos += bytes;
    if (!is_blank(c)) {
      cut.end = pos;
      cut.dots = dots;
    }
  }
  return cut;
}

}  // namespace zolt::layout
