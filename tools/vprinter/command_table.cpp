// The rows of the command table. Positions count from the command's first byte; parameters list the
// values the printer accepts, length fields included (a GS ( x function with a wrong pL pH is
// refused). Where the command set leaves a value open the printer takes any value that fits its
// memory; its further rules are in the check functions of the handler files.
#include <initializer_list>

#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {

constexpr uint8_t DLE = 0x10;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;
constexpr uint8_t RS = 0x1E;

// The number in each of these three is a width in bytes, read least significant byte first:
// word_at over 2C 01 gives 300. An empty range list accepts every value.
parameter byte_at(size_t at, value_ranges accepted, const char *what) { return {at, 1, std::move(accepted), what}; }
parameter word_at(size_t at, value_ranges accepted, const char *what) { return {at, 2, std::move(accepted), what}; }
parameter quad_at(size_t at, value_ranges accepted, const char *what) { return {at, 4, std::move(accepted), what}; }
// A selector decides whether a row applies at all: when it fails, matching goes on to the next
// row. A parameter out of range comes later and refuses the row already chosen, so the whole
// command is skipped.
selector is(size_t at, uint32_t value) { return {at, {{value, value}}}; }
selector among(size_t at, value_ranges values) { return {at, std::move(values)}; }

// A null handler is allowed. Such a row still measures the command, but match_command then reports
// it as unknown and skips it by its full length.
command_row row(const char *name, bytes prefix, length_rule length, std::vector<parameter> parameters,
                handler_function handle, unsigned needs = needs_nothing, check_function check = nullptr) {
  command_row r;
  r.name = name;
  r.prefix = std::move(prefix);
  r.length = length;
  r.parameters = std::move(parameters);
  r.handle = handle;
  r.needs = needs;
  r.check = check;
  return r;
}

// Another printer family's command, of a fixed length.
command_row foreign(const char *name, bytes prefix, size_t length, const char *meaning) {
  // The handler stays null because match_command looks at the foreign text first and returns the
  // foreign outcome before it would ask for a handler.
  command_row r = row(name, std::move(prefix), fixed_length(length), {}, nullptr);
  r.foreign = meaning;
  return r;
}

// A switch the drawing does not show, one parameter byte after the prefix: the row is all it takes.
command_row setting(const char *name, bytes prefix, const char *what) {
  // Taken before the prefix is moved into the row, since the moved-from vector can no longer be
  // relied on for its size. ESC U gives 2 + 1 = 3 bytes, ESC c 5 gives 3 + 1 = 4.
  const size_t length = prefix.size() + 1;
  command_row r = row(name, std::move(prefix), fixed_length(length), {}, on_setting);
  r.setting = what;
  return r;
}

// Takes the row by value and hands it back, so it can wrap a row() call inside push_back.
command_row with_selectors(command_row r, std::vector<selector> selectors) {
  r.selectors = std::move(selectors);
  return r;
}

// A function of GS ( x (pL pH at 3, function bytes at 5 and 6).
command_row function_row(const char *name, uint8_t family, std::vector<selector> selectors, value_ranges length,
                         std::vector<parameter> parameters, handler_function handle, check_function check = nullptr) {
  // The length goes first because refusal checks parameters in order, so a wrong pL pH is the
  // problem reported even when later bytes are wrong too. The whole command is 5 + pL pH bytes: a
  // length of 2 makes 7, with the last byte at position 6.
  std::vector<parameter> all{word_at(3, std::move(length), "length")};
  all.insert(all.end(), parameters.begin(), parameters.end());
  return with_selectors(row(name, {GS, 0x28, family}, field16_at(3), std::move(all), handle, needs_nothing, check),
                        std::move(selectors));
}

// Replaces only how the command is measured. The accepted values of the length parameter stay as
// function_row set them.
command_row with_length(command_row r, length_rule length) {
  r.length = length;
  return r;
}

// GS ( x pL pH fn ... where pL pH count the bytes after the function byte.
measurement measure_after_function_byte(std::span<const uint8_t> available, const printer_setup &setup) {
  (void)setup;
  // Both length bytes, at 3 and 4, must have arrived before they are read. The 6 covers the three
  // prefix bytes, pL pH and the function byte, so a count of 12 gives 18 bytes where field16_at(3)
  // would give 17.
  if (available.size() < 5) return measurement::more();
  return measurement::done(6 + (available[3] | (size_t{available[4]} << 8)));
}

// A graphics function in both frames: GS ( L pL pH m fn ... and GS 8 L p1 p2 p3 p4 m fn ...
// Parameter positions are given from m.
void graphics_rows(std::vector<command_row> &rows, uint8_t fn, value_ranges length, std::vector<parameter> parameters,
                   handler_function handle, check_function check = nullptr) {
  // Pushes two rows for each function, so both frames share one handler and one check function.
  // These have to find m themselves, as it sits at 5 in one frame and at 7 in the other.
  for (int frame = 0; frame < 2; ++frame) {
    // Three prefix bytes plus a length field of two or four bytes.
    const size_t base = frame == 0 ? 5 : 7;
    std::vector<parameter> placed;
    placed.push_back(frame == 0 ? word_at(3, length, "length") : quad_at(3, length, "length"));
    // Copied on purpose: shifting the caller's entries in place would add the first frame's 5 to
    // the second frame's 7. A position of 2 has to become 7 in GS ( L and 9 in GS 8 L.
    for (parameter p : parameters) {
      p.at += base;
      placed.push_back(p);
    }
    // In the GS 8 L frame a count above longest_command is malformed, and only the seven header
    // bytes are skipped instead of waiting for data that would not fit.
    command_row r = row(frame == 0 ? "GS ( L" : "GS 8 L", {GS, static_cast<uint8_t>(frame == 0 ? 0x28 : 0x38), 0x4C},
                        frame == 0 ? field16_at(3) : field32_at(3, longest_command), std::move(placed), handle,
                        needs_nothing, check);
    // m has to be 0x30 and fn follows it directly, at 6 or 8. Any other pair falls through to the
    // general GS ( or GS 8 L row near the end of the table.
    r.selectors = {is(base, 0x30), is(base + 1, fn)};
    rows.push_back(std::move(r));
  }
}

// Many one-byte settings take either the number or its ASCII digit, so 1 and 49 ('1') both pass.
// The list also serves underline, rotation and the test print's paper.
const value_ranges alignment{{0, 2}, {48, 50}};
const value_ranges scale_modes{{0, 3}, {48, 51}};
// Printable ASCII, from the space to the tilde.
const value_ranges key_code{{32, 126}};
const value_ranges one_or_two{{1, 2}};
// Both halves of the byte run from 0 to 7, which makes eight separate ranges: 0x17 passes, while
// 0x08 and 0x80 are refused.
const value_ranges character_size{{0x00, 0x07}, {0x10, 0x17}, {0x20, 0x27}, {0x30, 0x37},
                                  {0x40, 0x47}, {0x50, 0x57}, {0x60, 0x67}, {0x70, 0x77}};

// Order matters only between rows with the same prefix length and the same first two bytes. The
// matcher tries longer prefixes first and keeps table order among equals, and the first row whose
// selectors hold wins. A row without selectors must therefore follow the selective rows that share
// its prefix.
std::vector<command_row> build_table() {
  std::vector<command_row> t;

  // ---- Single control bytes
  t.push_back(row("LF", {0x0A}, fixed_length(1), {}, on_line_feed));
  t.push_back(row("CR", {0x0D}, fixed_length(1), {}, on_carriage_return));
  t.push_back(row("HT", {0x09}, fixed_length(1), {}, on_tab));
  t.push_back(row("FF", {0x0C}, fixed_length(1), {}, on_form_feed));
  // On a model without page mode the byte is still recognised, then refused as invalid and skipped
  // alone.
  t.push_back(row("CAN", {0x18}, fixed_length(1), {}, on_cancel_page, needs_page_mode));

  // ---- DLE: real-time commands
  t.push_back(with_selectors(row("DLE EOT", {DLE, 0x04}, fixed_length(3), {}, on_real_time_status),
                             {among(2, {{1, 4}, {7, 7}})}));
  t.push_back(row("DLE ENQ", {DLE, 0x05}, fixed_length(3), {byte_at(2, one_or_two, "request")}, on_real_time_request));
  // The byte at 2 picks both the handler and the length of DLE DC4: 5 bytes for 1 and 2, 4 for 7,
  // 10 for 8. A value no row takes, such as 3, is skipped as three bytes, up to and including the
  // function byte.
  t.push_back(with_selectors(
      row("DLE DC4", {DLE, 0x14}, fixed_length(5), {byte_at(4, {{1, 8}}, "pulse time")}, on_drawer_kick), {is(2, 1)}));
  t.push_back(with_selectors(row("DLE DC4", {DLE, 0x14}, fixed_length(5),
                                 {byte_at(3, {{1, 1}}, "a"), byte_at(4, {{8, 8}}, "b")}, on_power_off),
                             {is(2, 2)}));
  t.push_back(with_selectors(
      row("DLE DC4", {DLE, 0x14}, fixed_length(4), {byte_at(3, {{1, 1}, {5, 5}}, "status kind")}, on_status_now),
      {is(2, 7)}));
  // No ranges are listed here; check_clear_buffers gets the ten bytes as a whole.
  t.push_back(with_selectors(
      row("DLE DC4", {DLE, 0x14}, fixed_length(10), {}, on_clear_buffers, needs_nothing, check_clear_buffers),
      {is(2, 8)}));

  // ---- ESC
  t.push_back(row("ESC FF", {ESC, 0x0C}, fixed_length(2), {}, on_print_page, needs_page_mode));
  // A row with an empty parameter list refuses no byte value, so whatever limits apply are up to
  // the handler.
  t.push_back(row("ESC SP", {ESC, 0x20}, fixed_length(3), {}, on_character_spacing));
  t.push_back(row("ESC !", {ESC, 0x21}, fixed_length(3), {}, on_print_modes));
  // The prefix is the entire command, so every byte has to match. ESC # A agrees on two bytes only
  // and is skipped as three, the printable A included.
  t.push_back(row("ESC #", {ESC, 0x23, 0x2A, 0x0A, 0x00}, fixed_length(5), {}, on_alternative_version));
  t.push_back(row("ESC $", {ESC, 0x24}, fixed_length(4), {}, on_horizontal_position));
  t.push_back(row("ESC %", {ESC, 0x25}, fixed_length(3), {}, on_user_defined_set));
  // Parameters are tested only after measure_user_characters has given a length and that many
  // bytes are there. The two codes are ranged one by one here, so a last code below the first
  // passes these ranges and reaches check_user_characters.
  t.push_back(row("ESC &", {ESC, 0x26}, measured_by(measure_user_characters),
                  {byte_at(2, {{3, 3}}, "vertical bytes"), byte_at(3, key_code, "first code"),
                   byte_at(4, key_code, "last code")},
                  on_define_characters, needs_nothing, check_user_characters));
  {
    // Built by hand because function_row writes a GS prefix. A length of 5 makes 10 bytes: the
    // selectors sit at 5 and 6 and the count at 7. Other ESC ( A functions fall through to the ESC
    // ( row below.
    command_row beeper = row("ESC ( A", {ESC, 0x28, 0x41}, field16_at(3),
                             {word_at(3, {{5, 5}}, "length"), byte_at(7, {{0, 63}}, "count")}, on_beeper);
    beeper.selectors = {is(5, 0x61), is(6, 0x64)};
    t.push_back(std::move(beeper));
  }
  t.push_back(row("ESC *", {ESC, 0x2A}, measured_by(measure_column_image), {word_at(3, {{1, 2047}}, "columns")},
                  on_column_image));
  t.push_back(row("ESC -", {ESC, 0x2D}, fixed_length(3), {byte_at(2, alignment, "underline")}, on_underline));
  t.push_back(row("ESC 2", {ESC, 0x32}, fixed_length(2), {}, on_default_line_spacing));
  t.push_back(row("ESC 3", {ESC, 0x33}, fixed_length(3), {}, on_line_spacing));
  t.push_back(row("ESC <", {ESC, 0x3C}, fixed_length(2), {}, on_return_home));
  t.push_back(row("ESC =", {ESC, 0x3D}, fixed_length(3), {byte_at(2, {{1, 3}}, "device")}, on_peripheral));
  t.push_back(row("ESC ?", {ESC, 0x3F}, fixed_length(3), {byte_at(2, key_code, "character code")}, on_cancel_character));
  t.push_back(row("ESC @", {ESC, 0x40}, fixed_length(2), {}, on_initialize));
  t.push_back(row("ESC B", {ESC, 0x42}, fixed_length(4), {byte_at(2, {{1, 9}}, "count"), byte_at(3, {{1, 9}}, "duration")},
                  on_buzzer));
  // Two prefix bytes, up to 32 positions and the closing 00 make 35. ESC D 08 10 00 measures 5
  // bytes. If 35 bytes arrive without a 00, only ESC D is skipped and the rest is read afresh.
  t.push_back(row("ESC D", {ESC, 0x44}, until_nul(2, 35), {}, on_tab_positions, needs_nothing, check_tab_positions));
  t.push_back(row("ESC E", {ESC, 0x45}, fixed_length(3), {}, on_emphasized));
  t.push_back(row("ESC G", {ESC, 0x47}, fixed_length(3), {}, on_double_strike));
  t.push_back(row("ESC J", {ESC, 0x4A}, fixed_length(3), {}, on_feed_dots));
  t.push_back(row("ESC L", {ESC, 0x4C}, fixed_length(2), {}, on_page_mode, needs_page_mode));
  // Font 2 lies in the gap between the ranges, so it is refused and its three bytes are skipped.
  t.push_back(row("ESC M", {ESC, 0x4D}, fixed_length(3), {byte_at(2, {{0, 1}, {3, 10}, {48, 49}}, "font")}, on_font));
  t.push_back(row("ESC R", {ESC, 0x52}, fixed_length(3), {byte_at(2, {{0, 15}}, "international set")}, on_international));
  // Unlike ESC L this does not ask for page mode, so models without it accept the command too.
  t.push_back(row("ESC S", {ESC, 0x53}, fixed_length(2), {}, on_standard_mode));
  t.push_back(row("ESC T", {ESC, 0x54}, fixed_length(3), {byte_at(2, {{0, 3}, {48, 51}}, "direction")},
                  on_print_direction, needs_page_mode));
  // With no ranges given, any parameter byte is taken.
  t.push_back(setting("ESC U", {ESC, 0x55}, "unidirectional printing"));
  t.push_back(row("ESC V", {ESC, 0x56}, fixed_length(3), {byte_at(2, alignment, "rotation")}, on_rotation));
  t.push_back(row("ESC W", {ESC, 0x57}, measured_by(measure_print_area), {}, on_print_area, needs_page_mode,
                  check_print_area));
  t.push_back(row("ESC \\", {ESC, 0x5C}, fixed_length(4), {}, on_horizontal_move));
  t.push_back(row("ESC a", {ESC, 0x61}, fixed_length(3), {byte_at(2, alignment, "alignment")}, on_align));
  // ESC c 5 below has a longer prefix and is tried first although it stands later. When the third
  // byte is 0x33 or 0x34 that row fails and this one applies.
  t.push_back(with_selectors(row("ESC c", {ESC, 0x63}, fixed_length(4), {}, on_paper_sensors), {among(2, {{0x33, 0x34}})}));
  t.push_back(setting("ESC c 5", {ESC, 0x63, 0x35}, "panel buttons locked"));
  t.push_back(row("ESC d", {ESC, 0x64}, fixed_length(3), {}, on_feed_lines));
  t.push_back(row("ESC i", {ESC, 0x69}, fixed_length(2), {}, on_cut_one_point));
  t.push_back(row("ESC m", {ESC, 0x6D}, fixed_length(2), {}, on_cut_three_points));
  t.push_back(row("ESC p", {ESC, 0x70}, fixed_length(5), {byte_at(2, {{0, 1}, {48, 49}}, "pin")}, on_pulse));
  t.push_back(row("ESC r", {ESC, 0x72}, fixed_length(3), {byte_at(2, {{0, 1}, {48, 49}}, "colour")}, on_print_colour));
  t.push_back(row("ESC t", {ESC, 0x74}, fixed_length(3), {}, on_code_table));
  t.push_back(row("ESC v", {ESC, 0x76}, fixed_length(2), {}, on_paper_sensor_status));
  t.push_back(row("ESC {", {ESC, 0x7B}, fixed_length(3), {}, on_upside_down));
  // Tried after ESC ( A because its prefix is shorter. It has no selectors and no handler, so any
  // other ESC ( function is reported as unknown and skipped as 5 + pL pH bytes.
  t.push_back(row("ESC (", {ESC, 0x28}, field16_at(3), {}, nullptr));

  // ---- FS
  t.push_back(row("FS !", {FS, 0x21}, fixed_length(3), {}, on_double_byte_modes));
  t.push_back(row("FS &", {FS, 0x26}, fixed_length(2), {}, on_double_byte_on));
  t.push_back(row("FS -", {FS, 0x2D}, fixed_length(3), {byte_at(2, alignment, "underline")}, on_double_byte_underline));
  t.push_back(row("FS .", {FS, 0x2E}, fixed_length(2), {}, on_double_byte_off));
  // The 4 is the two prefix bytes and the two-byte character code; the pattern follows with a
  // fixed size, so no length field is needed.
  t.push_back(row("FS 2", {FS, 0x32}, fixed_length(4 + user_double_byte_bytes), {}, on_define_double_byte,
                  needs_nothing, check_user_double_byte_code));
  t.push_back(row("FS ?", {FS, 0x3F}, fixed_length(4), {}, on_cancel_double_byte, needs_nothing,
                  check_user_double_byte_code));
  t.push_back(row("FS C", {FS, 0x43}, fixed_length(3), {byte_at(2, {{0, 2}, {48, 50}}, "code system")},
                  on_double_byte_code_system));
  t.push_back(row("FS S", {FS, 0x53}, fixed_length(4), {}, on_double_byte_spacing));
  t.push_back(row("FS W", {FS, 0x57}, fixed_length(3), {}, on_double_byte_quadruple));
  // A length of 2 covers the function byte at 5 and the font at 6, seven bytes in all.
  t.push_back(with_selectors(row("FS ( A", {FS, 0x28, 0x41}, field16_at(3),
                                 {word_at(3, {{2, 2}}, "length"), byte_at(6, {{0, 1}, {48, 49}}, "font")},
                                 on_double_byte_font),
                             {is(5, 0x30)}));
  // The count at 8 and 9 comes after the function byte, a and the four address bytes, and the data
  // follows it: a count of 3 makes 13 bytes. A count of 0 is measured as 10 bytes and then
  // refused.
  t.push_back(with_selectors(row("FS g 1", {FS, 0x67}, field16_at(8),
                                 {byte_at(3, {{0, 0}}, "a"), word_at(8, {{1, 1024}}, "count")}, on_write_user_nv,
                                 needs_nothing, check_write_user_nv),
                             {is(2, 0x31)}));
  // The same ten-byte header as FS g 1 but with no data after it, hence the fixed length. Address
  // and count are ranged separately, so address 1000 with count 80 passes here; check_read_user_nv
  // sees both together.
  t.push_back(with_selectors(row("FS g 2", {FS, 0x67}, fixed_length(10),
                                 {byte_at(3, {{0, 0}}, "a"), quad_at(4, {{0, 1023}}, "address"),
                                  word_at(8, {{1, 80}}, "count")},
                                 on_read_user_nv, needs_nothing, check_read_user_nv),
                             {is(2, 0x32)}));
  t.push_back(row("FS p", {FS, 0x70}, fixed_length(4), {byte_at(2, {{1, 255}}, "image"), byte_at(3, scale_modes, "mode")},
                  on_print_nv_bit_image));
  t.push_back(row("FS q", {FS, 0x71}, measured_by(measure_nv_bit_images), {byte_at(2, {{1, 255}}, "image count")},
                  on_define_nv_bit_images, needs_nothing, check_nv_bit_images));
  // Takes every FS ( function other than the one above, and skips it by its length field.
  t.push_back(row("FS (", {FS, 0x28}, field16_at(3), {}, nullptr));

  // ---- GS
  t.push_back(row("GS FF", {GS, 0x0C}, fixed_length(2), {}, on_next_label));
  t.push_back(row("GS !", {GS, 0x21}, fixed_length(3), {byte_at(2, character_size, "size")}, on_character_size));
  t.push_back(row("GS $", {GS, 0x24}, fixed_length(4), {}, on_vertical_position, needs_page_mode));
  t.push_back(row("GS *", {GS, 0x2A}, measured_by(measure_downloaded_bit_image),
                  {byte_at(2, {{1, 255}}, "width"), byte_at(3, {{1, 255}}, "height")}, on_define_downloaded_bit_image));
  t.push_back(row("GS /", {GS, 0x2F}, fixed_length(3), {byte_at(2, scale_modes, "mode")}, on_print_downloaded_bit_image));
  t.push_back(row("GS :", {GS, 0x3A}, fixed_length(2), {}, on_macro));
  t.push_back(row("GS B", {GS, 0x42}, fixed_length(3), {}, on_reverse));
  t.push_back(row("GS E", {GS, 0x45}, fixed_length(3), {}, on_print_speed));
  // Borrows the scale mode ranges because the HRI position has the same accepted values, 0 to 3 or
  // '0' to '3'.
  t.push_back(row("GS H", {GS, 0x48}, fixed_length(3), {byte_at(2, scale_modes, "HRI position")}, on_hri_position));
  t.push_back(row("GS f", {GS, 0x66}, fixed_length(3), {byte_at(2, {{0, 4}, {48, 52}, {97, 98}}, "HRI font")},
                  on_hri_font));
  t.push_back(row("GS I", {GS, 0x49}, fixed_length(3), {byte_at(2, {{1, 3}, {49, 51}, {65, 65}}, "information")},
                  on_printer_id));
  t.push_back(row("GS L", {GS, 0x4C}, fixed_length(4), {}, on_left_margin));
  t.push_back(row("GS P", {GS, 0x50}, fixed_length(4), {}, on_motion_units));
  t.push_back(row("GS T", {GS, 0x54}, fixed_length(3), {byte_at(2, {{0, 1}, {48, 49}}, "mode")}, on_line_start));
  // The byte at 2 decides whether a fourth byte belongs to the command. It has to be a selector,
  // since as a parameter it would let the three-byte row claim GS V 65 and refuse it, leaving the
  // feed amount to be read as a new command.
  t.push_back(with_selectors(row("GS V", {GS, 0x56}, fixed_length(3), {}, on_cut), {among(2, {{0, 1}, {48, 49}})}));
  t.push_back(with_selectors(row("GS V", {GS, 0x56}, fixed_length(4), {}, on_cut_after_feed), {among(2, {{65, 66}})}));
  t.push_back(row("GS W", {GS, 0x57}, fixed_length(4), {}, on_print_area_width));
  t.push_back(row("GS \\", {GS, 0x5C}, fixed_length(4), {}, on_vertical_move, needs_page_mode));
  // The byte at 3 has no range, so any value passes; only the repeat count and the mode are
  // limited.
  t.push_back(row("GS ^", {GS, 0x5E}, fixed_length(5), {byte_at(2, {{1, 255}}, "repeat"), byte_at(4, {{0, 1}}, "mode")},
                  on_run_macro));
  t.push_back(row("GS a", {GS, 0x61}, fixed_length(3), {}, on_asb_enable));
  t.push_back(row("GS h", {GS, 0x68}, fixed_length(3), {byte_at(2, {{1, 255}}, "bar height")}, on_bar_height));
  // Types 0 to 6 end at a 00. The limit of 259 leaves 256 bytes after the header, the 00 among
  // them, so at most 255 bytes of data.
  t.push_back(with_selectors(row("GS k", {GS, 0x6B}, until_nul(3, 3 + 256), {}, on_bar_code, needs_nothing, check_bar_code),
                             {among(2, {{0, 6}})}));
  // Types 65 to 73 give their count at 3 instead, so the data may contain 00. A count of 5 makes 4
  // + 5 = 9 bytes.
  t.push_back(with_selectors(row("GS k", {GS, 0x6B}, counted_at(3), {}, on_bar_code, needs_nothing, check_bar_code),
                             {among(2, {{65, 73}})}));
  t.push_back(row("GS r", {GS, 0x72}, fixed_length(3), {byte_at(2, {{1, 2}, {49, 50}}, "status kind")}, on_transmit_status));
  // The width counts bytes of eight dots, so 128 allows 1024 dots. The height range shuts out only
  // 0, as 65535 is the most two bytes can hold.
  t.push_back(row("GS v 0", {GS, 0x76, 0x30}, measured_by(measure_raster),
                  {byte_at(3, {{0, 3}, {32, 32}, {48, 51}}, "mode"), word_at(4, {{1, 128}}, "width bytes"),
                   word_at(6, {{1, 65535}}, "height")},
                  on_raster_image, needs_nothing, check_raster));
  t.push_back(row("GS w", {GS, 0x77}, fixed_length(3), {byte_at(2, {{1, 6}}, "module width")}, on_bar_width));

  // GS ( A, D, H, K, Q
  t.push_back(function_row("GS ( A", 0x41, {}, {{2, 2}},
                           {byte_at(5, alignment, "paper"), byte_at(6, {{1, 3}, {49, 51}}, "pattern")}, on_test_print));
  t.push_back(function_row("GS ( D", 0x44, {is(5, 0x14)}, {{3, 3}, {5, 5}}, {}, on_real_time_enable,
                           check_real_time_enable));
  // The fixed letters after the function byte act as a guard: with anything else there the command
  // is refused and setup does not begin.
  t.push_back(function_row("GS ( E", 0x45, {is(5, 1)}, {{3, 3}},
                           {byte_at(6, {{'I', 'I'}}, "d1"), byte_at(7, {{'N', 'N'}}, "d2")}, on_user_setup_begin));
  t.push_back(function_row("GS ( E", 0x45, {is(5, 2)}, {{4, 4}},
                           {byte_at(6, {{'O', 'O'}}, "d1"), byte_at(7, {{'U', 'U'}}, "d2"), byte_at(8, {{'T', 'T'}}, "d3")},
                           on_user_setup_end));
  // Functions 3 and 5 share one row. Length 4 is the function byte and three more; what those must
  // hold is left to check_user_setup_write.
  t.push_back(function_row("GS ( E", 0x45, {among(5, {{3, 3}, {5, 5}})}, {{4, 65535}}, {}, on_user_setup_write,
                           check_user_setup_write));
  t.push_back(function_row("GS ( E", 0x45, {is(5, 4)}, {{2, 2}}, {byte_at(6, {{1, 8}}, "switch")}, on_memory_switch_read));
  t.push_back(function_row("GS ( E", 0x45, {is(5, 6)}, {{2, 2}}, {}, on_customized_value_read));
  t.push_back(function_row("GS ( H", 0x48, {is(5, 0x30)}, {{6, 6}},
                           {byte_at(6, {{48, 48}}, "m"), byte_at(7, key_code, "ID byte 1"), byte_at(8, key_code, "ID byte 2"),
                            byte_at(9, key_code, "ID byte 3"), byte_at(10, key_code, "ID byte 4")},
                           on_process_id));
  t.push_back(function_row("GS ( K", 0x4B, {is(5, 0x30)}, {{2, 2}}, {byte_at(6, {{0, 4}, {48, 52}}, "mode")},
                           on_print_control_mode));
  t.push_back(function_row("GS ( K", 0x4B, {is(5, 0x31)}, {{2, 2}}, {}, on_print_density));
  t.push_back(function_row("GS ( K", 0x4B, {is(5, 0x61)}, {{2, 2}}, {byte_at(6, {{0, 4}, {48, 52}, {128, 128}}, "n")},
                           on_head_energizing));
  // Lines and rectangles: pL pH count the 12 (14) parameter bytes after the function byte, not the
  // bytes after pH; the printer family takes these two functions that way.
  t.push_back(with_length(function_row("GS ( Q", 0x51, {is(5, 0x30)}, {{12, 12}}, {}, on_draw_line),
                          measured_by(measure_after_function_byte)));
  // Fourteen parameter bytes at 6 to 19 make 20 bytes. Measured as an ordinary GS ( function it
  // would end at 19, and the last parameter byte would be read as the start of the next command.
  t.push_back(with_length(function_row("GS ( Q", 0x51, {is(5, 0x31)}, {{14, 14}}, {}, on_draw_rectangle),
                          measured_by(measure_after_function_byte)));

  // GS ( k: PDF417 (cn 30) and QR code (cn 31)
  auto symbol = [&t](uint8_t cn, uint8_t fn, value_ranges length, std::vector<parameter> parameters, handler_function h,
                     check_function check = nullptr) {
    // cn and fn sit at 5 and 6 and are counted in the length, so a length of 3 leaves one
    // parameter byte, at 7, and the whole command is 8 bytes.
    t.push_back(function_row("GS ( k", 0x6B, {is(5, cn), is(6, fn)}, std::move(length), std::move(parameters), h, check));
  };
  symbol(0x30, 0x41, {{3, 3}}, {byte_at(7, {{0, 30}}, "columns")}, on_pdf417_columns);
  // 0 means automatic; 1 and 2 are refused because an explicit row count starts at 3.
  symbol(0x30, 0x42, {{3, 3}}, {byte_at(7, {{0, 0}, {3, 90}}, "rows")}, on_pdf417_rows);
  symbol(0x30, 0x43, {{3, 3}}, {byte_at(7, {{2, 8}}, "module width")}, on_pdf417_module_width);
  symbol(0x30, 0x44, {{3, 3}}, {byte_at(7, {{2, 8}}, "row height")}, on_pdf417_row_height);
  // The ranges can fix the mode only. Which values the next byte may take depends on that mode, 48
  // to 56 for a level and 1 to 40 for a ratio, so the pair needs a check function.
  symbol(0x30, 0x45, {{4, 4}}, {byte_at(7, {{48, 49}}, "error correction mode")}, on_pdf417_error_correction,
         check_pdf417_error_correction);
  symbol(0x30, 0x46, {{3, 3}}, {byte_at(7, {{0, 1}}, "options")}, on_pdf417_options);
  // The least length of 4 is cn, fn, m and one byte of data, so an empty store is refused. The
  // largest leaves 65532 data bytes.
  symbol(0x30, 0x50, {{4, 65535}}, {byte_at(7, {{48, 48}}, "m")}, on_pdf417_store);
  symbol(0x30, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_pdf417_print);
  symbol(0x30, 0x52, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_pdf417_size);
  symbol(0x31, 0x41, {{4, 4}}, {byte_at(7, {{49, 50}}, "model"), byte_at(8, {{0, 0}}, "n2")}, on_qr_model);
  symbol(0x31, 0x43, {{3, 3}}, {byte_at(7, {{1, 16}}, "module size")}, on_qr_module_size);
  symbol(0x31, 0x45, {{3, 3}}, {byte_at(7, {{48, 51}}, "error correction")}, on_qr_error_correction);
  // Here the least length is 3, so a store with no data at all is accepted, unlike the PDF417 one.
  symbol(0x31, 0x50, {{3, 65535}}, {byte_at(7, {{48, 48}}, "m")}, on_qr_store);
  symbol(0x31, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_qr_print);
  symbol(0x31, 0x52, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_qr_size);
  // MaxiCode (cn 32), GS1 DataBar (33), Composite (34), Aztec (35)
  symbol(0x32, 0x41, {{3, 3}}, {byte_at(7, {{50, 54}}, "mode")}, on_maxicode_mode);
  symbol(0x32, 0x50, {{4, 65535}}, {byte_at(7, {{48, 48}}, "m")}, on_maxicode_store);
  symbol(0x32, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_maxicode_print);
  // This handler also serves the DataBar and Aztec rows for fn 0x52, which differ from this one
  // only in the byte at 5.
  symbol(0x32, 0x52, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_symbol_size);
  symbol(0x33, 0x43, {{3, 3}}, {byte_at(7, {{2, 8}}, "module width")}, on_databar_module_width);
  // A two-byte value, low byte first: 6A 00 is 106, the least width accepted. 0 stands for
  // automatic, and 1 to 105 are refused.
  symbol(0x33, 0x47, {{4, 4}}, {word_at(7, {{0, 0}, {106, 3072}}, "maximum width")}, on_databar_max_width);
  // The type byte raises the least length to 5. Types 74 and 75 fall in the gap and are refused.
  symbol(0x33, 0x50, {{5, 65535}}, {byte_at(7, {{48, 48}}, "m"), byte_at(8, {{72, 73}, {76, 76}}, "type")},
         on_databar_store);
  symbol(0x33, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_databar_print);
  symbol(0x33, 0x52, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_symbol_size);
  symbol(0x34, 0x43, {{3, 3}}, {byte_at(7, {{2, 8}}, "module width")}, on_composite_module_width);
  symbol(0x34, 0x47, {{4, 4}}, {word_at(7, {{0, 0}, {106, 3072}}, "maximum width")}, on_composite_max_width);
  symbol(0x34, 0x48, {{3, 3}}, {byte_at(7, {{0, 1}, {48, 49}, {97, 98}}, "HRI font")}, on_composite_hri_font);
  // Five bytes, cn to the type, come before the data, so 6 asks for at least one data byte. The
  // type range is the same for both components; check_composite_store then gets the whole command.
  symbol(0x34, 0x50, {{6, 65535}},
         {byte_at(7, {{48, 48}}, "m"), byte_at(8, {{48, 49}}, "component"), byte_at(9, {{65, 77}}, "type")},
         on_composite_store, check_composite_store);
  symbol(0x34, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_composite_print);
  // Mode and layers are ranged independently here, and check_aztec_mode can judge them as a pair.
  symbol(0x35, 0x42, {{4, 4}}, {byte_at(7, {{0, 1}, {48, 49}}, "mode"), byte_at(8, {{0, 32}}, "layers")},
         on_aztec_mode, check_aztec_mode);
  symbol(0x35, 0x43, {{3, 3}}, {byte_at(7, {{2, 16}}, "module size")}, on_aztec_module_size);
  symbol(0x35, 0x45, {{3, 3}}, {byte_at(7, {{5, 95}}, "error correction")}, on_aztec_error_correction);
  symbol(0x35, 0x50, {{4, 65535}}, {byte_at(7, {{48, 48}}, "m")}, on_aztec_store);
  symbol(0x35, 0x51, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_aztec_print);
  symbol(0x35, 0x52, {{3, 3}}, {byte_at(7, {{48, 48}}, "m")}, on_symbol_size);

  // GS ( L / GS 8 L: graphics
  graphics_rows(t, 0x30, {{2, 2}}, {}, on_nv_capacity);
  // Positions are counted from m, so 2 is the first byte after fn. A length of 4 gives 9 bytes in
  // the GS ( L frame and 11 in GS 8 L.
  graphics_rows(t, 0x31, {{4, 4}}, {byte_at(2, {{50, 51}}, "x density"), byte_at(3, {{50, 51}}, "y density")},
                on_reference_density);
  graphics_rows(t, 0x32, {{2, 2}}, {}, on_print_buffered);
  graphics_rows(t, 0x33, {{2, 2}}, {}, on_nv_remaining);
  graphics_rows(t, 0x34, {{2, 2}}, {}, on_downloaded_remaining);
  // The two letters have to match exactly; otherwise the command is refused and skipped whole.
  graphics_rows(t, 0x40, {{4, 4}}, {byte_at(2, {{'K', 'K'}}, "d1"), byte_at(3, {{'C', 'C'}}, "d2")}, on_nv_list);
  graphics_rows(t, 0x41, {{5, 5}},
                {byte_at(2, {{'C', 'C'}}, "d1"), byte_at(3, {{'L', 'L'}}, "d2"), byte_at(4, {{'R', 'R'}}, "d3")},
                on_nv_delete_all);
  graphics_rows(t, 0x42, {{4, 4}}, {byte_at(2, key_code, "kc1"), byte_at(3, key_code, "kc2")}, on_nv_delete);
  // The length counts m and fn, so 12 leaves at least ten bytes after them. No parameters are
  // listed: check_keyed_graphic gets the command in either frame. Function 0x44 below uses the
  // same handler and check.
  graphics_rows(t, 0x43, {{12, longest_command}}, {}, on_define_nv, check_keyed_graphic);
  graphics_rows(t, 0x44, {{12, longest_command}}, {}, on_define_nv, check_keyed_graphic);
  graphics_rows(t, 0x45, {{6, 6}},
                {byte_at(2, key_code, "kc1"), byte_at(3, key_code, "kc2"), byte_at(4, one_or_two, "horizontal scale"),
                 byte_at(5, one_or_two, "vertical scale")},
                on_print_nv);
  graphics_rows(t, 0x50, {{4, 4}}, {byte_at(2, {{'K', 'K'}}, "d1"), byte_at(3, {{'C', 'C'}}, "d2")}, on_downloaded_list);
  graphics_rows(t, 0x51, {{5, 5}},
                {byte_at(2, {{'C', 'C'}}, "d1"), byte_at(3, {{'L', 'L'}}, "d2"), byte_at(4, {{'R', 'R'}}, "d3")},
                on_downloaded_delete_all);
  graphics_rows(t, 0x52, {{4, 4}}, {byte_at(2, key_code, "kc1"), byte_at(3, key_code, "kc2")}, on_downloaded_delete);
  graphics_rows(t, 0x53, {{12, longest_command}}, {}, on_define_downloaded, check_keyed_graphic);
  graphics_rows(t, 0x54, {{12, longest_command}}, {}, on_define_downloaded, check_keyed_graphic);
  graphics_rows(t, 0x55, {{6, 6}},
                {byte_at(2, key_code, "kc1"), byte_at(3, key_code, "kc2"), byte_at(4, one_or_two, "horizontal scale"),
                 byte_at(5, one_or_two, "vertical scale")},
                on_print_downloaded);
  // The least length is one below that of the keyed graphics, leaving nine bytes after fn.
  graphics_rows(t, 0x70, {{11, longest_command}}, {}, on_define_buffered, check_buffered_graphic);
  graphics_rows(t, 0x71, {{11, longest_command}}, {}, on_define_buffered, check_buffered_graphic);

  // Unknown functions of the families with a length field are skipped by it.
  t.push_back(row("GS (", {GS, 0x28}, field16_at(3), {}, nullptr));
  // Has to stay after the graphics_rows calls. It shares their three-byte prefix and has no
  // selectors, so placed earlier it would win against every GS 8 L function and report it as
  // unknown.
  t.push_back(row("GS 8 L", {GS, 0x38, 0x4C}, field32_at(3, longest_command), {}, nullptr));

  // ---- Other printer families' commands that encoders send by mistake
  t.push_back(foreign("BEL", {0x07}, 1, "the buzzer of other printer families"));
  t.push_back(foreign("SO", {0x0E}, 1, "double width for the line (other printer families)"));
  t.push_back(foreign("SI", {0x0F}, 1, "condensed printing on (other printer families)"));
  t.push_back(foreign("DC2", {0x12}, 1, "condensed printing off (other printer families)"));
  // Applies only where 0x14 begins a command. In DLE DC4 the same byte is the second of the prefix
  // and is consumed with it.
  t.push_back(foreign("DC4", {0x14}, 1, "double width off (other printer families)"));
  t.push_back(foreign("ESC SI", {ESC, 0x0F}, 2, "condensed printing on (other printer families)"));
  t.push_back(foreign("ESC 4", {ESC, 0x34}, 2, "italic on (other printer families)"));
  t.push_back(foreign("ESC 5", {ESC, 0x35}, 2, "italic off (other printer families)"));

  // ---- RS: USB control
  t.push_back(row("RS RS RS", {RS, RS, RS}, fixed_length(3), {}, on_usb_reset, needs_usb_control));
  // The prefix is the complete command. After RS alone, or RS EOT, the matcher asks for more
  // bytes, since the rest may still arrive.
  t.push_back(row("RS EOT DLE", {RS, 0x04, DLE}, fixed_length(3), {}, on_usb_status, needs_usb_control));
  return t;
}

}  // namespace

const std::vector<command_row> &command_table() {
  // Built once, on the first call. The matcher's index keeps pointers to these rows for the rest
  // of the run, so the vector must not change or move afterwards.
  static const std::vector<command_row> table = build_table();
  return table;
}

// Kept out of command_table, so match_command does not find it; a caller has to compare the text
// itself. The prefix is the whole request and the length equals it, leaving no parameter bytes.
const command_row &label_version_request() {
  static const command_row label = row("ZZZGETVERSION", bytes(label_version_text.begin(), label_version_text.end()),
                                       fixed_length(label_version_text.size()), {}, on_label_version);
  return label;
}

}  // namespace zolt::vprinter
