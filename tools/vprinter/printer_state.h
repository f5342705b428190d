// The virtual printer's configuration, its working state (modes and settings the commands change)
// and its memory (the graphics stores and the user NV memory, which outlive a connection).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/code_tables.h"
#include "vprinter/events.h"

struct zolt_model_info;

namespace zolt::vprinter {

// The conditions the printer reports; set from the command line, changed by the drawer pulse.
struct conditions {
  bool offline = false;
  bool cover_open = false;
  bool paper_near_end = false;
  bool paper_end = false;
  bool drawer_open = false;

  bool operator==(const conditions &) const = default;
};

// What the printer is: chosen once, before the first stream.
struct printer_setup {
  const zolt_model_info *model = nullptr;  // the library's catalogue row
  uint32_t model_id = 0;
  std::string model_name;
  int paper_width = 576;           // dots per line
  bool page_mode_supported = true;
  bool usb_control = false;
  bool long_print_area = false;    // ESC W carries a leading 00 (model 0x1102)
  bool raster_compression = false; // GS v 0 takes PackBits rows (mode 0x20)
  float vertical_unit_mm = 0.125f;
  std::string firmware = "1.0.0";  // answered to the version requests
  // What the double-byte mode reads: GB18030, the set of the catalogue's models, unless a test or
  // a caller sets another (Big5, Shift_JIS, KS X 1001).
  const common::code_table *double_byte_set = &common::default_double_byte_set();
  // Whether the renderer's fonts draw a character; when given, text the fonts cannot draw says so
  // in its listing line (it is drawn as a box).
  std::function<bool(char32_t)> has_glyph;
  // How wide the renderer draws a bar code or PDF417 symbol, in dots (-1: it cannot draw it); when
  // given, a symbol wider than the print area is reported.
  std::function<int(const element &)> symbol_width;
  conditions status;
  bool silent = false;             // answer nothing
};

// Builds the setup of a catalogue model (by name, or by id as "0x1001"); false when unknown.
bool setup_for_model(const std::string &name_or_id, printer_setup &setup);

// How double-byte characters look where their own commands (FS !, FS -, FS S, FS W, FS ( A) set
// it; GS ! sets their size too, and the style's other settings apply to them as well.
struct double_byte_style {
  int font = 0;  // FS ( A: 0 font A (24 x 24), 1 font B (20 x 20)
  int width = 1;
  int height = 1;
  int underline = 0;  // dots
  int left_spacing = 0;   // FS S: motion units before and after each character (times the width)
  int right_spacing = 0;
};

struct text_style {
  int font = 0;  // ESC M: 0 font A, 1 font B, 3 to 10 further fonts
  bool emphasized = false;
  bool double_strike = false;
  int underline = 0;  // dots: 0, 1 or 2
  bool reverse = false;
  bool upside_down = false;
  int rotation = 0;  // ESC V: 0 none, 1 90 degrees, 2 90 degrees with 1.5-dot spacing
  int width = 1;     // magnification, 1 to 8
  int height = 1;
  int right_spacing = 0;  // ESC SP: motion units after each character (times the width)
  double_byte_style double_byte;
};

struct user_character {
  int width = 0;  // dots; 3 bytes (24 dots) per column
  bytes columns;
};

struct character_setup {
  int code_table = 0;     // ESC t
  int international = 0;  // ESC R
  bool double_byte = false;         // FS & / FS .
  const common::code_table *double_byte_set = nullptr;  // the setup's
  bool user_defined_enabled = false;  // ESC %
  std::map<int, user_character> user_defined;  // ESC & / ESC ?
  // FS 2 / FS ?: 24 x 24 dots, 3 bytes (top bit first) per column, by the code (first byte * 256 +
  // second byte). Drawn in double-byte mode in place of the set's character.
  std::map<int, bytes> user_double_byte;
};

struct page_area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct page_setup {
  page_area area;
  int direction = 0;  // ESC T: 0 left to right, 1 bottom to top, 2 right to left, 3 top to bottom
  // Positions set by ESC $ / ESC \ and GS $ / GS \ since the page began; the renderer, which knows
  // the glyph sizes, advances them as it lays the page out.
  std::optional<int> x;
  std::optional<int> y;
};

struct symbol_settings {
  int bar_module_width = 3;  // GS w
  int bar_height = 162;      // GS h
  int hri_position = 0;      // GS H
  int hri_font = 0;          // GS f: 0 font A, 1 font B, 2 to 4 further fonts
  int qr_model = 2;
  int qr_module_size = 3;
  int qr_error_correction = 0;  // 0 L, 1 M, 2 Q, 3 H
  std::optional<bytes> qr_data;
  int pdf_columns = 0;
  int pdf_rows = 0;
  int pdf_module_width = 3;
  int pdf_row_height = 3;
  int pdf_error_mode = 49;
  int pdf_error_value = 1;
  bool pdf_truncated = false;
  std::optional<bytes> pdf_data;
  int maxi_mode = 2;  // MaxiCode mode 2 to 6
  std::optional<bytes> maxi_data;
  int databar_module_width = 2;
  int databar_max_width = 0;  // Expanded Stacked: the widest symbol in dots; 0 automatic
  int databar_type = 0;       // 72 Stacked, 73 Stacked Omnidirectional, 76 Expanded Stacked
  std::optional<bytes> databar_data;
  int composite_module_width = 2;
  int composite_max_width = 0;
  int composite_hri_font = 0;
  int composite_linear_type = 0;  // 65 EAN-8 ... 77 GS1-128
  std::optional<bytes> composite_linear;
  int composite_2d_type = 0;      // 65 automatic, 66 CC-C
  std::optional<bytes> composite_2d;
  bool aztec_compact = false;
  int aztec_layers = 0;  // 0 automatic
  int aztec_module_size = 3;
  int aztec_error_correction = 23;  // percent of the data
  std::optional<bytes> aztec_data;
};

struct device_settings {
  int asb_enabled = 0;  // GS a bits: 1 drawer, 2 on line, 4 error, 8 paper sensor
  std::map<int, bool> real_time_enabled;  // GS ( D: 1 drawer pulse, 2 power off
  int motion_x = 0;  // GS P (0: the printer's default)
  int motion_y = 0;
  int reference_density_x = 50;  // GS ( L function 49
  int reference_density_y = 50;
  std::optional<int> print_control_mode;
  std::optional<int> print_density;
  std::optional<int> head_energizing;
  std::optional<int> print_speed;
  int peripheral = 1;  // ESC =
  bool macro_recording = false;
};

// The page height before ESC W sets one, in vertical units.
inline constexpr int default_page_height = 2400;

// Everything the commands set. ESC @ puts it back to its start values (the memory stays).
struct printer_state {
  int paper_width = 576;  // copied from the setup, for renderers
  float vertical_unit_mm = 0.125f;

  bool page_mode = false;
  int alignment = 0;  // 0 left, 1 centre, 2 right
  int left_margin = 0;
  int print_area_width = 576;
  std::optional<int> line_spacing;      // motion units; none: the default spacing
  std::vector<int> tab_positions;       // columns; empty: every 8 characters
  std::optional<int> horizontal_position;  // set by ESC $ / ESC \ since the line began
  int line_start_mode = 0;              // GS T
  text_style style;
  character_setup characters;
  page_setup page;
  symbol_settings symbols;
  device_settings device;

  explicit printer_state(const printer_setup &setup);
};

// Motion units in dots (8 per millimetre): GS P gives them in fractions of an inch; otherwise they
// are the model's own (0.125 mm across, the model's vertical unit down).
int horizontal_dots(int units, int motion_x);
int vertical_dots(int units, int motion_y, float vertical_unit_mm);
inline int horizontal_dots(const printer_state &state, int units) { return horizontal_dots(units, state.device.motion_x); }
inline int vertical_dots(const printer_state &state, int units) {
  return vertical_dots(units, state.device.motion_y, state.vertical_unit_mm);
}
// The line spacing in dots (30, 3.75 mm, until ESC 3 sets one).
inline constexpr int default_line_spacing_dots = 30;
inline int line_spacing_dots(const printer_state &state) {
  return state.line_spacing ? vertical_dots(state, *state.line_spacing) : default_line_spacing_dots;
}

// The stores a real printer keeps while it is powered (and, for NV, also when it is not).
struct printer_memory {
  using key = std::pair<int, int>;
  static constexpr size_t nv_graphics_capacity = 4u << 20;
  static constexpr size_t downloaded_graphics_capacity = 4u << 20;
  static constexpr size_t user_nv_size = 1024;
  static constexpr uint8_t user_nv_blank = 0x20;

  std::map<key, std::shared_ptr<const stored_graphic>> nv_graphics;
  std::map<key, std::shared_ptr<const stored_graphic>> downloaded_graphics;
  std::shared_ptr<const stored_graphic> buffered_graphic;
  std::vector<std::shared_ptr<const stored_graphic>> nv_bit_images;  // FS q: image n is [n - 1]
  std::shared_ptr<const stored_graphic> downloaded_bit_image;        // GS *
  std::array<uint8_t, user_nv_size> user_nv;
  bytes macro;

  printer_memory() { user_nv.fill(user_nv_blank); }
  size_t nv_used() const;
  size_t downloaded_used() const;
  // Forgets what a power cycle loses (everything but the NV stores).
  void power_cycle();
};

}  // namespace zolt::vprinter
