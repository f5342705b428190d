/*
 * Passes interpreter events to their target in order, either at once or through a first-in,
 * first-out queue. While nothing waits, an event that may go is handed on without a copy; once one
 * entry waits, everything later queues behind it, even events that print nothing. Only output and
 * answers sent after printing depend on the printer being ready and the paper having stopped.
 * run() releases entries from the head until one may not go, and next_due() tells when to call it
 * again. Each entry carries an estimated size, added to its target's total by push() and taken off
 * by release().
 */
#include "vprinter/print_queue.h"

#include <algorithm>
#include <type_traits>

namespace zolt::vprinter {

namespace {

// What a copy of a waiting event costs, roughly: enough to bound the queue.
size_t size_of(const printer_state &state) {
  // Only the parts that vary in size are added to the fixed size, with a flat 64 bytes for each
  // user-defined character besides its columns.
  size_t total = sizeof state + state.tab_positions.size() * sizeof(int);
  for (const auto &[code, character] : state.characters.user_defined) total += 64 + character.columns.size();
  if (state.symbols.qr_data) total += state.symbols.qr_data->size();
  if (state.symbols.pdf_data) total += state.symbols.pdf_data->size();
  return total;
}

size_t size_of(const element &item) {
  return sizeof item + std::visit(
                           [](const auto &e) -> size_t {
                             using type = std::decay_t<decltype(e)>;
                             // The qr_symbol case has to stand before the general test for a
                             // `data` member, which would leave out `dark`.
                             if constexpr (std::is_same_v<type, raster_image>) return e.rows.size();
                             if constexpr (std::is_same_v<type, qr_symbol>) return e.data.size() + e.dark.size();
                             if constexpr (std::is_same_v<type, drawing>) return e.parameters.size();
                             if constexpr (requires { e.data.size(); }) return e.data.size();
                             return 0;
                           },
                           item);
}

}  // namespace

// Only line feeds and feeds given in lines count as lines; everything else moves dots alone. With
// a spacing of 30 dots, a feed of 3 lines is {90, 3}, while a feed of 80 units of 0.125 mm is {80,
// 0}.
paper_motion motion_of(const element &item, const printer_state &state) {
  const int spacing = line_spacing_dots(state);
  return std::visit(
      [&](const auto &e) -> paper_motion {
        using type = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<type, line_feed>) {
          return {spacing, 1};
        } else if constexpr (std::is_same_v<type, paper_feed>) {
          if (e.in_lines) return {spacing * e.amount, e.amount};
          return {vertical_dots(state, e.amount), 0};
        } else if constexpr (std::is_same_v<type, paper_cut>) {
          return {vertical_dots(state, e.feed), 0};
        } else if constexpr (std::is_same_v<type, raster_image>) {
          return {e.height * e.scale_y, 0};
        } else if constexpr (std::is_same_v<type, graphic_print>) {
          // The stored scale and the scale of the print command multiply: 100 dots high, scaled by
          // 2 and again by 2, moves 400. A missing graphic moves nothing.
          return {e.graphic ? e.graphic->height * e.graphic->scale_y * e.scale_y : 0, 0};
        } else if constexpr (std::is_same_v<type, bar_code>) {
          return {e.problem.empty() ? e.height : 0, 0};
        } else if constexpr (std::is_same_v<type, qr_symbol>) {
          return {e.modules * e.module_size, 0};
        } else if constexpr (std::is_same_v<type, pdf417_symbol>) {
          // Fewer than 3 rows, including 0, count as 3, so a row height and module width of 3 give
          // at least 27 dots.
          return {std::max(e.rows, 3) * e.row_height * e.module_width, 0};
        } else if constexpr (std::is_same_v<type, page_print>) {
          // The whole height of the page area is fed, however little was placed on it.
          return {vertical_dots(state, state.page.area.height), 0};
        } else {
          return {};
        }
      },
      item);
}

bool print_queue::may_go(bool needs_printer, print_clock::time_point now) const {
  return !needs_printer || (ready_ && now >= busy_until_);
}

void print_queue::print(print_target &target, const element &item, const printer_state &state,
                        print_clock::time_point now) {
  const paper_motion motion = motion_of(item, state);
  target.printed().output(item, state);
  // At 8 dots per millimetre, 800 dots at 100 mm/s take one second. The time is added to the later
  // of `busy_until_` and `now`, so movements follow one another and idle time is not credited.
  if (speed_ > 0 && motion.dots > 0) {
    const auto takes = std::chrono::duration<double>(motion.dots / 8.0 / speed_);
    busy_until_ = std::max(busy_until_, now) + std::chrono::duration_cast<print_clock::duration>(takes);
  }
  // Called last, when the element is out and the busy time is set. run() and drain() look at
  // `ready_` again for each entry, so a change of readiness made by the hook holds from the next
  // one.
  if (hook_) hook_(motion);
}

void print_queue::push(const std::shared_ptr<print_target> &target, what event, size_t size) {
  // The entry's shared pointer keeps the target alive while it waits, so the raw pointer used as
  // the key for its bytes stays valid.
  waiting_.push_back({target, std::move(event), size});
  waiting_bytes_[target.get()] += size;
}

void print_queue::stream_begin(const std::shared_ptr<print_target> &target, std::string_view source) {
  if (waiting_.empty()) {
    target->printed().stream_begin(source);
    return;
  }
  push(target, begin_entry{std::string(source)}, sizeof(entry) + source.size());
}

void print_queue::command(const std::shared_ptr<print_target> &target, const command_record &record) {
  if (waiting_.empty()) {
    target->printed().command(record);
    return;
  }
  // The bytes are copied beside the record, and deliver() sets the record's data from them, so
  // what is delivered does not depend on the caller's buffer.
  command_entry copy{record, bytes(record.data.begin(), record.data.end())};
  const size_t size = sizeof(entry) + copy.data.size() + copy.record.description.size() + copy.record.reply.size();
  push(target, std::move(copy), size);
}

void print_queue::problem(const std::shared_ptr<print_target> &target, const diagnostic &found) {
  if (waiting_.empty()) {
    target->printed().problem(found);
    return;
  }
  problem_entry copy{found, bytes(found.data.begin(), found.data.end())};
  const size_t size = sizeof(entry) + copy.data.size() + copy.found.message.size();
  push(target, std::move(copy), size);
}

void print_queue::output(const std::shared_ptr<print_target> &target, const element &item,
                         const printer_state &state) {
  const auto now = print_clock::now();
  if (waiting_.empty() && may_go(true, now)) {
    print(*target, item, state, now);
    return;
  }
  // The state is copied as it is now, because later commands may change it before this element is
  // printed.
  push(target, output_entry{item, std::make_shared<const printer_state>(state)},
       sizeof(entry) + size_of(item) + size_of(state));
}

void print_queue::answer(const std::shared_ptr<print_target> &target, std::span<const uint8_t> reply,
                         bool after_printing) {
  // An answer that need not follow printing only has to keep its place: with an empty queue it
  // goes out even while the printer is not ready.
  if (waiting_.empty() && may_go(after_printing, print_clock::now())) {
    target->answer(reply);
    return;
  }
  push(target, answer_entry{bytes(reply.begin(), reply.end()), after_printing}, sizeof(entry) + reply.size());
}

void print_queue::stream_end(const std::shared_ptr<print_target> &target) {
  if (waiting_.empty()) {
    target->printed().stream_end();
    return;
  }
  push(target, end_entry{}, sizeof(entry));
}

void print_queue::deliver(entry &e, print_clock::time_point now) {
  print_target &target = *e.target;
  std::visit(
      [&](auto &event) {
        using type = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<type, begin_entry>) {
          target.printed().stream_begin(event.source);
        } else if constexpr (std::is_same_v<type, command_entry>) {
          event.record.data = event.data;
          target.printed().command(event.record);
        } else if constexpr (std::is_same_v<type, problem_entry>) {
          event.found.data = event.data;
          target.printed().problem(event.found);
        } else if constexpr (std::is_same_v<type, output_entry>) {
          print(target, event.item, *event.state, now);
        } else if constexpr (std::is_same_v<type, answer_entry>) {
          target.answer(event.reply);
        } else {
          target.printed().stream_end();
        }
      },
      e.event);
}

bool print_queue::needs_printer(const entry &e) {
  if (std::holds_alternative<output_entry>(e.event)) return true;
  const auto *reply = std::get_if<answer_entry>(&e.event);
  return reply != nullptr && reply->after_printing;
}

// One `now` serves the whole pass. With a speed set, an element that moves the paper puts
// `busy_until_` past it, so the next output stays for a later run() while records between them
// still go out.
void print_queue::run(print_clock::time_point now) {
  while (!waiting_.empty()) {
    entry &head = waiting_.front();
    if (!may_go(needs_printer(head), now)) return;
    // The entry is taken off and its bytes released before delivery, so the queue and the totals
    // are already up to date when the target or the hook is called.
    entry taken = std::move(head);
    waiting_.pop_front();
    release(taken);
    deliver(taken, now);
  }
}

std::optional<print_clock::time_point> print_queue::next_due() const {
  if (waiting_.empty()) return std::nullopt;
  // The clock's epoch stands for "due at once", since this entry waits for neither paper nor time.
  if (!needs_printer(waiting_.front())) return print_clock::time_point{};
  // No time can be given while the printer is not ready, so run() has to be called after
  // set_ready(true).
  if (!ready_) return std::nullopt;
  return busy_until_;
}

size_t print_queue::waiting_bytes(const print_target *target) const {
  const auto found = waiting_bytes_.find(target);
  return found == waiting_bytes_.end() ? 0 : found->second;
}

void print_queue::release(const entry &e) {
  auto found = waiting_bytes_.find(e.target.get());
  if (found == waiting_bytes_.end()) return;
  // The minimum keeps the unsigned total from wrapping, and a total of zero is erased so that
  // finished targets leave no key behind.
  found->second -= std::min(found->second, e.size);
  if (found->second == 0) waiting_bytes_.erase(found);
}

void print_queue::drain() {
  const auto now = print_clock::now();
  while (!waiting_.empty()) {
    entry taken = std::move(waiting_.front());
    waiting_.pop_front();
    release(taken);
    const bool printing = needs_printer(taken);
    if (!printing || ready_) {
      // What waits only for time goes out now; the answers have nobody left to read them.
      if (!std::holds_alternative<answer_entry>(taken.event)) deliver(taken, std::max(now, busy_until_));
    }
  }
}

}  // namespace zolt::vprinter
