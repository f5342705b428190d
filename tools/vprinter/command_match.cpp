// Finding the command at the start of the unread bytes: the one walk over the command table.
//
// Skip rules, so that every byte of a stream is accounted for in a defined way:
//  - a control byte that begins no command is skipped alone;
//  - an introducer (DLE, ESC, FS, GS, RS) followed by a byte that continues no command is skipped
//    with that byte when it is printable (ESC x), alone when it is a control byte (which is then read
//    as the start of the next command);
//  - a family whose function byte is unknown (GS k m with an unknown m) is skipped up to and
//    including that byte; a family with a length field (GS ( x, ESC ( x, FS ( x, GS 8 L) is skipped
//    by its length field;
//  - a complete command whose parameters the printer refuses is skipped whole (its length taken
//    from its own length rule) and changes nothing;
//  - a length that cannot be worked out (no terminator, a length beyond what the printer buffers,
//    malformed compressed rows) skips the command's fixed header.
#include <algorithm>
#include <array>
#include <cstdio>

#include "vprinter/command_table.h"

namespace zolt::vprinter {

bool accepts(const value_ranges &ranges, uint32_t value) {
  if (ranges.empty()) return true;
  return std::any_of(ranges.begin(), ranges.end(),
                     [value](const value_range &r) { return value >= r.low && value <= r.high; });
}

std::string describe(const value_ranges &ranges) {
  std::string text;
  for (const value_range &r : ranges) {
    if (!text.empty()) text += ", ";
    text += std::to_string(r.low);
    if (r.high != r.low) {
      text += '-';
      text += std::to_string(r.high);
    }
  }
  return text;
}

namespace {

std::string hex_of(std::span<const uint8_t> data, size_t limit = 8) {
  std::string text;
  char piece[4];
  for (size_t i = 0; i < data.size() && i < limit; ++i) {
    std::snprintf(piece, sizeof piece, "%s%02X", i == 0 ? "" : " ", data[i]);
    text += piece;
  }
  if (data.size() > limit) text += " ...";
  return text;
}

size_t common_prefix(std::span<const uint8_t> available, const bytes &prefix) {
  size_t n = 0;
  while (n < available.size() && n < prefix.size() && available[n] == prefix[n]) ++n;
  return n;
}

uint32_t read_number(std::span<const uint8_t> data, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | data[at + static_cast<size_t>(i)];
  return value;
}

measurement measure(const command_row &row, std::span<const uint8_t> available, const printer_setup &setup) {
  const length_rule &rule = row.length;
  const size_t have = available.size();
  switch (rule.kind) {
    case length_kind::fixed:
      return measurement::done(rule.value);
    case length_kind::until_nul:
      for (size_t i = rule.value; i < have && i < rule.limit; ++i) {
        if (available[i] == 0) return measurement::done(i + 1);
      }
      if (have >= rule.limit) {
        return measurement::bad(rule.value, "no terminating 00 within " + std::to_string(rule.limit) + " bytes");
      }
      return measurement::more();
    case length_kind::counted:
      if (have <= rule.value) return measurement::more();
      return measurement::done(rule.value + 1 + available[rule.value]);
    case length_kind::field16:
      if (have < rule.value + 2) return measurement::more();
      return measurement::done(rule.value + 2 + read_number(available, rule.value, 2));
    case length_kind::field32: {
      if (have < rule.value + 4) return measurement::more();
      const size_t count = read_number(available, rule.value, 4);
      if (count > rule.limit) {
        return measurement::bad(rule.value + 4, "length " + std::to_string(count) + " beyond the " +
                                                    std::to_string(rule.limit) + " bytes the printer buffers");
      }
      return measurement::done(rule.value + 4 + count);
    }
    case length_kind::measured:
      return rule.measure(available, setup);
  }
  return measurement::more();
}

bool selectors_hold(const command_row &row, std::span<const uint8_t> available, bool &need_more) {
  for (const selector &s : row.selectors) {
    if (s.at >= available.size()) {
      need_more = true;
      return false;
    }
    if (!accepts(s.accepted, available[s.at])) return false;
  }
  return true;
}

std::string refusal(const command_row &row, std::span<const uint8_t> command, const printer_setup &setup) {
  for (const parameter &p : row.parameters) {
    if (p.at + static_cast<size_t>(p.width) > command.size()) {
      return "too short for its " + std::string(p.what) + " (" + std::to_string(command.size()) + " bytes)";
    }
    const uint32_t value = read_number(command, p.at, p.width);
    if (!accepts(p.accepted, value)) {
      return std::string(p.what) + " " + std::to_string(value) + " out of range (accepted " +
             describe(p.accepted) + ")";
    }
  }
  if ((row.needs & needs_page_mode) != 0 && !setup.page_mode_supported) {
    return "model " + setup.model_name + " has no page mode";
  }
  if ((row.needs & needs_usb_control) != 0 && !setup.usb_control) {
    return "model " + setup.model_name + " has no USB control commands";
  }
  if (row.check != nullptr) {
    command_view view{&row, command, 0};
    return row.check(view, setup);
  }
  return {};
}

// The rows by their first two bytes, longer prefixes first (in table order within one length);
// the rows of a single byte apart. Matching looks only at the rows that can apply.
struct first_byte_rows {
  std::array<std::vector<const command_row *>, 256> by_second;  // prefixes of two bytes or more
  std::vector<const command_row *> single;                      // one-byte prefixes
};

const first_byte_rows &rows_beginning_with(uint8_t first) {
  static const std::array<first_byte_rows, 256> index = [] {
    std::array<first_byte_rows, 256> rows;
    for (const command_row &row : command_table()) {
      first_byte_rows &of = rows[row.prefix[0]];
      (row.prefix.size() == 1 ? of.single : of.by_second[row.prefix[1]]).push_back(&row);
    }
    for (auto &of : rows) {
      for (auto &list : of.by_second) {
        std::stable_sort(list.begin(), list.end(),
                         [](const command_row *a, const command_row *b) { return a->prefix.size() > b->prefix.size(); });
      }
    }
    return rows;
  }();
  return index[first];
}

bool has_longer_rows(const first_byte_rows &of) {
  return std::any_of(of.by_second.begin(), of.by_second.end(), [](const auto &list) { return !list.empty(); });
}

}  // namespace

match match_command(std::span<const uint8_t> available, const printer_setup &setup) {
  const first_byte_rows &of = rows_beginning_with(available[0]);
  static const std::array<bool, 256> longer = [] {
    std::array<bool, 256> out{};
    for (int b = 0; b < 256; ++b) out[static_cast<size_t>(b)] = has_longer_rows(rows_beginning_with(static_cast<uint8_t>(b)));
    return out;
  }();
  if (available.size() == 1 && longer[available[0]]) return {};  // a longer command may still arrive

  // Rows whose prefix is all there are tried longest first; the first whose selectors hold applies.
  const command_row *chosen = nullptr;
  const command_row *first_whole = nullptr;
  size_t longest_partial = longer[available[0]] ? 1 : 0;  // bytes matched by rows that failed within their prefix
  const auto try_row = [&](const command_row *row, bool &stop, match &early) {
    const size_t n = common_prefix(available, row->prefix);
    if (n != row->prefix.size()) {
      if (n == available.size()) {
        early = {};  // a longer command may still arrive
        stop = true;
      }
      longest_partial = std::max(longest_partial, n);
      return;
    }
    if (first_whole == nullptr) first_whole = row;
    bool need_more = false;
    if (selectors_hold(*row, available, need_more)) {
      chosen = row;
      stop = true;
    } else if (need_more) {
      early = {match::outcome::need_more, row, 0, {}};
      stop = true;
    }
  };
  bool stop = false;
  match early;
  if (available.size() > 1) {
    for (const command_row *row : of.by_second[available[1]]) {
      try_row(row, stop, early);
      if (stop) break;
    }
  }
  for (const command_row *row : of.single) {
    if (stop) break;
    try_row(row, stop, early);
  }
  if (stop && chosen == nullptr) return early;

  if (chosen == nullptr) {
    if (first_whole != nullptr) {
      // A known beginning with a function byte that no row takes: skip through that byte.
      const size_t known = first_whole->prefix.size();
      if (available.size() <= known) return {};
      return {match::outcome::unknown, nullptr, known + 1, "unknown command " + hex_of(available.first(known + 1))};
    }
    if (longest_partial == 0) {
      return {match::outcome::unknown, nullptr, 1, "unknown control byte " + hex_of(available.first(1))};
    }
    const size_t skip = longest_partial + (available[longest_partial] >= 0x20 ? 1 : 0);
    return {match::outcome::unknown, nullptr, skip, "unknown command " + hex_of(available.first(skip))};
  }

  const measurement size = measure(*chosen, available, setup);
  if (size.result == measurement::outcome::need_more) return {match::outcome::need_more, chosen, 0, {}, size.length};
  if (size.result == measurement::outcome::malformed) {
    return {match::outcome::invalid, chosen, std::min(std::max<size_t>(size.length, 1), available.size()),
            size.problem};
  }
  if (size.length > longest_command) {
    return {match::outcome::invalid, chosen, chosen->prefix.size(),
            "length " + std::to_string(size.length) + " beyond the " + std::to_string(longest_command) +
                " bytes the printer buffers"};
  }
  if (size.length > available.size()) return {match::outcome::need_more, chosen, size.length, {}};

  const std::span<const uint8_t> command = available.first(size.length);
  if (chosen->foreign != nullptr) return {match::outcome::foreign, chosen, size.length, chosen->foreign};
  if (chosen->handle == nullptr) {
    return {match::outcome::unknown, chosen, size.length, "unknown command " + hex_of(command)};
  }
  std::string problem = refusal(*chosen, command, setup);
  if (!problem.empty()) return {match::outcome::invalid, chosen, size.length, std::move(problem)};
  return {match::outcome::command, chosen, size.length, {}};
}

}  // namespace zolt::vprinter
