/*
 * Turns the interpreter's elements into calls on one receipt_layout and hands on the receipts it
 * finishes. Elements arrive in output(), where an adapter converts the printer state to dots and
 * drives the layout; position commands arrive in command() as moves. The two share the motion
 * units that output() stores, so command() converts with those of the last element seen. collect()
 * takes finished receipts out of the layout after an element, and also between the slices of a
 * long text. When memory runs out the layout is replaced by a new one and the stream goes on.
 */
#include "render/render_sink.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "render/png_file.h"
#include "render/symbol_pictures.h"
#include "render/symbol_width.h"
#include "render/symbols.h"

namespace zolt::render {
namespace {

// ESC @ leaves a page at its default size; such a page is printed as high as what it holds.
bool default_area(const vprinter::page_area &area, int paper_width) {
  return area.x == 0 && area.y == 0 && area.width == paper_width && area.height == vprinter::default_page_height;
}

// The low byte comes first, and the cast to 16 bits turns values from 32768 up into negative ones:
// F6 FF reads as 65526 and becomes -10, a move backwards. The caller must make sure that at + 1
// lies inside the data.
int16_t signed_word(std::span<const uint8_t> data, size_t at) {
  return static_cast<int16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace

// Lives for one std::visit and holds only references. An element type with its own overload is
// matched exactly, so that overload wins over the catch-all template at the end; a new element
// type without one still compiles and draws nothing.
struct render_sink::adapter {
  render_sink &sink;
  const vprinter::printer_state &state;

  int horizontal(int units) const { return vprinter::horizontal_dots(state, units); }
  int vertical(int units) const { return vprinter::vertical_dots(state, units); }

  text_look look() const {
    text_look out;
    const auto &style = state.style;
    // Font B may be held as the number 1 or as the digit character 49; other values fall back to
    // font A.
    out.font = style.font == 1 || style.font == 49 ? 1 : 0;
    out.emphasized = style.emphasized;
    out.double_strike = style.double_strike;
    out.underline = style.underline;
    out.reverse = style.reverse;
    out.upside_down = style.upside_down;
    out.rotation = style.rotation;
    out.width = std::clamp(style.width, 1, 8);
    out.height = std::clamp(style.height, 1, 8);
    out.code_table = common::code_table_numbered(state.characters.code_table);
    // A null set is what tells the layout that double-byte mode is off, even while the state still
    // remembers a set.
    out.double_byte = state.characters.double_byte ? state.characters.double_byte_set : nullptr;
    out.international = state.characters.international;
    // The units become dots before the clamp, so the limit of 255 counts dots whatever motion unit
    // is in force.
    out.right_spacing = std::clamp(horizontal(style.right_spacing), 0, 255);
    const vprinter::double_byte_style &full = style.double_byte;
    out.full_width.font = full.font;
    out.full_width.width = std::clamp(full.width, 1, 8);
    out.full_width.height = std::clamp(full.height, 1, 8);
    out.full_width.underline = full.underline;
    out.full_width.left_spacing = std::clamp(horizontal(full.left_spacing), 0, 255);
    out.full_width.right_spacing = std::clamp(horizontal(full.right_spacing), 0, 255);
    // Points into the printer state instead of copying, so the look may not be used after the
    // state it was made from is gone.
    if (!state.characters.user_double_byte.empty()) out.full_width.user_glyphs = &state.characters.user_double_byte;
    return out;
  }

  line_setup line() const {
    line_setup out;
    out.alignment = state.alignment;
    out.left_margin = horizontal(state.left_margin);
    out.area_width = horizontal(state.print_area_width);
    out.line_spacing = vprinter::line_spacing_dots(state);
    // Handed on as stored, unlike the margin and the width, which are converted from motion units
    // to dots.
    out.tab_columns = state.tab_positions;
    return out;
  }

  page_frame frame() const {
    const auto &area = state.page.area;
    // Width and height 0 make the layout take the paper's edge and the height of what is drawn.
    // The test uses the stored units, before conversion, and one changed value is enough to make
    // the area count as set.
    if (default_area(area, state.paper_width)) return {0, 0, 0, 0, state.page.direction};
    return {horizontal(area.x), vertical(area.y), horizontal(area.width), vertical(area.height), state.page.direction};
  }

  void operator()(const vprinter::text_run &run) const {
    text_look l = look();
    // Holds the defined characters in the layout's own glyph type. The look points at this map, so
    // it has to stay outside the loop and outlive the last slice.
    std::map<int, user_glyph> glyphs;
    if (state.characters.user_defined_enabled) {
      for (const auto &[code, defined] : state.characters.user_defined)
        glyphs[code] = user_glyph{defined.width, defined.columns};
      l.user_defined = true;
      l.user_glyphs = &glyphs;
    }
    // A long run is laid out a slice at a time, so that each receipt it fills is handed on (and
    // dropped) before the next: a line of megabytes never holds more than a slice's characters.
    const std::span<const uint8_t> data(run.data);
    // The loop ends because slice_end() moves on by at least one byte while data is left. For
    // 10000 single-byte characters the slices end at 4096, 8192 and 10000.
    for (size_t at = 0; at < data.size();) {
      const size_t end = slice_end(data, at, run.double_byte);
      sink.layout_->text(data.subspan(at, end - at), l, line(), frame());
      sink.collect();
      at = end;
    }
  }
  // Slices end between characters: a double-byte pair is never split.
  static size_t slice_end(std::span<const uint8_t> data, size_t from, bool double_byte) {
    constexpr size_t slice = 4096;
    if (!double_byte) return std::min(data.size(), from + slice);
    // Pairs are counted from the start of the slice, since a byte seen alone does not tell whether
    // it begins or ends a pair; from must therefore be the start of a character. A pair that
    // begins at offset 4095 makes the slice 4097 bytes long. A lead byte that is the last of the
    // data counts as one, so the result never passes the end.
    size_t at = from;
    while (at < data.size() && at - from < slice) at += data[at] >= 0x81 && data[at] <= 0xFE && at + 1 < data.size() ? 2 : 1;
    return at;
  }
  void operator()(const vprinter::line_feed &) const { sink.layout_->line_feed(line(), frame()); }
  void operator()(const vprinter::carriage_return &) const {}
  void operator()(const vprinter::horizontal_tab &) const { sink.layout_->tab(look(), line(), frame()); }
  void operator()(const vprinter::paper_feed &feed) const {
    // A count of lines goes on as it is, with the line spacing beside it in line(); any other
    // amount is in vertical motion units and is converted first.
    if (feed.in_lines)
      sink.layout_->feed_lines(feed.amount, line(), frame());
    else
      sink.layout_->feed_dots(vertical(feed.amount), line(), frame());
  }
  void operator()(const vprinter::paper_cut &cut) const {
    sink.layout_->cut(cut.partial, vertical(cut.feed), cut.points_left);
  }
  void operator()(const vprinter::next_label &) const { sink.layout_->next_label(); }
  void operator()(const vprinter::printer_reset &) const { sink.layout_->reset(); }
  void operator()(const vprinter::page_begin &) const { sink.layout_->page_begin(); }
  void operator()(const vprinter::page_print &print) const { sink.layout_->page_print(print.back_to_standard); }
  void operator()(const vprinter::page_discard &discard) const {
    sink.layout_->page_discard(discard.back_to_standard);
  }
  // A picture of dots scaled up, built only as far as it can print: to the paper's width and the
  // receipt's length limit (an image far larger than the paper costs no memory for what is lost).
  struct shown {
    // Width and height count dots before scaling; the printed size is their product with the
    // scales.
    int width, height, scale_x, scale_y;
  };
  // Scales below 1 become 1, which also keeps the divisions from dividing by zero. The limits are
  // rounded up, so that a dot which fits only in part is kept: on paper 576 dots wide at scale 5,
  // (576 + 4) / 5 = 116 dots remain of an image 1000 wide.
  shown shown_part(int width, int height, int scale_x, int scale_y) const {
    scale_x = std::max(scale_x, 1);
    scale_y = std::max(scale_y, 1);
    return {std::min(width, (sink.paper_width_ + scale_x - 1) / scale_x),
            std::min(height, (sink.layout_->length_limit() + scale_y - 1) / scale_y), scale_x, scale_y};
  }
  template <typename dot_at>
  canvas scaled_picture(int width, int height, int scale_x, int scale_y, const dot_at &dot) const {
    // The dots are set at their original size and magnified in one step at the end. The dot
    // function is called only for the part that is kept, so the rest of a huge image is never
    // looked at.
    const shown part = shown_part(width, height, scale_x, scale_y);
    canvas picture(part.width, part.height);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        if (dot(x, y)) picture.set(x, y);
    return picture.scaled(part.scale_x, part.scale_y);
  }

  // Raster rows are the canvas's own form: copied a row at a time, as far as they can print.
  void operator()(const vprinter::raster_image &image) const {
    const shown part = shown_part(image.width, image.height, image.scale_x, image.scale_y);
    // Taken from the full image width, not from the part that is kept, because the rows lie in the
    // data at full length. An image 1000 dots wide has rows of 125 bytes even when only its first
    // 576 dots are used.
    const size_t stride = (static_cast<size_t>(image.width) + 7) / 8;
    const canvas picture = canvas::from_rows(part.width, part.height, image.rows.data(), image.rows.size(), stride);
    const bool normal = part.scale_x == 1 && part.scale_y == 1;
    sink.layout_->block(normal ? picture : picture.scaled(part.scale_x, part.scale_y), line(), frame());
  }
  void operator()(const vprinter::column_image &image) const {
    // Each column fills whole bytes, top to bottom: 24 dots take 3 bytes.
    const auto column_bytes = static_cast<size_t>(image.dots_per_column / 8);
    sink.layout_->in_line(scaled_picture(image.columns, image.dots_per_column, image.scale_x, image.scale_y,
                                         [&](int x, int y) {
                                           // With 24 dots per column, the dot at x 2, y 9 is in
                                           // byte 2 * 3 + 1 = 7 under the mask 0x80 >> 1 = 0x40.
                                           // Data that ends early leaves the remaining dots blank.
                                           const size_t at = static_cast<size_t>(x) * column_bytes + static_cast<size_t>(y / 8);
                                           return at < image.data.size() && (image.data[at] & (0x80 >> (y % 8))) != 0;
                                         }),
                          line(), frame());
  }
  void operator()(const vprinter::graphic_print &print) const {
    if (!print.graphic) return;  // nothing stored under that name: the printer prints nothing
    const auto &graphic = *print.graphic;
    // The scale stored with the graphic and that of the print command multiply: 2 and 2 print a
    // dot as 4 by 4.
    sink.layout_->block(scaled_picture(graphic.width, graphic.height, print.scale_x * graphic.scale_x,
                                       print.scale_y * graphic.scale_y, [&](int x, int y) { return graphic.dot(x, y); }),
                        line(), frame());
  }
  void operator()(const vprinter::bar_code &code) const {
    if (!code.problem.empty()) return;
    const encoded_symbol symbol = encode_bar_code(code.type, code.data);
    const canvas picture = bar_code_picture(symbol, code.module_width, code.height, code.hri_position, *sink.layout_, code.hri_font);
    // A bar code wider than the print area is not printed at all.
    if (picture.empty() || picture.width() > line().area_width) return;
    sink.layout_->block(picture, line(), frame());
  }
  void operator()(const vprinter::qr_symbol &qr) const {
    if (!qr.problem.empty()) return;
    // Model 1 requests are printed as model 2: every current decoder reads that.
    const encoded_symbol symbol = encode_qr(qr.data, qr.error_correction);
    const canvas picture = qr_picture(symbol, qr.module_size);
    if (!picture.empty()) sink.layout_->block(picture, line(), frame());
  }
  void operator()(const vprinter::pdf417_symbol &pdf) const {
    const encoded_symbol symbol = encode_pdf417(pdf.data, pdf.columns, pdf.rows, pdf.error_correction_mode,
                                                pdf.error_correction_value, pdf.truncated);
    const canvas picture = pdf417_picture(symbol, pdf.module_width, pdf.row_height);
    if (!picture.empty()) sink.layout_->block(picture, line(), frame());
  }
  void operator()(const vprinter::other_symbol &symbol) const {
    // No error text is asked for: a refused symbol comes back as an empty picture, which the test
    // below leaves unprinted.
    const canvas picture = draw_other_symbol(settings_of(symbol), symbol.data, symbol.linear);
    // A symbol wider than the print area is not printed at all.
    if (!picture.empty() && picture.width() <= line().area_width) sink.layout_->block(picture, line(), frame());
  }
  // Drawer pulses, beeps, line drawings and test prints leave no dots of their own here.
  template <typename other>
  void operator()(const other &) const {}
};

// Members are set in the order of their declaration, so options_ has taken over the argument
// before glyphs_ reads it; the initialisers must use options_, not the moved-from parameter. A
// shared glyph source is preferred to loading a font of its own.
render_sink::render_sink(const vprinter::printer_setup &setup, render_options options)
    : options_(std::move(options)),
      glyphs_(options_.glyphs ? options_.glyphs : std::make_shared<glyph_source>(options_.font_path)),
      paper_width_(setup.paper_width),
      vertical_unit_mm_(setup.vertical_unit_mm) {

  // Built in the body because paper_width_ is declared after layout_ and would not be set yet in
  // the initialiser list. The layout keeps a reference to the glyph source, so glyphs_ has to
  // outlive it, which the order of the members ensures.
  layout_ = std::make_unique<receipt_layout>(*glyphs_, paper_width_);
  layout_->set_length_limit(options_.length_limit);
}

render_sink::~render_sink() = default;

void render_sink::stream_begin(std::string_view) {}

void render_sink::command(const vprinter::command_record &record) {
  // Positions are moves, not settings: each command moves once, even to where it already was, so
  // they are taken from the commands themselves.
  const auto &data = record.data;
  // The position commands below need two command bytes and a 16-bit value; this check must stay
  // ahead of the reads of data[2] and data[3].
  if (data.size() < 4) return;
  // Low byte first: 2C 01 is 300. The absolute commands use this unsigned value, while the
  // relative ones read the same two bytes again through signed_word().
  const int units = data[2] | data[3] << 8;
  auto horizontal = [&](int value) { return vprinter::horizontal_dots(value, motion_x_); };
  auto vertical = [&](int value) { return vprinter::vertical_dots(value, motion_y_, vertical_unit_mm_); };
  if (record.name == "ESC $")
    layout_->set_x(horizontal(units));
  else if (record.name == "ESC \\")
    layout_->move_x(horizontal(signed_word(data, 2)));
  else if (record.name == "GS $")
    layout_->set_y(vertical(units));
  else if (record.name == "GS \\")
    layout_->move_y(vertical(signed_word(data, 2)));
}

void render_sink::output(const vprinter::element &item, const vprinter::printer_state &state) {
  // Kept for command(), which is given no printer state.
  vertical_unit_mm_ = state.vertical_unit_mm;
  motion_x_ = state.device.motion_x;
  motion_y_ = state.device.motion_y;
  try {
    // Only a failed allocation is caught here; other exceptions go on to the caller.
    std::visit(adapter{*this, state}, item);
  } catch (const std::bad_alloc &) {
    drop_receipt();
    if (notice_) notice_("out of memory while drawing: the receipt in progress is dropped");
  }
  collect();
}

void render_sink::problem(const vprinter::diagnostic &found) {
  if (found.kind == vprinter::problem_kind::resources) drop_receipt();
}

// The receipt in progress is lost, not the printer: the next one starts on fresh paper.
void render_sink::drop_receipt() {
  // A pending line, an open page and pictures not yet collected go with the old layout. The glyph
  // source is reused, and the length limit must be set again because a new layout starts with the
  // default one.
  layout_ = std::make_unique<receipt_layout>(*glyphs_, paper_width_);
  layout_->set_length_limit(options_.length_limit);
}

void render_sink::stream_end() { flush(); }

void render_sink::flush() {
  // finish() has to come first: it ends the receipt that collect() then takes.
  layout_->finish();
  collect();
}

void render_sink::collect() {
  for (auto &receipt : layout_->take_receipts()) {
    // Refers to the picture in the list being walked, which is gone after the loop; a callback
    // that wants to keep the picture must copy it. The file is written before the callback so that
    // path and write_error are already filled in.
    finished_receipt done{receipt, {}, {}};
    if (options_.folder) options_.folder->write(receipt.picture, done.path, done.write_error);
    if (callback_) callback_(done);
    if (receipt.at_length_limit && notice_) {
      char limit[32];
      // At 8 dots per millimetre a metre is 8000 dots: 80000 reads "10 m" and 12000 reads "1.5 m".
      std::snprintf(limit, sizeof limit, "%g m", options_.length_limit / 8000.0);
      notice_("receipt " + (done.path.empty() ? std::string() : done.path + " ") + "cut at the length limit of " + limit);
    }
  }
}

bool picture_folder::write(const canvas &picture, std::string &path, std::string &error) {
  char name[32];
  // The number is used up even when writing fails, so a failed picture leaves a gap in the
  // numbering. Numbers above 9999 simply make the name longer.
  std::snprintf(name, sizeof name, "receipt-%04d.png", next_++);
  path = directory_ + "/" + name;
  if (write_png(path, picture, &error)) return true;
  // An empty path is how collect() and the callback see that there is no file.
  path.clear();
  return false;
}

}  // namespace zolt::render
