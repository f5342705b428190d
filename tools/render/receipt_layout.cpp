/*
 * Lays characters and pictures out as dots on a strip of paper and splits the strip into finished
 * receipts. In standard mode cells wait in line_ until a wrap, a feed, a block or a cut has
 * print_line draw them at cursor_. In page mode they go straight into region_, one area seen in
 * its own reading direction; flush_region turns it onto page_, and page_print copies page_ to the
 * paper. make_room and advance hold cursor_ within length_limit_. end_receipt moves the paper to
 * finished_, so take_receipts returns a receipt only once it has been ended.
 */
#include "render/receipt_layout.h"

#include <algorithm>

namespace zolt::render {
namespace {

constexpr int cut_mark_height = 9;
constexpr int dash_length = 8;
constexpr int bridge_width = 24;
// A page is held shorter than a receipt (2.5 m), so that its area, its turned copy, the page and the
// paper fit in memory together at the widest paper.
constexpr int page_length_limit = 20000;

int clamp_width(int value, int limit) { return std::clamp(value, 0, limit); }

}  // namespace

// Paper narrower than 8 dots is widened to 8. paper_ is built from paper_width_, so the class must
// declare paper_width_ before it.
receipt_layout::receipt_layout(glyph_source &glyphs, int paper_width)
    : glyphs_(glyphs), paper_width_(std::max(paper_width, 8)), paper_(paper_width_, 0) {}

// ---- characters ---------------------------------------------------------------------------------

namespace {

// Dots given column by column, 3 bytes (24 dots, top bit first) per column.
void draw_columns(canvas &cell, std::span<const uint8_t> columns, int width) {
  for (int column = 0; column < width && column < cell.width(); ++column)
    for (int y = 0; y < 24 && y < cell.height(); ++y) {
      // Column 2, row 10 is byte 2 * 3 + 1 = 7 under mask 0x80 >> 2 = 0x20. Columns the data is
      // too short for stay blank.
      const size_t at = static_cast<size_t>(column) * 3 + static_cast<size_t>(y / 8);
      if (at < columns.size() && (columns[at] & (0x80 >> (y % 8)))) cell.set(column, y);
    }
}

}  // namespace

// The order of the steps sets the look: dots, second strike, spacing, magnification, then turning
// or underline, and reversal last.
canvas receipt_layout::character_cell(const character &c, const text_look &look) {
  const double_byte_look &full = look.full_width;
  const int w = c.full_width ? full.cell_size() : look.cell_width();
  const int cell_h = c.full_width ? w : look.cell_height();
  canvas cell(w, cell_h);
  const user_glyph *own = nullptr;
  const std::vector<uint8_t> *own_double = nullptr;
  // A user-defined character replaces the font's. Single bytes need the user_defined switch as
  // well as a definition; double-byte ones need only a definition. The pointers kept here point
  // into the look's own maps, which must not change during the call.
  if (!c.full_width && look.user_defined && look.user_glyphs) {
    auto found = look.user_glyphs->find(c.byte);
    if (found != look.user_glyphs->end()) own = &found->second;
  }
  if (c.full_width && full.user_glyphs) {
    auto found = full.user_glyphs->find(c.pair);
    if (found != full.user_glyphs->end()) own_double = &found->second;
  }
  if (own) {
    draw_columns(cell, own->columns, own->width);
  } else if (own_double) {
    draw_columns(cell, *own_double, 24);
  } else {
    cell.draw(glyphs_.cell(c.code, w, cell_h), 0, 0);
  }
  if (look.emphasized || look.double_strike) {
    // A second strike one dot to the right, as emphasised printing does.
    canvas bold = cell;
    bold.draw(cell, 1, 0);
    cell = bold;
  }
  // The spacing belongs to the character: magnified, underlined and reversed with it.
  const int left = c.full_width ? full.left_spacing : 0;
  const int right = c.full_width ? full.right_spacing : look.right_spacing;
  // Starting at -left adds the left spacing: a 24-dot cell with 2 dots left and 4 right becomes 30
  // wide.
  if (left > 0 || right > 0) cell = cell.part(-left, 0, cell.width() + left + right, cell.height());
  cell = cell.scaled(c.full_width ? full.width : look.width, c.full_width ? full.height : look.height);
  const int underline = c.full_width ? full.underline : look.underline;
  // A turned character gets no underline. The underline is drawn after scaling, so its thickness
  // is in final dots: 2 stays 2 at triple height.
  if (look.rotation == 1 || look.rotation == 2) {
    cell = cell.rotated_clockwise();
  } else if (underline > 0) {
    cell.fill(0, cell.height() - underline, cell.width(), underline);
  }
  if (look.reverse) cell.invert();
  return cell;
}

void receipt_layout::text(std::span<const uint8_t> data, const text_look &look, const line_setup &line,
                          const page_frame &frame) {
  const auto characters = decode_text(data, look.code_table, look.double_byte, look.international);
  for (const auto &c : characters) {
    const canvas cell = character_cell(c, look);
    if (page_mode_) {
      ensure_region(frame);
      // ensure_region has to run first, because region_width() reads the area it sets up. With 100
      // dots of width and 12-dot cells, eight cells reach 96 and the ninth wraps. A cell at
      // position 0 never wraps, even if it is wider than the area.
      if (page_x_ > 0 && page_x_ + cell.width() > region_width()) page_newline(line.line_spacing);
      place_in_page(cell);
    } else {
      place_in_line(cell, line, look.upside_down);
    }
  }
}

void receipt_layout::tab(const text_look &look, const line_setup &line, const page_frame &frame) {
  // Tab columns follow the character magnification but leave out its right spacing: a 12-dot cell
  // at double width gives 24-dot columns.
  const int column_width = look.cell_width() * look.width;
  const int x = page_mode_ ? page_x_ : line_x_;
  const int target = common::next_tab_stop(x, column_width, line.tab_columns);
  if (target < 0) return;  // no stop to the right: the tab is ignored
  if (page_mode_) {
    ensure_region(frame);
    page_x_ = std::min(target, region_width());
  } else {
    // A stop beyond the area is held at its right edge, so the next character wraps.
    line_x_ = std::min(target, line.area_width);
  }
}

// ---- standard mode ------------------------------------------------------------------------------

void receipt_layout::place_in_line(const canvas &cell, const line_setup &line, bool upside_down) {
  const int width = clamp_width(line.area_width, paper_width_ - line.left_margin);
  if (line_.empty() && line_x_ == 0) line_upside_down_ = upside_down;
  // The position counts even when no cell is waiting, so a cell that does not fit after set_x
  // first feeds a blank line.
  if (line_x_ > 0 && line_x_ + cell.width() > width) print_line(line, line.line_spacing);
  // The first cell decides for the whole line; cells added later with another setting do not
  // change it. This comes after the wrap, which empties line_, so a new line decides afresh.
  if (line_.empty()) line_upside_down_ = upside_down;
  line_.push_back({cell, line_x_});
  line_x_ += cell.width();
}

void receipt_layout::print_line(const line_setup &line, int minimum_advance) {
  int used = 0, height = 0;
  for (const auto &p : line_) {
    used = std::max(used, p.x + p.picture.width());
    height = std::max(height, p.picture.height());
  }
  if (!line_.empty()) {
    canvas strip(std::max(used, 1), height);
    for (const auto &p : line_) strip.draw(p.picture, p.x, height - p.picture.height());
    // The whole strip is turned, so the order of the cells is reversed along with their dots.
    if (line_upside_down_) strip = strip.rotated_half();
    const int width = clamp_width(line.area_width, paper_width_ - line.left_margin);
    int x = line.left_margin;
    // `used` is measured from the line's start, including any gap left by set_x or a tab. 200 dots
    // in a width of 576 are centred by a shift of 188.
    if (line.alignment == 1) x += std::max((width - used) / 2, 0);
    if (line.alignment == 2) x += std::max(width - used, 0);
    // This may end the receipt and put cursor_ back to 0, so it must come before anything uses
    // cursor_ to draw.
    make_room(std::max(height, minimum_advance));
    paper_.grow_to(std::min(cursor_ + height, length_limit_));
    paper_.draw(strip, x, cursor_);
  } else {
    make_room(minimum_advance);
  }
  advance(std::max(height, minimum_advance));
  line_.clear();
  line_x_ = 0;
}

void receipt_layout::line_feed(const line_setup &line, const page_frame &frame) {
  if (page_mode_) {
    ensure_region(frame);
    page_newline(line.line_spacing);
    return;
  }
  print_line(line, line.line_spacing);
}

void receipt_layout::feed_dots(int dots, const line_setup &line, const page_frame &frame) {
  dots = std::max(dots, 0);
  if (page_mode_) {
    ensure_region(frame);
    page_newline(dots);
    return;
  }
  print_line(line, dots);
}

// The first feed prints the waiting line and the rest are blank. Zero or fewer lines print it
// without extra spacing, and do nothing in page mode.
void receipt_layout::feed_lines(int lines, const line_setup &line, const page_frame &frame) {
  if (lines <= 0) {
    if (!page_mode_ && !line_.empty()) print_line(line, 0);
    return;
  }
  for (int i = 0; i < lines; ++i) line_feed(line, frame);
}

void receipt_layout::block(const canvas &picture, const line_setup &line, const page_frame &frame) {
  if (page_mode_) {
    ensure_region(frame);
    place_in_page(picture);
    return;
  }
  if (!line_.empty()) print_line(line, 0);
  const int width = clamp_width(line.area_width, paper_width_ - line.left_margin);
  int x = line.left_margin;
  if (line.alignment == 1) x += std::max((width - picture.width()) / 2, 0);
  if (line.alignment == 2) x += std::max(width - picture.width(), 0);
  make_room(picture.height());
  // After make_room the picture either fits or starts a fresh receipt, so this shortens only a
  // picture longer than a whole receipt. The advance below still takes the full height, which sets
  // at_limit_.
  const int height = std::min(picture.height(), length_limit_ - cursor_);
  paper_.grow_to(cursor_ + height);
  // What lies beyond the print area is not printed.
  paper_.draw(picture.part(0, 0, std::min(picture.width(), line.left_margin + width - x), height), x, cursor_);
  advance(picture.height());
  line_x_ = 0;
}

// Unlike text, a picture here is cut at the right edge instead of wrapping, and dropped when no
// room is left. It waits in line_ with the characters around it.
void receipt_layout::in_line(const canvas &picture, const line_setup &line, const page_frame &frame) {
  if (page_mode_) {
    ensure_region(frame);
    place_in_page(picture);
    return;
  }
  const int room = clamp_width(line.area_width, paper_width_ - line.left_margin) - line_x_;
  if (room <= 0) return;
  if (line_.empty()) line_upside_down_ = false;
  line_.push_back({picture.width() > room ? picture.part(0, 0, room, picture.height()) : picture, line_x_});
  line_x_ += std::min(picture.width(), room);
}

void receipt_layout::set_x(int dots) {
  // In page mode this keeps the position through the next change of area, where ensure_region
  // would otherwise go back to the origin.
  position_pending_ = page_mode_;
  if (page_mode_)
    page_x_ = std::max(dots, 0);
  else
    line_x_ = std::max(dots, 0);
}

void receipt_layout::move_x(int dots) {
  position_pending_ = page_mode_;
  if (page_mode_)
    page_x_ = std::max(page_x_ + dots, 0);
  else
    line_x_ = std::max(line_x_ + dots, 0);
}

void receipt_layout::set_y(int dots) {
  if (page_mode_) {
    position_pending_ = true;
    page_y_ = std::max(dots, 0);
    // The height belonged to the line being left; kept, it would enlarge the next page_newline.
    page_line_height_ = 0;
  }
}

void receipt_layout::move_y(int dots) {
  if (page_mode_) {
    position_pending_ = true;
    page_y_ = std::max(page_y_ + dots, 0);
    page_line_height_ = 0;
  }
}

// ---- paper --------------------------------------------------------------------------------------

void receipt_layout::mark_cut(cut_kind kind, int points_left) {
  const int top = paper_.height();
  paper_.grow_to(top + cut_mark_height);
  // The mark takes rows 3 and 4 of the 9 added, so paper remains on both sides of it.
  const int y = top + cut_mark_height / 2 - 1;
  for (int x = 0; x < paper_width_; x += 2 * dash_length) paper_.fill(x, y, dash_length, 2);
  if (kind == cut_kind::partial) {
    // The points left uncut: gaps in the line, spread evenly across the paper.
    const int points = std::max(points_left, 1);
    for (int i = 1; i <= points; ++i) {
      // On paper 576 wide, one point is centred at 288 and clears dots 276 to 299; two points are
      // centred at 192 and 384.
      const int centre = paper_width_ * i / (points + 1);
      paper_.fill(centre - bridge_width / 2, y, bridge_width, 2, false);
    }
  }
}

void receipt_layout::end_receipt(cut_kind kind, int points_left) {
  // Paper without height gives no receipt, so ending twice in a row adds nothing.
  if (paper_.height() > 0) {
    if (kind != cut_kind::none) mark_cut(kind, points_left);
    finished_.push_back({std::move(paper_), kind, at_limit_});
  }
  paper_ = canvas(paper_width_, 0);
  cursor_ = 0;
  at_limit_ = false;
}

void receipt_layout::make_room(int height) {
  // With a limit of 1000 and the cursor at 900, 200 more dots start a new receipt. The test for
  // cursor_ > 0 lets an oversized piece begin on the fresh paper. at_limit_ is set before
  // end_receipt, which records it and then clears it.
  if (cursor_ > 0 && cursor_ + height > length_limit_) {
    at_limit_ = true;
    end_receipt(cut_kind::none, 0);
  }
}

void receipt_layout::advance(int dots) {
  if (cursor_ + std::max(dots, 0) > length_limit_) at_limit_ = true;
  cursor_ = std::min(cursor_ + std::max(dots, 0), length_limit_);
  paper_.grow_to(cursor_);
}

void receipt_layout::cut(bool partial, int feed_dots, int points_left) {
  if (!line_.empty()) print_line({}, 0);
  make_room(std::max(feed_dots, 0));
  advance(feed_dots);
  end_receipt(partial ? cut_kind::partial : cut_kind::full, points_left);
}

void receipt_layout::next_label() {
  if (!line_.empty()) print_line({}, 0);
  end_receipt(cut_kind::none, 0);
}

// Drops the waiting line and the unprinted page; the paper so far and the finished receipts stay.
void receipt_layout::reset() {
  line_.clear();
  line_x_ = 0;
  page_mode_ = false;
  region_frame_.reset();
  region_ = canvas();
  page_ = canvas();
}

// A waiting line is still printed, but page dots that page_print has not put on the paper are left
// out.
void receipt_layout::finish() {
  if (!line_.empty()) print_line({}, 0);
  page_mode_ = false;
  region_frame_.reset();
  end_receipt(cut_kind::none, 0);
}

std::vector<receipt_picture> receipt_layout::take_receipts() {
  std::vector<receipt_picture> out;
  out.swap(finished_);
  return out;
}

// ---- page mode ----------------------------------------------------------------------------------

void receipt_layout::page_begin() {
  if (!line_.empty()) print_line({}, 0);
  page_mode_ = true;
  region_frame_.reset();
  region_ = canvas();
  page_ = canvas(paper_width_, 0);
  page_x_ = page_y_ = page_line_height_ = page_extent_ = 0;
  position_pending_ = false;
}

int receipt_layout::region_width() const { return region_.width(); }

int receipt_layout::page_limit() const { return std::min(length_limit_, page_length_limit); }

// Page-mode drawing calls this first. An unchanged frame goes on in the same region; a changed one
// puts the old region onto the page before starting the new.
void receipt_layout::ensure_region(const page_frame &frame) {
  if (region_frame_ && *region_frame_ == frame) return;
  flush_region();
  region_frame_ = frame;
  const int area_width = frame.width > 0 ? std::min(frame.width, paper_width_ - std::min(frame.x, paper_width_))
                                         : paper_width_ - std::min(frame.x, paper_width_);
  const bool across = frame.direction == 1 || frame.direction == 3;
  // A direction across the paper runs along the area's height; without one, as far as the paper is wide.
  const int along = across ? (frame.height > 0 ? frame.height : paper_width_) : area_width;
  // Directions 1 and 3 swap the sides: an area 200 wide and 400 high gets a region 400 wide and
  // 200 high, turned back by flush_region.
  const int down = across ? area_width : frame.height;
  region_ = canvas(std::clamp(along, 1, page_limit()), std::clamp(down, 0, page_limit()));
  // A new area starts at its origin, unless positions were set for what comes next.
  if (!position_pending_) page_x_ = page_y_ = 0;
  page_line_height_ = page_extent_ = 0;
}

void receipt_layout::place_in_page(const canvas &cell) {
  const bool fixed_height = region_frame_ && region_frame_->height > 0 &&
                            !(region_frame_->direction == 1 || region_frame_->direction == 3);
  const bool across = region_frame_ && (region_frame_->direction == 1 || region_frame_->direction == 3);
  // Only an area of open height read along the paper grows with its contents; otherwise the
  // region's height was settled by ensure_region.
  if (!fixed_height && !across) region_.grow_to(std::min(page_y_ + cell.height(), page_limit()));
  region_.draw(cell, page_x_, page_y_);
  position_pending_ = false;
  page_x_ += cell.width();
  page_line_height_ = std::max(page_line_height_, cell.height());
  page_extent_ = std::max(page_extent_, std::min(page_y_ + cell.height(), region_.height()));
}

void receipt_layout::page_newline(int spacing) {
  // Only the position moves, so a feed with nothing placed after it does not lengthen an area of
  // open height.
  page_y_ += std::max(page_line_height_, spacing);
  page_x_ = 0;
  page_line_height_ = 0;
}

void receipt_layout::flush_region() {
  if (!region_frame_) return;
  const page_frame frame = *region_frame_;
  canvas placed;
  switch (frame.direction) {
    case 1: placed = region_.rotated_counter_clockwise(); break;
    case 2: placed = region_.rotated_half(); break;
    case 3: placed = region_.rotated_clockwise(); break;
    default: placed = region_; break;
  }
  // A frame with a set height takes up all of it on the page, even when little was drawn.
  const int height = frame.height > 0 ? frame.height : placed.height();
  page_.grow_to(std::min(frame.y + height, page_limit()));
  page_.draw(placed, frame.x, frame.y);
}

void receipt_layout::page_print(bool back_to_standard) {
  if (!page_mode_) return;
  // The current area's dots reach page_ only here, so this must come before the page's height is
  // tested.
  flush_region();
  if (page_.height() > 0) {
    make_room(page_.height());
    paper_.grow_to(std::min(cursor_ + page_.height(), length_limit_));
    paper_.draw(page_, 0, cursor_);
    advance(page_.height());
  }
  if (back_to_standard) {
    page_mode_ = false;
    region_frame_.reset();
    region_ = canvas();
    page_ = canvas();
  } else {
    // The page stays (printing it again prints it again); the region goes on where it was, and its
    // dots are already part of the page.
    if (region_frame_) region_ = canvas(region_.width(), region_.height());
  }
}

// Nothing reaches the paper. Without back_to_standard, page mode goes on with an empty page, and
// the next drawing sets up its area anew.
void receipt_layout::page_discard(bool back_to_standard) {
  region_frame_.reset();
  region_ = canvas();
  page_ = canvas(paper_width_, 0);
  page_x_ = page_y_ = page_line_height_ = page_extent_ = 0;
  if (back_to_standard) page_mode_ = false;
}

}  // namespace zolt::render
