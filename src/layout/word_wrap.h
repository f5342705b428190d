// Word wrap of one cell's text, one printed line at a time (so a row needs no storage for its
// lines): at spaces, after hyphens and around double-width characters; inside a word only when the
// word alone is wider than the cell; never a space at the start of a line, none counted at its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/line_metrics.h"
#include "text/text_encoder.h"

namespace zolt::layout {

struct wrapped_line {
  size_t begin;    // the line's bytes of the text
  size_t end;
  uint32_t dots;   // their width
  size_t next;     // where the next line starts (the text's length: none)
  bool too_wide;   // one character wider than the whole cell, printed as the replacement
};

struct wrap_context {
  const text::encoder_setup *setup = nullptr;
  const line_metrics *metrics = nullptr;
  character_look look{};
};

// The dots of one character of the text (an ill-formed sequence as the replacement).
uint32_t character_dots(const wrap_context &w, uint32_t c) noexcept;

// The next line of text from `at` within `capacity` dots; a line feed in the text ends a line.
wrapped_line next_line(const wrap_context &w, const uint8_t *text, size_t length, size_t at,
                       uint32_t capacity) noexcept;

// Whether anything but blanks is left from `at` on (a line would start there).
inline bool text_left(const uint8_t *text, size_t length, size_t at) noexcept {
  while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at < length;
}

// The start of `line` that fits in `capacity` dots, cut between any two characters.
wrapped_line cut_line(const wrap_context &w, const uint8_t *text, const wrapped_line &line, uint32_t capacity) noexcept;

}  // namespace zolt::layout
