#include "vprinter/virtual_printer.h"

#include <algorithm>

namespace zolt::vprinter {

namespace {

// Bytes of one stream that may wait to be printed before its connection is read no further; the
// sender then waits in TCP flow control, as it does on a printer with a full receive buffer.
constexpr size_t waiting_limit = 1u << 20;

// Real-time commands are answered as they are read, even while the printer cannot print.
bool real_time(std::string_view name) { return name.starts_with("DLE ") || name == "RS EOT DLE"; }
// The process-ID response is sent once everything before it has been printed.
bool after_printing(std::string_view name) { return name == "GS ( H"; }

bool can_print(const conditions &status) { return !status.paper_end && !status.cover_open && !status.offline; }

printer_setup setup_for_stream(const printer_setup &setup, const conditions &status, bool silent) {
  printer_setup copy = setup;
  copy.status = status;
  copy.silent = silent;
  return copy;
}

}  // namespace

// ---- the printer --------------------------------------------------------------------------------

virtual_printer::virtual_printer(settings chosen, std::shared_ptr<printer_memory> memory, sink_maker sinks)
    : settings_(std::move(chosen)),
      memory_(memory ? std::move(memory) : std::make_shared<printer_memory>()),
      sinks_(std::move(sinks)),
      status_(settings_.setup.status),
      silent_(settings_.setup.silent),
      paper_left_(settings_.paper_lines),
      queue_([this](const paper_motion &motion) { paper_used(motion); }) {
  queue_.set_speed(settings_.speed_mm_per_second);
  queue_.set_ready(can_print(status_));
}

virtual_printer::~virtual_printer() {
  for (stream *open : open_) open->closed_ = true;
}

std::shared_ptr<virtual_printer::stream> virtual_printer::open(std::string source, interpreter::reply_writer writer) {
  auto made = std::make_shared<stream>(*this, std::move(source), std::move(writer));
  open_.push_back(made.get());
  made->interpreter_.begin_stream(made->source_);
  if (on_streams_changed) on_streams_changed();
  return made;
}

void virtual_printer::received_from(const stream &speaker) {
  if (speaking_ == &speaker) return;
  speaking_ = &speaker;
  // Streams take turns in a shared listing: each turn says whose lines follow.
  if (speaker.began_ && speaker.sinks_.received != nullptr) speaker.sinks_.received->stream_begin(speaker.source_);
}

void virtual_printer::set_status(const conditions &now) {
  if (status_.paper_end && !now.paper_end && paper_left_ && *paper_left_ <= 0) paper_left_.reset();
  apply(now, nullptr);
}

void virtual_printer::set_silent(bool silent) {
  silent_ = silent;
  for (stream *open : open_) open->interpreter_.set_silent(silent);
}

void virtual_printer::refill(std::optional<long> lines) {
  paper_left_ = lines;
  conditions now = status_;
  now.paper_end = false;
  now.paper_near_end = false;
  apply(now, nullptr);
}

void virtual_printer::changed_by(const stream &source, const conditions &now) { apply(now, &source); }

void virtual_printer::apply(const conditions &now, const stream *already_told) {
  const bool changed = now != status_;
  status_ = now;
  queue_.set_ready(can_print(now));
  for (stream *open : open_) {
    if (open == already_told) continue;
    open->interpreter_.set_conditions(now);
    open->send_held_now();
  }
  if (changed && on_status) on_status(now);
}

void virtual_printer::paper_used(const paper_motion &motion) {
  if (!paper_left_ || motion.lines == 0) return;
  *paper_left_ -= motion.lines;
  if (*paper_left_ > 0 || status_.paper_end) return;
  conditions now = status_;
  now.paper_end = true;
  now.paper_near_end = true;
  apply(now, nullptr);
}

void virtual_printer::forget(const stream *closed) {
  open_.erase(std::remove(open_.begin(), open_.end(), closed), open_.end());
  if (speaking_ == closed) speaking_ = nullptr;
  if (on_streams_changed) on_streams_changed();
}

std::vector<virtual_printer::stream_info> virtual_printer::streams() const {
  std::vector<stream_info> list;
  for (const stream *open : open_) list.push_back({open->source_, open->received_, !open->wants_input()});
  return list;
}

// ---- one stream ---------------------------------------------------------------------------------

virtual_printer::stream::stream(virtual_printer &printer, std::string source, interpreter::reply_writer writer)
    : printer_(printer),
      source_(std::move(source)),
      writer_(std::move(writer)),
      sinks_(printer.sinks_ ? printer.sinks_(source_) : stream_sinks{}),
      interpreter_(setup_for_stream(printer.settings_.setup, printer.status_, printer.silent_), *this,
                   printer.memory_) {
  if (!sinks_.printed) sinks_.printed = std::make_shared<event_sink>();
  interpreter_.set_reply_writer([this](std::span<const uint8_t> reply) { held_replies_.emplace_back(reply.begin(), reply.end()); });
}

virtual_printer::stream::~stream() {
  if (!closed_) printer_.forget(this);
}

void virtual_printer::stream::feed(std::span<const uint8_t> chunk) {
  if (closed_ || dropped_) return;
  received_ += chunk.size();
  try {
    interpreter_.feed(chunk);
  } catch (const std::bad_alloc &) {
    dropped_ = true;
    if (printer_.on_notice) printer_.on_notice(source_ + ": out of memory: the rest of the stream is dropped");
  }
  send_held_now();
}

void virtual_printer::stream::close() {
  if (closed_) return;
  try {
    if (dropped_)
      printer_.queue_.stream_end(self());  // what was printed is finished; the interpreter is left as it was
    else
      interpreter_.end_stream();
  } catch (const std::bad_alloc &) {
    if (printer_.on_notice) printer_.on_notice(source_ + ": out of memory at the end of the stream");
  }
  send_held_now();
  closed_ = true;
  writer_ = nullptr;
  printer_.forget(this);
}

bool virtual_printer::stream::wants_input() const { return printer_.queue_.waiting_bytes(this) < waiting_limit; }

void virtual_printer::stream::answer(std::span<const uint8_t> reply) { send_now(reply); }

void virtual_printer::stream::send_now(std::span<const uint8_t> reply) {
  if (writer_ && !printer_.silent_) writer_(reply);
}

void virtual_printer::stream::send_held_now() {
  for (const bytes &reply : held_replies_) send_now(reply);
  held_replies_.clear();
}

void virtual_printer::stream::stream_begin(std::string_view source) {
  began_ = true;
  printer_.speaking_ = this;
  if (sinks_.received != nullptr) sinks_.received->stream_begin(source);
  printer_.queue_.stream_begin(self(), source);
}

// The interpreter writes a command's answers before it reports the command: the record says
// whether they go at once, in order, or after everything before them is printed.
void virtual_printer::stream::command(const command_record &record) {
  printer_.received_from(*this);
  if (sinks_.received != nullptr) sinks_.received->command(record);
  std::vector<bytes> replies = std::move(held_replies_);
  held_replies_.clear();
  for (const bytes &reply : replies) {
    if (real_time(record.name))
      send_now(reply);
    else
      printer_.queue_.answer(self(), reply, after_printing(record.name));
  }
  printer_.queue_.command(self(), record);
  // The drawer pulse opens the drawer for every stream.
  if (interpreter_.setup().status != printer_.status_) printer_.changed_by(*this, interpreter_.setup().status);
}

void virtual_printer::stream::problem(const diagnostic &found) {
  printer_.received_from(*this);
  if (sinks_.received != nullptr) sinks_.received->problem(found);
  printer_.queue_.problem(self(), found);
}

void virtual_printer::stream::output(const element &item, const printer_state &state) {
  printer_.queue_.output(self(), item, state);
}

// Nothing to show of its own: the listing says whose turn it is only before lines it writes.
void virtual_printer::stream::stream_end() {
  if (sinks_.received != nullptr) sinks_.received->stream_end();
  printer_.queue_.stream_end(self());
}

}  // namespace zolt::vprinter
