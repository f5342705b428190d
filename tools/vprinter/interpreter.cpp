// The stream parser and the interpreter core. The parser takes from the unread bytes of a stream
// one command, one run of text or one skipped piece at a time, in order; whatever it cannot decide
// yet (a command not complete, a run of text that may go on) waits for the next chunk, so that the
// same stream gives the same records however it was split. Only those waiting bytes are kept.
//
// Text is printed as it comes: a run longer than `longest_text_piece` is taken in pieces of that
// size (cut at character boundaries counted from the run's start, so the pieces do not depend on
// the chunks either), and nothing holds a long run whole.
//
// Memory running out is a diagnostic, never an abort: the piece being read is skipped and the
// sinks drop what they were making of it (the receipt in progress).
#include "vprinter/interpreter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>

#include "vprinter/command_table.h"
#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {


constexpr size_t macro_capacity = 2048;
constexpr size_t longest_text_piece = 4096;
// The waiting bytes' buffer is given back once it is empty and larger than this.
constexpr size_t kept_capacity = 1u << 20;

}  // namespace

class interpreter::core {
 public:
  core(const printer_setup &setup, event_sink &sink, std::shared_ptr<printer_memory> memory)
      : setup_(setup), state_(setup), memory_(std::move(memory)), sink_(sink), parser_(*this, 0) {}

  class stream_parser {
   public:
    stream_parser(core &owner, int depth) : core_(owner), depth_(depth) {}

    // A chunk is read where it lies; only what has to wait for the next one is copied.
    void feed(std::span<const uint8_t> chunk) {
      if (discard_ > 0) {  // the rest of a command given up for want of memory
        const size_t n = std::min(discard_, chunk.size());
        discard_ -= n;
        base_ += n;
        chunk = chunk.subspan(n);
        if (chunk.empty()) return;
      }
      if (pending_.empty()) {
        window_ = chunk;
      } else {
        try {
          pending_.insert(pending_.end(), chunk.begin(), chunk.end());
        } catch (const std::bad_alloc &) {
          // The waiting command and this chunk cannot be held together: both are given up.
          give_up(pending_, pending_.size() + chunk.size());
          return;
        }
        window_ = pending_;
      }
      drain(false);
      keep_rest();
    }
    void finish() {
      window_ = pending_;
      drain(true);
      keep_rest();
    }
    void restart() {
      drop_pending();
      base_ = 0;
      discard_ = 0;
    }

   private:
    void drain(bool finishing) {
      read_ = 0;
      while (read_ < window_.size()) {
        if (!finishing && awaited_ > window_.size() - read_) return;
        const size_t before = read_;
        core_.delivered_ = false;
        try {
          if (!step(finishing)) return;
        } catch (const std::bad_alloc &) {
          // The piece being taken is skipped (its first byte when its length was not known yet);
          // when its record went out already, it was read and only its printing failed.
          read_ = before;
          const size_t length = std::max<size_t>(1, std::min(taking_, window_.size() - read_));
          const bool read_already = core_.delivered_;
          core_.out_of_memory(base_ + read_, read_already ? std::span<const uint8_t>{} : window_.subspan(read_, length),
                              read_already ? 0 : length, depth_);
          read_ += length;
          awaited_ = 0;
          text_scanned_ = 0;
        }
      }
    }

    // The unread bytes wait for the next chunk in pending_.
    void keep_rest() {
      const bool from_pending = !pending_.empty() && window_.data() == pending_.data();
      const std::span<const uint8_t> rest = window_.subspan(read_);
      base_ += read_;
      read_ = 0;
      window_ = {};
      if (from_pending) {
        pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(rest.size()));
        if (pending_.empty() && pending_.capacity() > kept_capacity) bytes().swap(pending_);
        return;
      }
      try {
        pending_.assign(rest.begin(), rest.end());
      } catch (const std::bad_alloc &) {
        give_up(rest, rest.size());
      }
    }

    // `held` unread bytes that cannot be kept, `first` of them at hand: skipped, and with them the
    // rest of the command they begin when its length is known (its bytes are not read as commands).
    void give_up(std::span<const uint8_t> first, size_t held) {
      const size_t whole = std::max(held, awaited_);
      core_.out_of_memory(base_, first, whole, depth_);
      base_ += held;
      discard_ = whole - held;
      drop_pending();
    }

    void drop_pending() {
      bytes().swap(pending_);
      window_ = {};
      read_ = 0;
      awaited_ = 0;
      text_scanned_ = 0;
    }

    static std::string unfinished(const match &found, size_t have) {
      std::string what = found.row != nullptr ? std::string("unfinished ") + found.row->name : "unfinished command";
      what += " at the end of the stream";
      if (found.length > 0) return what + ": " + std::to_string(have) + " of " + std::to_string(found.length) + " bytes";
      return what;
    }

    // Takes one piece; false when it has to wait for more bytes.
    bool step(bool finishing) {
      const std::span<const uint8_t> available = window_.subspan(read_);
      const size_t offset = base_ + read_;
      taking_ = 0;
      if (available[0] >= 0x20) return text_step(available, offset, finishing);

      const match found = match_command(available, core_.setup_);
      awaited_ = 0;
      taking_ = found.result == match::outcome::need_more ? available.size() : found.length;
      switch (found.result) {
        case match::outcome::need_more:
          if (!finishing) {
            awaited_ = std::max(found.length, found.at_least);
            return false;
          }
          core_.report(offset, available, unfinished(found, available.size()), depth_);
          read_ = window_.size();
          return true;
        case match::outcome::command:
          core_.execute(*found.row, available.first(found.length), offset, depth_);
          break;
        case match::outcome::foreign:
          core_.report(offset, available.first(found.length), std::string(found.row->name) + ", " + found.problem, depth_,
                       problem_kind::foreign);
          break;
        case match::outcome::unknown:
        case match::outcome::invalid:
          core_.report(offset, available.first(found.length),
                       found.row != nullptr && found.result == match::outcome::invalid
                           ? std::string(found.row->name) + ": " + found.problem
                           : found.problem,
                       depth_);
          break;
      }
      read_ += found.length;
      return true;
    }

    // A run of text ends at a control byte, at a double-byte character without a valid second byte,
    // or where the label set's version request begins. The request is looked for at character
    // boundaries only (in double-byte mode its letters cannot be the second byte of a pair); while
    // the bytes at hand could still be its beginning, the run waits for more.
    // The bytes that end a run of single-byte text or may begin the label set's version request.
    static constexpr std::array<bool, 256> run_stops = [] {
      std::array<bool, 256> stops{};
      for (size_t b = 0; b < 0x20; ++b) stops[b] = true;
      stops[static_cast<uint8_t>(label_version_text[0])] = true;
      return stops;
    }();

    bool text_step(std::span<const uint8_t> available, size_t offset, bool finishing) {
      const bool double_byte = core_.state_.characters.double_byte;
      const common::code_table *set = double_byte ? core_.state_.characters.double_byte_set : nullptr;
      // A run that waited for more bytes is scanned on from where it stopped (a character boundary).
      size_t n = std::min(text_scanned_, available.size());
      text_scanned_ = 0;
      bool broken_pair = false;
      while (n < available.size() && available[n] >= 0x20 && n < longest_text_piece) {
        if (set == nullptr) {  // single bytes: on to the next byte that may end the run
          const size_t limit = std::min(available.size(), longest_text_piece);
          while (n < limit && !run_stops[available[n]]) ++n;
          if (n == limit || available[n] < 0x20) break;
        }
        if (available[n] == label_version_text[0]) {
          const size_t have = std::min(available.size() - n, label_version_text.size());
          if (std::equal(available.begin() + static_cast<std::ptrdiff_t>(n),
                         available.begin() + static_cast<std::ptrdiff_t>(n + have), label_version_text.begin())) {
            if (have == label_version_text.size()) return version_request(available, offset, n);
            if (!finishing) {
              text_scanned_ = n;
              return false;
            }
          }
        }
        if (set != nullptr && common::is_lead_byte(*set, available[n])) {
          if (n + 1 == available.size()) {
            if (!finishing) {
              text_scanned_ = n;
              return false;
            }
            broken_pair = true;
            break;
          }
          if (!common::is_trail_byte(*set, available[n + 1])) {
            broken_pair = true;
            break;
          }
          n += 2;
        } else {
          ++n;
        }
      }
      if (n == available.size() && !finishing) {  // the run may go on
        text_scanned_ = n;
        return false;
      }
      if (n > 0) {
        taking_ = n;
        core_.text(available.first(n), offset, double_byte, depth_);
        read_ += n;
        return true;
      }
      if (broken_pair) {
        core_.report(offset, available.first(1),
                     available.size() > 1 ? "double-byte character without a valid second byte"
                                          : "double-byte character cut off when the stream ended",
                     depth_);
        read_ += 1;
      }
      return true;
    }

    // The version request at `at` of a run: the text before it goes first.
    bool version_request(std::span<const uint8_t> available, size_t offset, size_t at) {
      taking_ = at > 0 ? at : label_version_text.size();
      if (at > 0) {
        core_.text(available.first(at), offset, core_.state_.characters.double_byte, depth_);
        read_ += at;
      } else {
        core_.execute(label_version_request(), available.first(label_version_text.size()), offset, depth_);
        read_ += label_version_text.size();
      }
      return true;
    }

    core &core_;
    int depth_;
    bytes pending_;                     // unread bytes waiting for the next chunk
    std::span<const uint8_t> window_;   // what is being read: a chunk, or pending_
    size_t read_ = 0;     // bytes of window_ already taken
    size_t base_ = 0;     // stream offset of window_[0]
    size_t awaited_ = 0;  // full length of the waiting command, when known
    size_t text_scanned_ = 0;  // bytes of a waiting run of text already found to be text
    size_t taking_ = 0;   // length of the piece being taken, once known
    size_t discard_ = 0;  // bytes still to come of a command given up
  };

  void execute(const command_row &row, std::span<const uint8_t> data, size_t offset, int depth) {
    const command_view view{&row, data, offset};
    command_context context(view, setup_, state_, *memory_, elements_[std::min(depth, 1)], description_);
    context.describing = sink_.wants_descriptions();
    const conditions before = setup_.status;
    const bool was_recording = state_.device.macro_recording;
    row.handle(context);

    command_record record;
    record.offset = offset;
    record.data = data;
    record.name = row.name;
    if (context.describing) record.description = context.description;
    record.macro_depth = depth;
    for (const bytes &answer : context.replies) note_reply(record.reply, answer, "");
    if (setup_.status != before) status_changed(before, record.reply);
    sink_.command(record);
    delivered_ = true;
    for (auto &[kind, what] : context.notes) report(offset, data, std::move(what), depth, kind, 0);
    if (row.handle == on_horizontal_position) line_.move_to(horizontal_dots(state_, static_cast<int>(view.u16(2))));
    if (row.handle == on_horizontal_move) line_.move_to(line_.dots + horizontal_dots(state_, view.s16(2)));
    for (const element &item : context.output) {
      if (std::string wide = wider_than_the_area(item, setup_, state_); !wide.empty()) {
        report(offset, data, std::move(wide), depth, problem_kind::content, 0);
      }
      line_.take(item, state_);
    }
    for (const element &item : context.output) sink_.output(item, state_);

    if (was_recording && state_.device.macro_recording && depth == 0) record_macro(data);
    if (context.macro_runs > 0) run_macro(context.macro_runs, depth);
  }

  void text(std::span<const uint8_t> data, size_t offset, bool double_byte, int depth) {
    command_record record;
    record.offset = offset;
    record.data = data;
    record.name = "text";
    if (sink_.wants_descriptions()) record.description = quote_text(data, state_.characters);
    if (setup_.has_glyph) {
      if (std::string missing = glyphs_missing(data, state_.characters, setup_.has_glyph); !missing.empty()) {
        record.description += " (" + missing + ")";
      }
    }
    record.macro_depth = depth;
    sink_.command(record);
    delivered_ = true;
    if (std::string past = line_.add(data, state_); !past.empty()) {
      report(offset, data, std::move(past), depth, problem_kind::content, 0);
    }
    element &item = runs_[std::min(depth, 1)];
    text_run &run = std::get<text_run>(item);
    run.data.assign(data.begin(), data.end());
    run.double_byte = double_byte;
    sink_.output(item, state_);
    if (state_.device.macro_recording && depth == 0) record_macro(data);
  }

  // `skipped`: the bytes skipped, when not all of `data` (0 for a note about a command taken).
  void report(size_t offset, std::span<const uint8_t> data, std::string message, int depth,
              problem_kind kind = problem_kind::malformed, std::optional<size_t> skipped = {}) {
    ++problems_;
    diagnostic found;
    found.offset = offset;
    found.length = skipped.value_or(data.size());
    found.data = data;
    found.message = std::move(message);
    found.macro_depth = depth;
    found.kind = kind;
    sink_.problem(found);
  }

  // `length` bytes from `offset` skipped for want of memory (0: read, but not printed). Counted even
  // when not even the message can be made.
  void out_of_memory(size_t offset, std::span<const uint8_t> first, size_t length, int depth) noexcept {
    try {
      ++problems_;
      diagnostic found;
      found.offset = offset;
      found.length = length;
      found.data = first.first(std::min(first.size(), length));
      found.message = length > 0 ? "out of memory: skipped, the receipt in progress is dropped"
                                 : "out of memory printing it: the receipt in progress is dropped";
      found.macro_depth = depth;
      found.kind = problem_kind::resources;
      sink_.problem(found);
    } catch (const std::bad_alloc &) {
    }
  }

  void set_conditions(const conditions &now) {
    const conditions before = setup_.status;
    setup_.status = now;
    std::string ignored;
    status_changed(before, ignored);
  }

  void send(std::span<const uint8_t> answer) {
    if (!setup_.silent && writer_) writer_(answer);
  }

  printer_setup setup_;
  printer_state state_;
  std::shared_ptr<printer_memory> memory_;
  event_sink &sink_;
  reply_writer writer_;
  stream_parser parser_;
  size_t problems_ = 0;
  bool delivered_ = false;  // the record of the piece being taken went out
  // Kept from command to command, one for the stream and one for a macro it runs.
  element_list elements_[2];
  element runs_[2] = {text_run{}, text_run{}};
  text_line line_;
  std::string description_;  // the handlers' description, its room kept from command to command

 private:
  void note_reply(std::string &text, const bytes &answer, const char *label) {
    send(answer);
    if (!text.empty()) text += "; ";
    text += label;
    text += hex_bytes(answer, 24);
    if (setup_.silent) text += " (silent: not sent)";
  }

  // Automatic status back goes out when an enabled condition changed.
  void status_changed(const conditions &before, std::string &reply_text) {
    const conditions &now = setup_.status;
    const int enabled = state_.device.asb_enabled;
    const bool drawer = (enabled & 0x01) != 0 && before.drawer_open != now.drawer_open;
    const bool online = (enabled & 0x02) != 0 && (before.offline != now.offline || before.cover_open != now.cover_open);
    const bool error = (enabled & 0x04) != 0 && before.cover_open != now.cover_open;
    const bool paper = (enabled & 0x08) != 0 &&
                       (before.paper_end != now.paper_end || before.paper_near_end != now.paper_near_end);
    if (drawer || online || error || paper) note_reply(reply_text, asb_packet(now), "ASB ");
  }

  void record_macro(std::span<const uint8_t> data) {
    const size_t room = macro_capacity - std::min(macro_capacity, memory_->macro.size());
    memory_->macro.insert(memory_->macro.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(room, data.size())));
  }

  void run_macro(int times, int depth) {
    if (depth > 0) return;  // a macro does not run macros
    const bytes macro = memory_->macro;
    for (int i = 0; i < times; ++i) {
      stream_parser replay(*this, depth + 1);
      replay.feed(macro);
      replay.finish();
    }
  }
};

interpreter::interpreter(const printer_setup &setup, event_sink &sink)
    : interpreter(setup, sink, std::make_shared<printer_memory>()) {}

interpreter::interpreter(const printer_setup &setup, event_sink &sink, std::shared_ptr<printer_memory> memory)
    : core_(std::make_unique<core>(setup, sink, memory ? std::move(memory) : std::make_shared<printer_memory>())) {}

interpreter::~interpreter() = default;

void interpreter::set_reply_writer(reply_writer writer) { core_->writer_ = std::move(writer); }

void interpreter::begin_stream(std::string_view source) {
  core_->parser_.restart();
  core_->sink_.stream_begin(source);
}

void interpreter::feed(std::span<const uint8_t> chunk) {
  if (!chunk.empty()) core_->parser_.feed(chunk);
}

void interpreter::end_stream() {
  core_->parser_.finish();
  core_->parser_.restart();
  core_->sink_.stream_end();
}

void interpreter::set_conditions(const conditions &now) { core_->set_conditions(now); }
void interpreter::set_silent(bool silent) { core_->setup_.silent = silent; }

const printer_setup &interpreter::setup() const { return core_->setup_; }
const printer_state &interpreter::state() const { return core_->state_; }
printer_memory &interpreter::memory() { return *core_->memory_; }
size_t interpreter::problems() const { return core_->problems_; }

void sink_fan::stream_begin(std::string_view source) {
  for (event_sink *s : sinks_) s->stream_begin(source);
}
void sink_fan::command(const command_record &record) {
  for (event_sink *s : sinks_) s->command(record);
}
void sink_fan::problem(const diagnostic &found) {
  for (event_sink *s : sinks_) s->problem(found);
}
void sink_fan::output(const element &item, const printer_state &state) {
  for (event_sink *s : sinks_) s->output(item, state);
}
void sink_fan::stream_end() {
  for (event_sink *s : sinks_) s->stream_end();
}
bool sink_fan::wants_descriptions() const {
  return std::any_of(sinks_.begin(), sinks_.end(), [](const event_sink *s) { return s->wants_descriptions(); });
}

}  // namespace zolt::vprinter
