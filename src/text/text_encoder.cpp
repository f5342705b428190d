#include "text/text_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "helper/command.h"
#include "text/ascii_run.h"
#include "text/character_lookup.h"
#include "text/utf8.h"

namespace zolt::text {
namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t file_separator = 0x1C;
constexpr size_t ascii_chunk = 64 * 1024;

// Line feed, carriage return and tab keep their meaning in every table and mode.
bool passes_through(uint32_t c) noexcept { return c == '\n' || c == '\r' || c == '\t'; }
bool is_control(uint32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

class encoder {
 public:
  encoder(const encoder_setup &setup, const uint8_t *text, size_t length, printer_side side, byte_output &out) noexcept
      : setup_(setup), text_(text), length_(length), side_(side), out_(out) {
    all_slots_ = setup.tables | (setup.double_byte != nullptr ? double_byte_bit : 0);
  }

  int32_t run() noexcept {
    size_t at = 0;
    while (at < length_) {
      if (side_.known && (full_ascii_tables & table_bit(side_.table)) != 0) {
        ZOLT_TRY(copy_plain(at));
        if (at >= length_) break;
      }
      const decoded d = decode_utf8(text_ + at, length_ - at);
      uint32_t c = d.character;
      bool unshowable = false;
      if (!d.valid) {
        if (!setup_.replace_invalid) return ZOLT_FAIL(PRT_ERR_PARAM);
        c = setup_.replacement;
        unshowable = true;
      }
      const character_entry *entry = &entry_of(c);
      if (!current_holds(c, *entry)) {
        if (!unshowable && holders(c, *entry, underlying()) == 0) {
          c = setup_.replacement;
          entry = &entry_of(c);
          unshowable = true;
        }
        if (!current_holds(c, *entry)) ZOLT_TRY(switch_to(choose(c, *entry, at + d.length)));
      }
      if (unshowable) ++counts_.unshowable;
      ZOLT_TRY(emit(c, *entry));
      at += d.length;
    }
    return PRT_OK;
  }

  const printer_side &side() const noexcept { return side_; }
  const encode_counts &counts() const noexcept { return counts_; }

 private:
  // The table the double-byte mode reads ASCII bytes through: the current one, or the default that
  // is selected with it when nothing is known.
  int underlying() const noexcept { return side_.known ? side_.table : setup_.order[0]; }

  uint16_t double_byte_code(uint32_t c) const noexcept {
    return setup_.double_byte == nullptr ? 0 : double_byte_code_of(*setup_.double_byte, c);
  }

  // The slots that can show c. Wide characters go to the double-byte mode; other characters only
  // when no table has them; ASCII in that mode is read through the underlying table.
  uint64_t holders(uint32_t c, const character_entry &entry, int underlying_table) const noexcept {
    if (passes_through(c)) return all_slots_;
    if (is_control(c)) return 0;
    const uint64_t tables = entry.single_tables | entry.pair_tables;
    uint64_t slots = tables & setup_.tables;
    if (setup_.double_byte == nullptr) return slots;
    if (c < 0x80) {
      if ((tables & table_bit(underlying_table)) != 0) slots |= double_byte_bit;
    } else if ((slots == 0 || is_double_width(c)) && double_byte_code(c) != 0) {
      slots |= double_byte_bit;
    }
    return slots;
  }

  bool current_holds(uint32_t c, const character_entry &entry) const noexcept {
    if (!side_.known) return false;
    if (side_.double_byte) return (holders(c, entry, side_.table) & double_byte_bit) != 0;
    if (passes_through(c)) return true;
    return !is_control(c) && ((entry.single_tables | entry.pair_tables) & table_bit(side_.table)) != 0;
  }

  // The slot holding the longest run from `first` on (the characters after it start at `next`).
  // Ties go to the current table, then to the default, then by the list's order; a table before the
  // double-byte mode.
  int choose(uint32_t first, const character_entry &first_entry, size_t next) noexcept {
    const int base = underlying();
    uint64_t candidates = all_slots_ & holders(first, first_entry, base);
    // Plain ASCII separates none of the slots that read it as it is; while one of them is left, a
    // run of it is skipped at once and only takes out the slots that lack one of its bytes.
    const uint64_t ascii_slots = full_ascii_tables | ((full_ascii_tables & table_bit(base)) != 0 ? double_byte_bit : 0);
    size_t at = next;
    while (at < length_ && (candidates & (candidates - 1)) != 0) {
      if ((candidates & ascii_slots) != 0) {
        const ascii_run run = copy_plain_ascii(text_ + at, length_ - at, nullptr);
        if (run.length > 0) {
          // The run after `first` is copied next: it need not be scanned again.
          if (at == next) scanned_ = {at, run};
          candidates &= ~lacking(candidates & ~ascii_slots, base, text_ + at, run.length);
          at += run.length;
          continue;
        }
      }
      const decoded d = decode_utf8(text_ + at, length_ - at);
      uint64_t slots = d.valid ? holders(d.character, entry_of(d.character), base) : 0;
      if (slots == 0) slots = holders(setup_.replacement, entry_of(setup_.replacement), base);
      if ((candidates & slots) == 0) break;
      candidates &= slots;
      at += d.length;
    }
    const uint64_t tables = candidates & ~double_byte_bit;
    if (tables == 0) return double_byte_slot;
    // Leaving the double-byte mode for the table it reads ASCII through needs no ESC t.
    if (side_.known && (tables & table_bit(side_.table)) != 0) return side_.table;
    for (int i = 0; i < setup_.order_count; ++i) {
      if ((tables & table_bit(setup_.order[i])) != 0) return setup_.order[i];
    }
    return std::countr_zero(tables);
  }

  // The slots among `partial` (tables lacking some ASCII, or the double-byte mode reading through
  // one) that lack a byte of the plain ASCII run.
  uint64_t lacking(uint64_t partial, int base, const uint8_t *run, size_t length) const noexcept {
    uint64_t out = 0;
    for (uint64_t slots = partial; slots != 0; slots &= slots - 1) {
      const int slot = std::countr_zero(slots);
      const int table = slot == double_byte_slot ? base : slot;
      for (const char *gap = ascii_gaps[table]; *gap != '\0'; ++gap) {
        if (std::memchr(run, *gap, length) != nullptr) {
          out |= uint64_t{1} << slot;
          break;
        }
      }
    }
    return out;
  }

  void put_table(int index) noexcept {
    const uint8_t select[3] = {escape, 't', table_number_of(index)};
    out_.put(select, 3);
  }
  void put_double_byte(bool on) noexcept {
    const uint8_t command[2] = {file_separator, static_cast<uint8_t>(on ? '&' : '.')};
    out_.put(command, 2);
  }

  int32_t switch_to(int slot) noexcept {
    if (slot == double_byte_slot) {
      const int table = underlying();
      const bool select_table = !side_.known;
      ZOLT_TRY(out_.reserve(select_table ? 5 : 2));
      if (select_table) put_table(table);
      put_double_byte(true);
      side_ = {true, table, true};
      return PRT_OK;
    }
    const bool leave_double_byte = !side_.known || side_.double_byte;
    const bool select_table = !side_.known || side_.table != slot;
    ZOLT_TRY(out_.reserve((leave_double_byte ? 2 : 0) + (select_table ? 3 : 0)));
    if (leave_double_byte) put_double_byte(false);
    if (select_table) put_table(slot);
    side_ = {true, slot, false};
    return PRT_OK;
  }

  // c in the current slot, which holds it.
  int32_t emit(uint32_t c, const character_entry &entry) noexcept {
    if (passes_through(c)) return put_one(static_cast<uint8_t>(c), 0);
    if (side_.double_byte && c >= 0x80) {
      const uint16_t code = double_byte_code(c);
      return put_two(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 2);
    }
    uint8_t bytes[2];
    if (bytes_in_table(entry, side_.table, bytes) == 1) return put_one(bytes[0], entry.cells);
    return put_two(bytes[0], bytes[1], 1);
  }
  int32_t put_one(uint8_t byte, uint32_t cells) noexcept {
    ZOLT_TRY(out_.reserve(1));
    out_.put(byte);
    counts_.cells += cells;
    return PRT_OK;
  }
  int32_t put_two(uint8_t first, uint8_t second, uint32_t cells) noexcept {
    ZOLT_TRY(out_.reserve(2));
    out_.put(first);
    out_.put(second);
    counts_.cells += cells;
    return PRT_OK;
  }

  // From `at` on, what the current table shows as it stands, written straight out: plain ASCII, and
  // outside the double-byte mode the characters the table holds as one byte. Returns at anything
  // else, for the character-by-character path.
  int32_t copy_plain(size_t &at) noexcept {
    while (at < length_) {
      size_t room = out_.room();
      if (room == 0) {
        ZOLT_TRY(out_.reserve(std::min(length_ - at, ascii_chunk)));
        room = out_.room();
      }
      if (text_[at] < 0x80) {
        if (at == scanned_.begin) {
          ZOLT_TRY(copy_scanned(at));
          continue;
        }
        const size_t limit = std::min({length_ - at, room, ascii_chunk});
        uint8_t *target = out_.data() == nullptr ? nullptr : out_.data() + out_.length();
        const ascii_run run = copy_plain_ascii(text_ + at, limit, target);
        out_.advance(run.length);
        counts_.cells += run.length - run.controls;
        at += run.length;
        if (run.length == 0) return PRT_OK;
        continue;
      }
      if (side_.double_byte) return PRT_OK;
      // The output's cursor in locals: a byte written through a pointer could be any object's.
      uint8_t *data = out_.data();
      const size_t first = out_.length();
      // Each character takes two bytes of text or more for its one byte of output.
      const size_t end = first + std::min(room, length_ - at);
      size_t written = first;
      uint64_t cells = 0;
      while (at < length_ && written < end && text_[at] >= 0x80) {
        const decoded d = decode_utf8(text_ + at, length_ - at);
        if (!d.valid) break;
        const single_byte b = single_byte_of(d.character);
        if (b.cells == no_single_byte) break;
        if (data != nullptr) data[written] = b.byte;
        ++written;
        cells += b.cells;
        at += d.length;
      }
      out_.advance(written - first);
      counts_.cells += cells;
      if (written < end && at < length_ && text_[at] >= 0x80) return PRT_OK;
    }
    return PRT_OK;
  }

  // c as one byte of the current table, through a small cache by character: a text repeats few
  // letters beyond ASCII, and the table's data takes four dependent reads to answer.
  struct single_byte {
    uint8_t byte;
    uint8_t cells;  // no_single_byte: the table lacks c
  };
  static constexpr uint8_t no_single_byte = 0xFF;
  static constexpr size_t cache_size = 64;
  static constexpr size_t cached_length = 256;
  struct cached_byte {
    uint32_t key;
    single_byte value;
  };
  // Neighbouring characters of one table, as a script's letters are, take different slots.
  static size_t slot_of(uint32_t c, int table) noexcept {
    return (c + (c >> 6) + 7 * static_cast<uint32_t>(table)) % cache_size;
  }
  single_byte single_byte_of(uint32_t c) noexcept {
    // A short text (a cell's line, say) is done before clearing the cache would pay.
    if (length_ < cached_length) return single_byte_in_table(c);
    if (!cache_ready_) {
      for (cached_byte &slot : cache_) slot.key = 0;
      cache_ready_ = true;
    }
    // Characters from 80 up, with the table: never 0, the empty key.
    const uint32_t key = c << 6 | static_cast<uint32_t>(side_.table);
    cached_byte &slot = cache_[slot_of(c, side_.table)];
    if (slot.key != key) slot = {key, single_byte_in_table(c)};
    return slot.value;
  }
  single_byte single_byte_in_table(uint32_t c) const noexcept {
    const character_entry &e = entry_of(c);
    const uint64_t bit = table_bit(side_.table);
    if (is_control(c) || (e.single_tables & bit) == 0) return {0, no_single_byte};
    return {single_bytes[e.single_at + count_bits(e.single_tables & (bit - 1))], e.cells};
  }

  // The run the last look ahead scanned, copied without a second scan.
  int32_t copy_scanned(size_t &at) noexcept {
    const ascii_run run = scanned_.run;
    scanned_ = {};
    for (size_t done = 0; done < run.length;) {
      const size_t left = run.length - done;
      if (out_.room() == 0) ZOLT_TRY(out_.reserve(std::min(left, ascii_chunk)));
      const size_t now = std::min(left, out_.room());
      if (out_.data() != nullptr) std::memcpy(out_.data() + out_.length(), text_ + at + done, now);
      out_.advance(now);
      done += now;
    }
    counts_.cells += run.length - run.controls;
    at += run.length;
    return PRT_OK;
  }

  const encoder_setup &setup_;
  const uint8_t *text_;
  size_t length_;
  printer_side side_;
  byte_output &out_;
  uint64_t all_slots_ = 0;
  encode_counts counts_;
  struct {
    size_t begin = SIZE_MAX;
    ascii_run run{};
  } scanned_;
  bool cache_ready_ = false;  // cache_ is cleared on its first use: most texts never need it
  cached_byte cache_[cache_size];
};

}  // namespace

character_width measure(const encoder_setup &setup, uint32_t c) noexcept {
  // Printable ASCII, nearly all of a receipt, from any table that reads it as it is.
  if (c >= 0x20 && c < 0x7F && (setup.tables & full_ascii_tables) != 0) return {1, false};
  for (int round = 0; round < 2; ++round) {
    if (passes_through(c)) return {0, false};
    if (!is_control(c)) {
      const character_entry &e = entry_of(c);
      const uint64_t tables = (e.single_tables | e.pair_tables) & setup.tables;
      if (setup.double_byte != nullptr && c >= 0x80 && (tables == 0 || is_double_width(c)) &&
          double_byte_code_of(*setup.double_byte, c) != 0) {
        return {2, true};
      }
      if (tables != 0) return {(e.single_tables & setup.tables) != 0 ? e.cells : 1u, false};
    }
    c = setup.replacement;  // unshowable: what stands for it, which is showable
  }
  return {1, false};
}

int32_t encode(const encoder_setup &setup, const uint8_t *text, size_t length, printer_side &side, byte_output &out,
               encode_counts &counts) noexcept {
  encoder e(setup, text, length, side, out);
  ZOLT_TRY(e.run());
  side = e.side();
  counts = e.counts();
  return PRT_OK;
}

}  // namespace zolt::text
