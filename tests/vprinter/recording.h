// Test fixtures for the virtual printer: a sink that keeps what the interpreter reports, and a
// printer on it that collects its answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "vprinter/interpreter.h"
#include "vprinter/listing.h"

namespace zolt::vprinter::test {

namespace vp = zolt::vprinter;

// One reported piece: a command or a problem, with the stream bytes it covered.
struct piece {
  size_t offset;
  size_t length;
  bool problem;
  int macro_depth;
};

class recording_sink : public vp::event_sink {
 public:
  void command(const vp::command_record &record) override {
    lines.push_back(vp::listing_line(record));
    pieces.push_back({record.offset, record.data.size(), false, record.macro_depth});
  }
  void problem(const vp::diagnostic &found) override {
    lines.push_back(vp::listing_line(found));
    problems.push_back(vp::diagnostic_line("", found));
    if (found.length > 0) pieces.push_back({found.offset, found.length, true, found.macro_depth});  // 0: a note
  }
  void output(const vp::element &item, const vp::printer_state &state) override {
    elements.push_back(item);
    (void)state;
  }

  std::vector<std::string> lines;
  std::vector<std::string> problems;
  std::vector<piece> pieces;
  std::vector<vp::element> elements;
};

inline vp::printer_setup setup_of(const std::string &model) {
  vp::printer_setup setup;
  EXPECT_TRUE(vp::setup_for_model(model, setup)) << model;
  return setup;
}

// A printer of a model that records everything and collects what it answers.
struct test_printer {
  explicit test_printer(const std::string &model = "K1001-A") : test_printer(setup_of(model)) {}
  explicit test_printer(const vp::printer_setup &setup) : printer(setup, sink) {
    printer.set_reply_writer([this](std::span<const uint8_t> reply) { replies.insert(replies.end(), reply.begin(), reply.end()); });
    printer.begin_stream("test");
  }

  // Feeds the whole stream and ends it.
  void run(const zolt::test::bytes &stream) {
    printer.feed(stream);
    printer.end_stream();
  }
  // Feeds without ending the stream; returns the answers that came back for it.
  zolt::test::bytes ask(const zolt::test::bytes &request) {
    replies.clear();
    printer.feed(request);
    return replies;
  }

  recording_sink sink;
  vp::interpreter printer;
  zolt::test::bytes replies;
};

inline std::vector<std::string> lines_with_text(const std::vector<std::string> &lines, const std::string &text) {
  std::vector<std::string> found;
  for (const std::string &line : lines) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace zolt::vprinter::test
