// The printer's command set as one table: each row says how a command begins (its prefix and the
// function bytes that pick it out of a family), how long it is, which parameter values the printer
// accepts, and which handler carries it out. The stream parser walks the table; nothing else knows
// the shape of a command. The table is the printer's own, not the library's: as an independent
// reader of the bytes the library writes, it must not share the tables of the code it judges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vprinter/events.h"
#include "vprinter/printer_state.h"

namespace zolt::vprinter {

struct value_range {
  uint32_t low;
  uint32_t high;
};
using value_ranges = std::vector<value_range>;

bool accepts(const value_ranges &ranges, uint32_t value);
// "0-2, 48-50"
std::string describe(const value_ranges &ranges);

// A little-endian number of 1, 2 or 4 bytes at a position of the command.
struct parameter {
  size_t at = 0;
  int width = 1;
  value_ranges accepted;  // empty: any value
  const char *what = "";
};

// A byte that must hold one of some values for the row to apply (the function byte of a family).
struct selector {
  size_t at = 0;
  value_ranges accepted;
};

struct measurement {
  enum class outcome { need_more, complete, malformed };
  outcome result = outcome::need_more;
  size_t length = 0;  // complete: the command's length; malformed: the bytes to skip; need_more: the
                      // fewest bytes the command can still have (0: not known)
  std::string problem;

  static measurement more(size_t at_least = 0) { return {outcome::need_more, at_least, {}}; }
  static measurement done(size_t n) { return {outcome::complete, n, {}}; }
  static measurement bad(size_t skip, std::string why) { return {outcome::malformed, skip, std::move(why)}; }
};
using measure_function = measurement (*)(std::span<const uint8_t> available, const printer_setup &setup);

enum class length_kind {
  fixed,           // `value` bytes
  until_nul,       // up to and including the first 00 at or after `value`, at most `limit` bytes
  counted,         // the byte at `value` counts the bytes that follow it
  field16,         // the two bytes at `value` count the bytes that follow them
  field32,         // the four bytes at `value` count the bytes that follow them (at most `limit`)
  measured,        // `measure` works it out
};

struct length_rule {
  length_kind kind = length_kind::fixed;
  size_t value = 0;
  size_t limit = 0;
  measure_function measure = nullptr;
};

inline length_rule fixed_length(size_t n) { return {length_kind::fixed, n, 0, nullptr}; }
inline length_rule until_nul(size_t from, size_t limit) { return {length_kind::until_nul, from, limit, nullptr}; }
inline length_rule counted_at(size_t at) { return {length_kind::counted, at, 0, nullptr}; }
inline length_rule field16_at(size_t at) { return {length_kind::field16, at, 0, nullptr}; }
inline length_rule field32_at(size_t at, size_t limit) { return {length_kind::field32, at, limit, nullptr}; }
inline length_rule measured_by(measure_function f) { return {length_kind::measured, 0, 0, f}; }

// The longest command the printer buffers (a keyed graphic of 8192 x 2304 dots is 2.3 MB).
inline constexpr size_t longest_command = 16u << 20;

struct command_row;

// One complete command handed to a handler.
struct command_view {
  const command_row *row = nullptr;
  std::span<const uint8_t> data;
  size_t offset = 0;

  uint8_t at(size_t i) const { return i < data.size() ? data[i] : 0; }
  uint32_t u16(size_t i) const { return at(i) | (uint32_t{at(i + 1)} << 8); }
  uint32_t u32(size_t i) const { return u16(i) | (u16(i + 2) << 16); }
  int16_t s16(size_t i) const { return static_cast<int16_t>(u16(i)); }
  std::span<const uint8_t> from(size_t i) const { return i < data.size() ? data.subspan(i) : std::span<const uint8_t>{}; }
};

// The elements one command prints, kept from command to command: the bytes of an image or a
// symbol go into the room the last element of its kind left (no allocation per element of a
// stream's usual size).
class element_list {
 public:
  void clear() {
    for (size_t i = 0; i < used_; ++i) {
      const size_t kind = items_[i].index();
      std::visit(
          [&](auto &item) {
            if (bytes *room = room_of(item); room != nullptr && room->capacity() > spares_[kind].capacity()) {
              room->swap(spares_[kind]);
            }
          },
          items_[i]);
      items_[i] = line_feed{};  // nothing else is held on to (a stored graphic, a symbol's picture)
    }
    used_ = 0;
  }
  void push(element item) {
    if (used_ < items_.size()) {
      items_[used_] = std::move(item);
    } else {
      items_.push_back(std::move(item));
    }
    ++used_;
  }
  // The next element, a fresh `T` whose bytes have the room the last one of its kind left.
  template <typename T>
  T &reuse() {
    push(T{});
    element &slot = items_[used_ - 1];
    T &item = std::get<T>(slot);
    if (bytes *room = room_of(item)) room->swap(spares_[slot.index()]);
    return item;
  }
  bool empty() const { return used_ == 0; }
  const element *begin() const { return items_.data(); }
  const element *end() const { return items_.data() + used_; }

 private:
  static bytes *room_of(raster_image &item) { return &item.rows; }
  static bytes *room_of(column_image &item) { return &item.data; }
  static bytes *room_of(bar_code &item) { return &item.data; }
  static bytes *room_of(qr_symbol &item) { return &item.data; }
  template <typename other>
  static bytes *room_of(other &) {
    return nullptr;
  }

  std::vector<element> items_;
  size_t used_ = 0;
  bytes spares_[std::variant_size_v<element>];
};

// What a handler works with, and what it leaves for the interpreter to deliver.
class command_context {
 public:
  // `output` and `text` are the interpreter's, emptied first and kept from command to command (no
  // allocation per command).
  command_context(const command_view &command, printer_setup &configured, printer_state &current,
                  printer_memory &stores, element_list &elements, std::string &text)
      : cmd(command), setup(configured), state(current), memory(stores), description(text), output(elements) {
    output.clear();
    description.clear();
  }

  const command_view cmd;
  printer_setup &setup;
  printer_state &state;
  printer_memory &memory;

  std::string &description;  // the listing's parameter text
  bool describing = true;   // some sink reads the description (else costly parts of it are left out)
  element_list &output;
  std::vector<bytes> replies;
  int macro_runs = 0;  // GS ^: how often to replay the macro after this command
  // Reported after the command's record: what is wrong in a command the printer takes.
  std::vector<std::pair<problem_kind, std::string>> notes;

  void emit(element item) { output.push(std::move(item)); }
  void note(problem_kind kind, std::string what) { notes.emplace_back(kind, std::move(what)); }
  void reply(bytes answer) { replies.push_back(std::move(answer)); }
  void add(const std::string &more) {
    if (!description.empty()) description += ", ";
    description += more;
  }
};

using handler_function = void (*)(command_context &context);
// A further test of a complete command; returns the problem, or an empty text when it is fine.
using check_function = std::string (*)(const command_view &command, const printer_setup &setup);

enum requirement : unsigned {
  needs_nothing = 0,
  needs_page_mode = 1,    // the model has page mode
  needs_usb_control = 2,  // the model has the USB control commands
};

struct command_row {
  const char *name = "";
  bytes prefix;
  std::vector<selector> selectors;
  length_rule length;
  std::vector<parameter> parameters;
  handler_function handle = nullptr;  // none: an unknown function of a known family, skipped whole
  check_function check = nullptr;
  unsigned needs = needs_nothing;
  // A command of other printer families that encoders send by mistake ("italic on"): not in this
  // printer's command set, skipped by its known length and reported as such.
  const char *foreign = nullptr;
  // A switch the printer keeps that changes nothing the drawing shows ("unidirectional printing"):
  // bit 0 of its one parameter byte turns it on. Its handler is on_setting, which lists it.
  const char *setting = nullptr;
};

// Every command, in the order they are tried (within one prefix, the first row whose selectors match).
const std::vector<command_row> &command_table();
// The label command set's version request, found inside printable text.
const command_row &label_version_request();
inline constexpr std::string_view label_version_text = "ZZZGETVERSION";

// Matching one command at the start of `available`, which begins with a control byte.
struct match {
  enum class outcome {
    need_more,  // the command is not complete yet (`length`, when known, is its full length)
    command,    // `row` applies, `length` bytes
    unknown,    // nothing applies: skip `length` bytes
    invalid,    // `row` applies but the printer refuses it: skip `length` bytes
    foreign,    // `row` is another printer family's command: skip `length` bytes
  };
  outcome result = outcome::need_more;
  const command_row *row = nullptr;
  size_t length = 0;
  std::string problem;
  size_t at_least = 0;  // need_more: the fewest bytes the command can have, when its length is not known
};
match match_command(std::span<const uint8_t> available, const printer_setup &setup);

}  // namespace zolt::vprinter
