// The virtual printer's renderer: an event sink that lays out what the interpreter prints and
// turns each receipt (up to each cut, or the end of the stream) into a picture of the paper. Each
// picture is handed on (and written) when it is finished, then dropped.
//
//   auto folder = std::make_shared<zolt::render::picture_folder>("out");  // receipt-0001.png, ...
//   zolt::render::render_sink pictures(setup, {.folder = folder});
//   pictures.on_receipt([](const zolt::render::finished_receipt &done) { ... });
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

// Numbers and writes the receipt pictures of every stream: DIR/receipt-0001.png, ...
class picture_folder {
 public:
  explicit picture_folder(std::string directory, int first_number = 1)
      : directory_(std::move(directory)), next_(first_number) {}
  // Writes the next picture: true with its path, or false with the reason (and no file left).
  bool write(const canvas &picture, std::string &path, std::string &error);
  const std::string &directory() const { return directory_; }

 private:
  std::string directory_;
  int next_;
};

struct render_options {
  std::shared_ptr<picture_folder> folder;  // where the pictures are written; none: nowhere
  std::shared_ptr<glyph_source> glyphs;    // shared by the sinks of every stream; none: a font of its own
  std::string font_path;                   // for a font of its own; empty: the system's CJK font
  int length_limit = default_length_limit;  // dots; a longer receipt is cut there
};

struct finished_receipt {
  const receipt_picture &receipt;
  std::string path;        // the file written; empty when none
  std::string write_error;  // why it was not written; empty when it was or was not to be
};

class render_sink : public vprinter::event_sink {
 public:
  render_sink(const vprinter::printer_setup &setup, render_options options = {});
  ~render_sink() override;

  void stream_begin(std::string_view source) override;
  void command(const vprinter::command_record &record) override;
  void output(const vprinter::element &item, const vprinter::printer_state &state) override;
  // The interpreter ran out of memory on the receipt in progress: it is dropped, the next one begins.
  void problem(const vprinter::diagnostic &found) override;
  void stream_end() override;
  bool wants_descriptions() const override { return false; }

  // Called with each finished receipt, after it was written.
  void on_receipt(std::function<void(const finished_receipt &)> callback) { callback_ = std::move(callback); }
  // Called with what the renderer did of its own accord: a receipt cut at the length limit, a
  // receipt dropped because there was no memory for it (the next one is drawn as usual).
  void on_notice(std::function<void(const std::string &)> callback) { notice_ = std::move(callback); }
  // Ends the receipt in progress now (as the end of a stream does).
  void flush();

 private:
  struct adapter;
  void collect();
  void drop_receipt();

  render_options options_;
  std::shared_ptr<glyph_source> glyphs_;
  std::unique_ptr<receipt_layout> layout_;
  int paper_width_;
  float vertical_unit_mm_;
  int motion_x_ = 0, motion_y_ = 0;
  std::function<void(const finished_receipt &)> callback_;
  std::function<void(const std::string &)> notice_;
};

}  // namespace zolt::render
