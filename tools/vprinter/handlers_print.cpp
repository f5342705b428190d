// Printing, feeding and cutting; standard and page mode; positions, margins, alignment and tabs.
#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {

// In standard mode the page commands have nothing to act on; the printer ignores them.
const char *const not_in_page_mode = "not in page mode: ignored";

// Drops the positions within the page but keeps the print direction and area, which therefore
// apply again when page mode is next entered.
void leave_page(printer_state &state) {
  state.page_mode = false;
  state.page.x.reset();
  state.page.y.reset();
}

}  // namespace

void on_line_feed(command_context &c) {
  if (c.describing) c.description = "print and feed a line";
  // A position set for the old line must not carry over to the new one. In page mode the
  // horizontal page position is dropped too, while the vertical one stays in the state.
  c.state.horizontal_position.reset();
  if (c.state.page_mode) c.state.page.x.reset();
  c.emit(line_feed{});
}

// Leaves the horizontal position in the state untouched, in contrast to on_line_feed.
void on_carriage_return(command_context &c) {
  c.description = "carriage return (no line feed)";
  c.emit(carriage_return{});
}

void on_tab(command_context &c) {
  c.description = "horizontal tab";
  c.emit(horizontal_tab{});
}

void on_form_feed(command_context &c) {
  c.description = "print the page, back to standard mode";
  if (!c.state.page_mode) {
    c.add(not_in_page_mode);
    return;
  }
  // The flag true goes with leaving page mode; on_print_page emits the same event with false and
  // keeps both the mode and the positions.
  leave_page(c.state);
  c.emit(page_print{true});
}

void on_cancel_page(command_context &c) {
  c.description = "discard the page";
  if (!c.state.page_mode) {
    c.add(not_in_page_mode);
    return;
  }
  c.state.page.x.reset();
  c.state.page.y.reset();
  // The flag false says that page mode goes on: only the positions are cleared. on_standard_mode
  // discards with true.
  c.emit(page_discard{false});
}

void on_print_page(command_context &c) {
  c.description = "print the page, stay in page mode";
  if (!c.state.page_mode) {
    c.add(not_in_page_mode);
    return;
  }
  c.emit(page_print{false});
}

void on_feed_dots(command_context &c) {
  const int n = c.cmd.at(2);
  if (c.describing) c.description = "print and feed " + std::to_string(n) + " units";
  c.state.horizontal_position.reset();
  // The first field tells what n counts: false for motion units, true for lines as in
  // on_feed_lines.
  c.emit(paper_feed{false, n});
}

void on_feed_lines(command_context &c) {
  const int n = c.cmd.at(2);
  if (c.describing) c.description = "print and feed " + std::to_string(n) + (n == 1 ? " line" : " lines");
  c.state.horizontal_position.reset();
  c.emit(paper_feed{true, n});
}

// The device settings (status back, real-time enabling, macro) and the stores survive a reset;
// the print buffer and the downloaded bit image do not.
void on_initialize(command_context &c) {
  c.description = "initialize";
  // Must be copied before the next statement, which rebuilds the whole state from the setup and
  // would lose these settings.
  const device_settings device = c.state.device;
  c.state = printer_state(c.setup);
  c.state.device = device;
  c.memory.buffered_graphic.reset();
  c.memory.downloaded_bit_image.reset();
  c.emit(printer_reset{});
}

void on_cut_one_point(command_context &c) {
  c.description = "partial cut (one point left)";
  // The fields are partial, feed before the cut, and points left uncut. on_cut and
  // on_cut_after_feed give 0 points, since their commands name no number.
  c.emit(paper_cut{true, 0, 1});
}

void on_cut_three_points(command_context &c) {
  c.description = "partial cut (three points left)";
  c.emit(paper_cut{true, 0, 3});
}

void on_cut(command_context &c) {
  // The remainder accepts 1 and the digit "1" (49) alike for a partial cut; other values cut
  // fully.
  const bool partial = c.cmd.at(2) % 48 == 1;
  c.description = partial ? "partial cut" : "full cut";
  c.emit(paper_cut{partial, 0, 0});
}

void on_cut_after_feed(command_context &c) {
  // Here only 66 means partial. With 66 and a feed of 20 the event is {true, 20, 0}.
  const bool partial = c.cmd.at(2) == 66;
  const int feed = c.cmd.at(3);
  if (c.describing) c.description = "feed " + std::to_string(feed) + " units and " + (partial ? "partial cut" : "full cut");
  c.emit(paper_cut{partial, feed, 0});
}

void on_next_label(command_context &c) {
  c.description = "next label";
  c.emit(next_label{});
}

void on_page_mode(command_context &c) {
  c.description = "page mode";
  // Returning early protects a page in progress: its positions stay and no second page is begun.
  if (c.state.page_mode) {
    c.add("already in page mode");
    return;
  }
  c.state.page_mode = true;
  c.state.page.x.reset();
  c.state.page.y.reset();
  c.emit(page_begin{});
}

void on_standard_mode(command_context &c) {
  c.description = "standard mode";
  if (!c.state.page_mode) {
    c.add("already in standard mode");
    return;
  }
  // Whatever was on the page is lost, not printed. on_form_feed is the way out that prints it.
  c.add("page discarded");
  leave_page(c.state);
  c.emit(page_discard{true});
}

void on_print_direction(command_context &c) {
  static const char *const names[] = {"left to right", "bottom to top", "right to left", "top to bottom"};
  // Serves as the index into four names, so the argument must be 0-3 or 48-51. The direction is
  // stored in standard mode too and waits for the next page.
  const int direction = c.cmd.at(2) % 48;
  c.state.page.direction = direction;
  c.description = std::string("print direction ") + names[direction];
}

measurement measure_print_area(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)available;
  // The length depends on the model alone: two prefix bytes and four 16-bit values make 10, and
  // the long form has one more byte in front of the values.
  return measurement::done(setup.long_print_area ? 11 : 10);
}

std::string check_print_area(const command_view &cmd, const printer_setup &setup) {
  if (setup.long_print_area && cmd.at(2) != 0) return "the leading byte of this model's form must be 00";
  return {};
}

void on_print_area(command_context &c) {
  // Skips the extra leading byte of the long form, so the four values are read at the same spacing
  // on both models. The area is stored whether or not page mode is on.
  const size_t at = c.setup.long_print_area ? 3 : 2;
  page_area &area = c.state.page.area;
  area.x = static_cast<int>(c.cmd.u16(at));
  area.y = static_cast<int>(c.cmd.u16(at + 2));
  area.width = static_cast<int>(c.cmd.u16(at + 4));
  area.height = static_cast<int>(c.cmd.u16(at + 6));
  c.description = "print area x " + std::to_string(area.x) + " y " + std::to_string(area.y) + " width " +
                  std::to_string(area.width) + " height " + std::to_string(area.height);
}

void on_vertical_position(command_context &c) {
  const int n = static_cast<int>(c.cmd.u16(2));
  c.description = "vertical position " + std::to_string(n);
  if (!c.state.page_mode) {
    c.add(not_in_page_mode);
    return;
  }
  c.state.page.y = n;
}

void on_vertical_move(command_context &c) {
  const int n = c.cmd.s16(2);
  c.description = "vertical move " + std::to_string(n);
  if (!c.state.page_mode) {
    c.add(not_in_page_mode);
    return;
  }
  // The move is signed and starts from 0 when no position is set. The sum is not clamped here: 40
  // moved by -50 is stored as -10.
  c.state.page.y = c.state.page.y.value_or(0) + n;
}

void on_horizontal_position(command_context &c) {
  const int n = static_cast<int>(c.cmd.u16(2));
  c.description = "horizontal position " + std::to_string(n);
  // Each mode has its own position, so setting one leaves the other as it was. Standard mode needs
  // no refusal here, unlike the vertical commands.
  if (c.state.page_mode) {
    c.state.page.x = n;
  } else {
    c.state.horizontal_position = n;
  }
}

void on_horizontal_move(command_context &c) {
  const int n = c.cmd.s16(2);
  c.description = "horizontal move " + std::to_string(n);
  // A reference, so the assignment below changes the state itself. From an unset position, moves
  // of 30 and -10 end at 20.
  std::optional<int> &x = c.state.page_mode ? c.state.page.x : c.state.horizontal_position;
  x = x.value_or(0) + n;
}

void on_left_margin(command_context &c) {
  c.state.left_margin = static_cast<int>(c.cmd.u16(2));
  c.description = "left margin " + std::to_string(c.state.left_margin);
}

void on_print_area_width(command_context &c) {
  c.state.print_area_width = static_cast<int>(c.cmd.u16(2));
  c.description = "print area width " + std::to_string(c.state.print_area_width);
  // The width is kept as sent, in motion units, and converted to dots only for this comparison. A
  // width beyond the paper is still stored; the remark is the only effect. The left margin is not
  // part of the sum.
  if (horizontal_dots(c.state, c.state.print_area_width) > c.state.paper_width) {
    c.add("not drawn beyond the paper's " + std::to_string(c.state.paper_width) + " dots");
  }
}

void on_line_start(command_context &c) {
  // Reduced to 0 or 1 for the digits as well, so later readers need not know which form was sent.
  c.state.line_start_mode = c.cmd.at(2) % 48;
  c.description = c.state.line_start_mode == 0 ? "to the start of the line, buffer erased"
                                               : "to the start of the line, buffer printed";
}

void on_align(command_context &c) {
  static const char *const names[] = {"left", "centre", "right"};
  // Used as an index into three names, so only 0-2 and 48-50 may arrive here.
  c.state.alignment = c.cmd.at(2) % 48;
  c.description = std::string("align ") + names[c.state.alignment];
}

std::string check_tab_positions(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // Cuts off the two prefix bytes and the terminator, so the command must hold at least 3 bytes.
  // Five bytes leave two positions.
  const std::span<const uint8_t> positions = cmd.data.subspan(2, cmd.data.size() - 3);
  for (size_t i = 1; i < positions.size(); ++i) {
    // Equal neighbours are refused too. An empty list or a single position has no pair to compare
    // and passes.
    if (positions[i] <= positions[i - 1]) {
      return "tab positions must ascend (" + std::to_string(positions[i]) + " after " +
             std::to_string(positions[i - 1]) + ")";
    }
  }
  return {};
}

void on_tab_positions(command_context &c) {
  const std::span<const uint8_t> positions = c.cmd.data.subspan(2, c.cmd.data.size() - 3);
  // Replaces the former stops as a whole; a command with no positions therefore clears them.
  c.state.tab_positions.assign(positions.begin(), positions.end());
  if (positions.empty()) {
    c.description = "tab positions cleared";
    return;
  }
  c.description = "tab positions";
  for (size_t i = 0; i < positions.size(); ++i) c.description += (i == 0 ? " " : ", ") + std::to_string(positions[i]);
}

}  // namespace zolt::vprinter
