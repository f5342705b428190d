// Between reading and printing. The interpreter reads a stream as fast as it arrives; what it makes
// of it is printed in order, and waits here while the printer cannot print (paper out, cover open,
// off line) or, with a print speed, while the paper is still moving for what was printed before.
// Real-time answers do not wait; the process-ID response waits for everything before it, as on a
// printer, which is what makes it a confirmation that the job was printed.
//
// Nothing is copied while nothing waits: an event that can be printed at once goes straight on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>

#include "vprinter/events.h"
#include "vprinter/printer_state.h"

namespace zolt::vprinter {

using print_clock = std::chrono::steady_clock;

// Where one stream's printed events and its delayed answers go.
class print_target {
 public:
  virtual ~print_target() = default;
  virtual event_sink &printed() = 0;
  virtual void answer(std::span<const uint8_t> reply) = 0;
};

// How far an element moves the paper: `lines` counts line feeds (what --paper-after counts).
struct paper_motion {
  int dots = 0;
  int lines = 0;
};
paper_motion motion_of(const element &item, const printer_state &state);

class print_queue {
 public:
  // Called after an element was printed, with its motion (to count the paper used).
  using printed_hook = std::function<void(const paper_motion &)>;

  explicit print_queue(printed_hook hook) : hook_(std::move(hook)) {}

  // 0: printing takes no time.
  void set_speed(double mm_per_second) { speed_ = mm_per_second; }
  // A printer that is not ready prints nothing and confirms nothing until it is again.
  void set_ready(bool ready) { ready_ = ready; }
  bool ready() const { return ready_; }

  void stream_begin(const std::shared_ptr<print_target> &target, std::string_view source);
  void command(const std::shared_ptr<print_target> &target, const command_record &record);
  void problem(const std::shared_ptr<print_target> &target, const diagnostic &found);
  void output(const std::shared_ptr<print_target> &target, const element &item, const printer_state &state);
  // `after_printing`: sent once everything before it was printed (the process-ID response);
  // otherwise in order with the rest.
  void answer(const std::shared_ptr<print_target> &target, std::span<const uint8_t> reply, bool after_printing);
  void stream_end(const std::shared_ptr<print_target> &target);

  // Prints what can be printed by now.
  void run(print_clock::time_point now);
  // When run() will have something to do; none while the queue is empty or held.
  std::optional<print_clock::time_point> next_due() const;
  bool empty() const { return waiting_.empty(); }
  // Bytes waiting for one target (to stop reading its stream while too much waits).
  size_t waiting_bytes(const print_target *target) const;
  // Shutting down: records and stream ends go out; output that cannot be printed now is dropped.
  void drain();

 private:
  struct begin_entry {
    std::string source;
  };
  struct command_entry {
    command_record record;
    bytes data;
  };
  struct problem_entry {
    diagnostic found;
    bytes data;
  };
  struct output_entry {
    element item;
    std::shared_ptr<const printer_state> state;
  };
  struct answer_entry {
    bytes reply;
    bool after_printing = false;
  };
  struct end_entry {};
  using what = std::variant<begin_entry, command_entry, problem_entry, output_entry, answer_entry, end_entry>;
  struct entry {
    std::shared_ptr<print_target> target;
    what event;
    size_t size = 0;
  };

  static bool needs_printer(const entry &e);
  // True when an event of this kind may go out now (given that nothing waits before it).
  bool may_go(bool needs_printer, print_clock::time_point now) const;
  void print(print_target &target, const element &item, const printer_state &state, print_clock::time_point now);
  void deliver(entry &e, print_clock::time_point now);
  void push(const std::shared_ptr<print_target> &target, what event, size_t size);
  void release(const entry &e);

  printed_hook hook_;
  double speed_ = 0;
  bool ready_ = true;
  print_clock::time_point busy_until_{};
  std::deque<entry> waiting_;
  std::unordered_map<const print_target *, size_t> waiting_bytes_;
};

}  // namespace zolt::vprinter
