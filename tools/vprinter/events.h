// What the interpreter reports while it reads a stream: one record per command (what a listing
// shows), the problems it found in the stream, and the printer's output as elements, each delivered
// with the full printer state it prints in (what a renderer draws).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zolt::vprinter {

using bytes = std::vector<uint8_t>;

struct printer_state;

// One command (or one run of text) as it was received.
struct command_record {
  size_t offset = 0;                // of its first byte in the stream
  std::span<const uint8_t> data;    // its bytes; valid only during the call
  std::string_view name;            // "ESC a", "GS ( k", "text"
  std::string description;          // "align centre"
  std::string reply;                // what the printer answered, readable; empty when nothing
  int macro_depth = 0;              // 1 while a macro is being replayed
};

enum class problem_kind {
  malformed,  // bytes the printer cannot read: unknown, out of range, malformed or unfinished
  foreign,    // a command of another printer family, not in this printer's command set
  content,    // a command the printer takes and prints, but not as meant ("would print, but wrong")
  resources,  // the virtual printer ran out of memory reading them (a real printer would not)
};

// Something wrong in the stream. `length` bytes from `offset` were skipped; 0 for a note about a
// command that was taken (its record came first, with its bytes).
struct diagnostic {
  size_t offset = 0;
  size_t length = 0;
  std::span<const uint8_t> data;  // the skipped bytes; valid only during the call
  std::string message;
  int macro_depth = 0;
  problem_kind kind = problem_kind::malformed;
};

// ---- Stored graphics ----------------------------------------------------------------------------

// Rows: bytes of 8 dots left to right, rows top to bottom, each row starting on a byte.
// Columns: bytes of 8 dots top to bottom, columns left to right, each column starting on a byte.
enum class dot_layout { rows, columns };

struct stored_graphic {
  int width = 0;   // dots
  int height = 0;  // dots
  dot_layout layout = dot_layout::rows;
  bytes dots;
  int scale_x = 1;  // print-buffer graphics carry their scale with them
  int scale_y = 1;

  bool dot(int x, int y) const;
};

enum class graphic_store {
  nv,                    // GS ( L functions 67/68, printed by 69
  downloaded,            // functions 83/84, printed by 85
  print_buffer,          // functions 112/113, printed by 50
  nv_bit_image,          // FS q, printed by FS p
  downloaded_bit_image,  // GS *, printed by GS /
};

// ---- Output elements ----------------------------------------------------------------------------

// Printable bytes as received; the state says how to read them (code table, international set,
// double-byte mode, user-defined characters) and how they look.
struct text_run {
  bytes data;
  bool double_byte = false;
};
struct line_feed {};        // LF: print the line and feed one line
struct carriage_return {};  // CR: ignored by this printer (no automatic line feed)
struct horizontal_tab {};
struct paper_feed {
  bool in_lines = false;  // ESC d n (lines) or ESC J n (motion units)
  int amount = 0;
};
struct paper_cut {
  bool partial = false;
  int feed = 0;  // motion units fed before the cut (GS V 65/66 n)
  int points_left = 0;  // ESC i: 1, ESC m: 3
};
struct next_label {};
struct printer_reset {};  // ESC @
struct page_begin {};     // ESC L
struct page_print {       // FF (then standard mode) or ESC FF (stays in page mode)
  bool back_to_standard = false;
};
struct page_discard {  // CAN (stays in page mode) or ESC S (standard mode, page discarded)
  bool back_to_standard = false;
};
struct raster_image {
  int width = 0;  // dots
  int height = 0;
  int scale_x = 1;
  int scale_y = 1;
  bytes rows;  // row layout, decompressed
};
// ESC *: a bit image in the line, column by column (the top bit of each byte at the top). 8-dot
// images print each dot 3 dots high, single density each dot 2 dots wide.
struct column_image {
  int dots_per_column = 8;  // 8 or 24
  int columns = 0;
  int scale_x = 1;  // 2: single density
  int scale_y = 1;  // 3: 8 dots per column
  bytes data;       // columns x dots_per_column / 8 bytes
};
struct graphic_print {
  graphic_store store = graphic_store::nv;
  int key1 = 0;  // key code, or the image number of FS p
  int key2 = 0;
  int scale_x = 1;
  int scale_y = 1;
  std::shared_ptr<const stored_graphic> graphic;  // none when nothing is stored under that name
};
struct bar_code {
  int type = 0;  // GS k m
  bytes data;
  int module_width = 0;
  int height = 0;
  int hri_position = 0;  // 0 none, 1 above, 2 below, 3 both
  int hri_font = 0;      // 0 font A, 1 font B
  std::string problem;   // why the printer would not print it; empty when it would
};
struct qr_symbol {
  bytes data;
  int model_requested = 2;  // 1 or 2
  int model_built = 2;
  int module_size = 3;
  int error_correction = 0;  // 0 L, 1 M, 2 Q, 3 H
  // Built only when a sink reads descriptions (the renderer encodes for itself): else 0 and empty.
  int version = 0;
  int modules = 0;  // per side; 0 when it could not be built
  bytes dark;       // modules * modules, 1 for a dark module, row by row
  std::string problem;
};
struct pdf417_symbol {
  bytes data;
  int columns = 0;
  int rows = 0;
  int module_width = 3;
  int row_height = 3;
  int error_correction_mode = 49;  // 48: level, 49: ratio
  int error_correction_value = 1;
  bool truncated = false;
};
// MaxiCode, GS1 DataBar (stacked forms), Composite and Aztec, as the printer holds them.
struct other_symbol {
  enum class kind { maxicode, databar, composite, aztec };
  kind what = kind::maxicode;
  bytes data;           // the symbol's data; Composite: the 2D component
  bytes linear;         // Composite: the linear component
  int type = 0;         // DataBar and Composite: the printer's type number of the symbol or component
  int module_size = 2;  // dots (module width for DataBar and Composite)
  int mode = 0;         // MaxiCode: 2 to 6; Aztec: 1 compact, 0 full range
  int layers = 0;       // Aztec: 0 automatic
  int error_correction = 23;  // Aztec: percent
  int max_width = 0;    // DataBar Expanded Stacked: dots, 0 automatic
};
struct drawer_pulse {
  int pin = 0;
  int on_ms = 0;
  int off_ms = 0;
};
struct beep {
  int count = 0;
  int on = 0;
  int off = 0;
};
struct drawing {
  bool rectangle = false;
  bytes parameters;
};
struct test_print {
  int paper = 0;
  int pattern = 0;
};

using element = std::variant<text_run, line_feed, carriage_return, horizontal_tab, paper_feed, paper_cut,
                             next_label, printer_reset, page_begin, page_print, page_discard, raster_image,
                             column_image, graphic_print, bar_code, qr_symbol, pdf417_symbol, other_symbol, drawer_pulse,
                             beep, drawing, test_print>;

// Receives what the interpreter finds. Every call happens on the thread that feeds the stream.
class event_sink {
 public:
  virtual ~event_sink() = default;
  // A stream begins (a connection, a file); `source` names it.
  virtual void stream_begin(std::string_view source) { (void)source; }
  virtual void command(const command_record &record) { (void)record; }
  virtual void problem(const diagnostic &found) { (void)found; }
  virtual void output(const element &item, const printer_state &state) {
    (void)item;
    (void)state;
  }
  virtual void stream_end() {}
  // Whether the sink reads command_record::description (a listing does). When no sink does, the
  // interpreter leaves out what only the descriptions need: the quoted text, the symbols' sizes.
  virtual bool wants_descriptions() const { return true; }
};

// Hands every event to each sink in turn.
class sink_fan : public event_sink {
 public:
  void add(event_sink &sink) { sinks_.push_back(&sink); }
  void stream_begin(std::string_view source) override;
  void command(const command_record &record) override;
  void problem(const diagnostic &found) override;
  void output(const element &item, const printer_state &state) override;
  void stream_end() override;
  bool wants_descriptions() const override;

 private:
  std::vector<event_sink *> sinks_;
};

}  // namespace zolt::vprinter
