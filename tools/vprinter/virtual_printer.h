// The printer as a whole, shared by every stream it serves: one roll of paper, one set of
// conditions, one memory and one print queue. Each stream (a connection, a capture file) is read by
// an interpreter of its own, so that a command half received on one connection never takes the
// bytes of another, and has sinks of its own for what it prints.
//
// Not thread-safe: everything runs on the thread that serves the streams (tcp_server::run); other
// threads reach the printer through tcp_server::post or call.
//
//   virtual_printer printer(settings, memory, [&](std::string_view source) {
//     return virtual_printer::stream_sinks{&listing, std::make_shared<render_sink>(setup)};
//   });
//   auto stream = printer.open("connection 1", [&](std::span<const uint8_t> reply) { send(reply); });
//   stream->feed(bytes);
//   stream->close();
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vprinter/events.h"
#include "vprinter/interpreter.h"
#include "vprinter/print_queue.h"
#include "vprinter/printer_state.h"

namespace zolt::vprinter {

class virtual_printer {
 public:
  struct settings {
    printer_setup setup;              // the model, the firmware, the conditions at power-on, silent
    double speed_mm_per_second = 0;   // 0: printing takes no time
    std::optional<long> paper_lines;  // line feeds until the roll runs out; none: it never does
  };

  // The sinks of one stream. `received` sees each command as it is read (a listing; it may be
  // shared by every stream: it is told which stream speaks whenever they take turns); `printed`
  // sees the same events once they are printed, in print order (pictures).
  struct stream_sinks {
    event_sink *received = nullptr;
    std::shared_ptr<event_sink> printed;
  };
  using sink_maker = std::function<stream_sinks(std::string_view source)>;

  // What the connection list shows.
  struct stream_info {
    std::string source;
    size_t received = 0;   // bytes so far
    bool waiting = false;  // not read on while its output waits to be printed
  };

  class stream;

  virtual_printer(settings chosen, std::shared_ptr<printer_memory> memory, sink_maker sinks);
  ~virtual_printer();
  virtual_printer(const virtual_printer &) = delete;
  virtual_printer &operator=(const virtual_printer &) = delete;

  // A new stream named `source`; its answers go to `writer` (none: nowhere).
  std::shared_ptr<stream> open(std::string source, interpreter::reply_writer writer);

  // ---- the panel: what a person does to the printer ----
  const conditions &status() const { return status_; }
  // Takes effect at once: answers change, automatic status back goes out where it is enabled, and
  // printing stops while the paper is out, the cover open or the printer off line. Clearing the
  // paper end by hand after the roll ran out is a refill with an endless roll.
  void set_status(const conditions &now);
  // Silent, the printer answers nothing on any stream, open or opened later; the listing still shows
  // what it would have sent.
  bool silent() const { return silent_; }
  void set_silent(bool silent);
  // A new roll: paper end and near end clear, and `lines` line feeds until it runs out (none:
  // endless). Printing goes on with what the printer holds.
  void refill(std::optional<long> lines = std::nullopt);
  std::optional<long> paper_lines_left() const { return paper_left_; }
  void set_speed(double mm_per_second) { queue_.set_speed(mm_per_second); }

  // ---- the serving loop ----
  std::optional<print_clock::time_point> next_due() const { return queue_.next_due(); }
  void run_due() { queue_.run(print_clock::now()); }
  bool printing_done() const { return queue_.empty(); }
  // Shutting down, every stream closed: what waits only for its time is printed now; what waits for
  // paper, a closed cover or the printer on line is dropped.
  void finish() { queue_.drain(); }

  // Called after the conditions changed, by a person, by the drawer, or by the paper running out.
  std::function<void(const conditions &)> on_status;
  // Called after a stream was opened or closed (the connection list).
  std::function<void()> on_streams_changed;
  // Called with what the printer did of its own accord ("connection 2 from ...: out of memory, ...").
  std::function<void(const std::string &)> on_notice;

  const printer_setup &setup() const { return settings_.setup; }
  printer_memory &memory() { return *memory_; }
  std::vector<stream_info> streams() const;

 private:
  friend class stream;
  void received_from(const stream &speaker);
  void changed_by(const stream &source, const conditions &now);
  void apply(const conditions &now, const stream *already_told);
  void paper_used(const paper_motion &motion);
  void forget(const stream *closed);

  settings settings_;
  std::shared_ptr<printer_memory> memory_;
  sink_maker sinks_;
  conditions status_;
  bool silent_ = false;
  std::optional<long> paper_left_;
  std::vector<stream *> open_;
  const stream *speaking_ = nullptr;
  // Last: it holds streams, which leave the list above when the queue lets them go.
  print_queue queue_;
};

class virtual_printer::stream : public print_target,
                                private event_sink,
                                public std::enable_shared_from_this<virtual_printer::stream> {
 public:
  stream(virtual_printer &printer, std::string source, interpreter::reply_writer writer);
  ~stream() override;

  // Without memory for it, the rest of the stream is dropped (a notice says so): dropped() is true,
  // and the printer goes on with its other streams.
  void feed(std::span<const uint8_t> chunk);
  // The end of the stream (an unfinished command is reported); later calls do nothing.
  void close();
  bool closed() const { return closed_; }
  bool dropped() const { return dropped_; }
  // False while too much of this stream waits to be printed: read no more of it until it is true.
  bool wants_input() const;
  const std::string &source() const { return source_; }
  size_t received() const { return received_; }
  // Problems the interpreter found in this stream.
  size_t problems() const { return interpreter_.problems(); }

  // print_target
  event_sink &printed() override { return *sinks_.printed; }
  void answer(std::span<const uint8_t> reply) override;

 private:
  friend class virtual_printer;
  // event_sink: the interpreter's events, to the received sink now and to the print queue.
  void stream_begin(std::string_view source) override;
  void command(const command_record &record) override;
  void problem(const diagnostic &found) override;
  void output(const element &item, const printer_state &state) override;
  void stream_end() override;

  void send_now(std::span<const uint8_t> reply);
  void send_held_now();
  std::shared_ptr<stream> self() { return shared_from_this(); }

  virtual_printer &printer_;
  std::string source_;
  interpreter::reply_writer writer_;
  stream_sinks sinks_;
  interpreter interpreter_;
  std::vector<bytes> held_replies_;  // written during a command, sent when its record says how
  size_t received_ = 0;
  bool began_ = false;
  bool closed_ = false;
  bool dropped_ = false;
};

}  // namespace zolt::vprinter
