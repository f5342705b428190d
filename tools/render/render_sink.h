// The virtual printer's renderer: an event sink that lays out what the interpreter prints and
// turns each receipt (up to each cut, or the end of the stream) into a picture of the paper.
//
//   zolt::render::render_sink pictures(setup, {.directory = "out"});  // receipt-0001.png, ...
//   fan.add(pictures);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/receipt_layout.h"
#include "vprinter/events.h"
#include "vprinter/printer_state.h"

namespace zolt::render {

struct render_options {
  std::string directory;    // where receipt-NNNN.png files go; empty: nowhere
  int first_number = 1;     // of the first file
  std::string font_path;    // empty: the system's CJK font
};

class render_sink : public vprinter::event_sink {
 public:
  render_sink(const vprinter::printer_setup &setup, render_options options = {});
  ~render_sink() override;

  void stream_begin(std::string_view source) override;
  void command(const vprinter::command_record &record) override;
  void output(const vprinter::element &item, const vprinter::printer_state &state) override;
  void stream_end() override;

  // Every receipt finished so far (also those written to files), oldest first.
  const std::vector<receipt_picture> &receipts() const { return receipts_; }
  // Paths of the files written, and the last failure to write one (empty when none failed).
  const std::vector<std::string> &files() const { return files_; }
  const std::string &write_error() const { return write_error_; }
  // Called with each finished receipt and its file (empty when not written).
  void on_receipt(std::function<void(const receipt_picture &, const std::string &)> callback) {
    callback_ = std::move(callback);
  }
  // Ends the receipt in progress now (as the end of a stream does).
  void flush();

 private:
  struct adapter;
  void collect();

  render_options options_;
  glyph_source glyphs_;
  receipt_layout layout_;
  float vertical_unit_mm_;
  int motion_x_ = 0, motion_y_ = 0;
  std::vector<receipt_picture> receipts_;
  std::vector<std::string> files_;
  std::string write_error_;
  int next_number_;
  std::function<void(const receipt_picture &, const std::string &)> callback_;
};

}  // namespace zolt::render
