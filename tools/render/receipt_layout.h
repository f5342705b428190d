// Lays printed elements out on paper the way the printer does: characters gathered into lines
// with alignment, margins and line spacing in standard mode; pages with their area, direction and
// positions in page mode; feeds, and cuts that end one receipt picture and begin the next.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "common/character_cells.h"
#include "render/canvas.h"
#include "render/font.h"
#include "render/text_decoding.h"

namespace zolt::render {

struct user_glyph {
  int width = 0;           // dots
  std::vector<uint8_t> columns;  // 3 bytes (24 dots, top bit first) per column
};

// How double-byte characters differ: their own font, size, underline and spacing.
struct double_byte_look {
  int font = 0;  // 0 font A (24 x 24), 1 font B (20 x 20)
  int width = 1;
  int height = 1;
  int underline = 0;
  int left_spacing = 0;  // dots, before the magnification
  int right_spacing = 0;
  // User-defined characters (24 x 24 dots, 3 bytes per column) by their two bytes.
  const std::map<int, std::vector<uint8_t>> *user_glyphs = nullptr;

  int cell_size() const { return common::double_byte_cell(font); }
};

// How characters look, as the style commands left it.
struct text_look {
  int font = 0;  // 0 font A (12 x 24), 1 font B (9 x 17); other fonts print as font A
  bool emphasized = false;
  bool double_strike = false;
  int underline = 0;  // dots
  bool reverse = false;
  bool upside_down = false;
  int rotation = 0;  // 0 none, 1 or 2: 90 degrees clockwise
  int width = 1;     // magnification
  int height = 1;
  const common::code_table *code_table = common::code_table_numbered(0);  // nullptr: a number of no table
  const common::code_table *double_byte = nullptr;  // the double-byte set while double-byte mode is on
  int international = 0;  // ESC R
  int right_spacing = 0;  // dots after each character, before the magnification
  bool user_defined = false;
  const std::map<int, user_glyph> *user_glyphs = nullptr;
  double_byte_look full_width;

  int cell_width() const { return common::cell_width(font); }
  int cell_height() const { return common::cell_height(font); }
};

// Where standard-mode lines go, in dots.
struct line_setup {
  int alignment = 0;  // 0 left, 1 centre, 2 right
  int left_margin = 0;
  int area_width = 576;
  int line_spacing = 30;
  std::vector<int> tab_columns;  // empty: every 8 characters
};

// The page-mode print area in dots, and its direction: 0 left to right from the top left,
// 1 bottom to top from the bottom left, 2 right to left from the bottom right, 3 top to bottom
// from the top right.
struct page_frame {
  int x = 0;
  int y = 0;
  int width = 0;   // 0: to the paper's edge
  int height = 0;  // 0: as high as what is drawn
  int direction = 0;
  bool operator==(const page_frame &) const = default;
};

enum class cut_kind { none, partial, full };

struct receipt_picture {
  canvas picture;
  cut_kind cut = cut_kind::none;
  bool at_length_limit = false;  // ended (or cut off) at the layout's length limit
};

// A receipt is at most this long (10 m at 8 dots per millimetre) unless the layout is told otherwise.
inline constexpr int default_length_limit = 80000;

class receipt_layout {
 public:
  receipt_layout(glyph_source &glyphs, int paper_width);

  // ---- both modes: the adapter says which by calling page_begin / page_print ----
  void text(std::span<const uint8_t> data, const text_look &look, const line_setup &line, const page_frame &frame);
  void tab(const text_look &look, const line_setup &line, const page_frame &frame);
  void line_feed(const line_setup &line, const page_frame &frame);
  void feed_dots(int dots, const line_setup &line, const page_frame &frame);
  void feed_lines(int lines, const line_setup &line, const page_frame &frame);
  // A bar code, symbol or image: placed by the alignment in standard mode, at the print position
  // in page mode.
  void block(const canvas &picture, const line_setup &line, const page_frame &frame);
  // A bit image printed in the line, like a character: at the position in the line (what lies
  // beyond the print area is not printed) or in the page.
  void in_line(const canvas &picture, const line_setup &line, const page_frame &frame);
  // Horizontal position in the line (standard mode) or along the print direction (page mode).
  void set_x(int dots);
  void move_x(int dots);
  // Vertical position in the page (page mode only).
  void set_y(int dots);
  void move_y(int dots);

  // ---- paper ----
  // No receipt grows past `dots`: what would cross it begins the next receipt, and what is longer on
  // its own is cut off there. Pages in page mode are held to it too.
  void set_length_limit(int dots) { length_limit_ = std::max(dots, 1); }
  int length_limit() const { return length_limit_; }
  void cut(bool partial, int feed_dots, int points_left);
  void next_label();
  void reset();

  // ---- page mode ----
  bool in_page_mode() const { return page_mode_; }
  void page_begin();
  void page_print(bool back_to_standard);
  void page_discard(bool back_to_standard);

  // Ends the stream: prints a pending line; an unprinted page is lost as on paper.
  void finish();
  // Pictures finished so far, oldest first; taking them empties the list.
  std::vector<receipt_picture> take_receipts();

  // The picture of one character cell, with every style applied except upside-down.
  canvas character_cell(const character &c, const text_look &look);

 private:
  struct piece {
    canvas picture;
    int x = 0;
  };

  // standard mode
  void place_in_line(const canvas &cell, const line_setup &line, bool upside_down);
  void print_line(const line_setup &line, int minimum_advance);
  void end_receipt(cut_kind kind, int points_left);
  // Ends the receipt first when `height` more dots would take it past the length limit.
  void make_room(int height);
  // Moves the cursor down, no further than the length limit.
  void advance(int dots);
  void mark_cut(cut_kind kind, int points_left);

  // page mode
  void ensure_region(const page_frame &frame);
  void flush_region();
  void place_in_page(const canvas &cell);
  int region_width() const;
  int page_limit() const;
  void page_newline(int spacing);

  glyph_source &glyphs_;
  int paper_width_;

  canvas paper_;
  int cursor_ = 0;  // dots fed so far on the current receipt
  int length_limit_ = default_length_limit;
  bool at_limit_ = false;  // the current receipt reached the length limit
  std::vector<piece> line_;
  int line_x_ = 0;
  bool line_upside_down_ = false;
  std::vector<receipt_picture> finished_;

  bool page_mode_ = false;
  std::optional<page_frame> region_frame_;
  canvas region_;        // the page in print-direction coordinates
  canvas page_;          // the page as it lies on the paper
  int page_x_ = 0, page_y_ = 0;
  int page_line_height_ = 0;
  int page_extent_ = 0;  // lowest dot drawn in the region, for areas without a height
  bool position_pending_ = false;  // a position was set for the next thing drawn
};

}  // namespace zolt::render
