// The virtual printer's interpreter: takes a byte stream in chunks of any size (a command may be
// split anywhere), keeps the printer's state and memory, answers queries through a reply writer,
// and reports commands, problems and output elements to an event sink.
//
//   zolt::vprinter::printer_setup setup;
//   zolt::vprinter::setup_for_model("K1001-A", setup);
//   zolt::vprinter::listing_sink listing(std::cout);
//   zolt::vprinter::interpreter printer(setup, listing);
//   printer.set_reply_writer([&](std::span<const uint8_t> reply) { send(socket, reply); });
//   printer.begin_stream("connection 1");
//   printer.feed(chunk);            // as often as bytes arrive
//   printer.end_stream();           // held text goes out, an unfinished command is reported
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "vprinter/events.h"
#include "vprinter/printer_state.h"

namespace zolt::vprinter {

class interpreter {
 public:
  using reply_writer = std::function<void(std::span<const uint8_t>)>;

  // The memory is the printer's own unless one is given (shared across interpreters, or loaded).
  interpreter(const printer_setup &setup, event_sink &sink);
  interpreter(const printer_setup &setup, event_sink &sink, std::shared_ptr<printer_memory> memory);
  ~interpreter();
  interpreter(const interpreter &) = delete;
  interpreter &operator=(const interpreter &) = delete;

  // Where answers go; without a writer (or with the setup's `silent`) nothing is answered.
  void set_reply_writer(reply_writer writer);

  // A stream is a connection or a file. Offsets count from its beginning; the printer's state and
  // memory carry on from one stream to the next, as they do on a printer.
  void begin_stream(std::string_view source);
  void feed(std::span<const uint8_t> chunk);
  void end_stream();

  // Changes the reported conditions; sends automatic status back when it is enabled for them.
  void set_conditions(const conditions &now);
  // Answers nothing from now on (the listing still says what would have been sent), or answers again.
  void set_silent(bool silent);

  const printer_setup &setup() const;
  const printer_state &state() const;
  printer_memory &memory();
  // Problems reported since the interpreter was made.
  size_t problems() const;

 private:
  class core;
  std::unique_ptr<core> core_;
};

}  // namespace zolt::vprinter
