/*
 * Works the printer's switches from one table, which lookup, reading, setting, the status text and
 * the command parser all go through. A control line is split into at most two words, checked in
 * full, and only then applied to the printer, so a rejected line changes nothing. Accepted
 * commands answer with the panel status as it stands afterwards.
 */
#include "vprinter/panel.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace zolt::vprinter {

namespace {

constexpr panel_switch switches[] = {
    {"paper-end", "paper end", &conditions::paper_end},
    {"paper-near-end", "paper near end", &conditions::paper_near_end},
    {"cover-open", "cover open", &conditions::cover_open},
    {"offline", "off line", &conditions::offline},
    {"drawer-open", "drawer open", &conditions::drawer_open},
    {"silent", "silent", nullptr},
};

// Cuts the first word off `line` and also drops the blanks after it, so an empty `line` means
// nothing is left. A carriage return ends a word: "offline on\r" gives "offline", then "on", and
// leaves `line` empty.
std::string_view next_word(std::string_view &line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r')) line.remove_prefix(1);
  return word;
}

}  // namespace

const char control_help[] =
    "Control commands, one a line on standard input while serving (SIGUSR1 also refills):\n"
    "  refill [LINES]      a new roll: paper end and near end clear, printing goes on with what\n"
    "                      the printer holds; LINES line feeds until it runs out (default endless)\n"
    "  SWITCH on|off       SWITCH is paper-end, paper-near-end, cover-open, offline, drawer-open or\n"
    "                      silent; answers change at once, automatic status back goes out where\n"
    "                      enabled, and nothing prints while the paper is out, the cover open or\n"
    "                      the printer off line\n"
    "  status              prints the switches\n";

std::span<const panel_switch> panel_switches() { return switches; }

const panel_switch *find_switch(std::string_view name) {
  for (const panel_switch &s : switches) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

// A null `condition` marks the switch that is kept by the printer itself and not in its
// conditions.
bool switch_state(const virtual_printer &printer, const panel_switch &which) {
  return which.condition != nullptr ? printer.status().*which.condition : printer.silent();
}

void set_switch(virtual_printer &printer, const panel_switch &which, bool on) {
  if (which.condition == nullptr) {
    printer.set_silent(on);
    return;
  }
  // The whole set is read, one member changed and the set handed back, so the other conditions
  // keep their values.
  conditions now = printer.status();
  now.*which.condition = on;
  printer.set_status(now);
}

std::string panel_status(const virtual_printer &printer) {
  std::string text;
  for (const panel_switch &s : switches) {
    text += s.name;
    text += switch_state(printer, s) ? " on, " : " off, ";
  }
  // No count means an endless roll; a count below zero is shown as 0.
  const auto left = printer.paper_lines_left();
  return text + (left ? "paper " + std::to_string(std::max(*left, 0L)) + " lines left" : "paper endless");
}

std::string run_control_command(virtual_printer &printer, std::string_view line) {
  const std::string_view command = next_word(line);
  const std::string_view argument = next_word(line);
  if (command.empty()) return {};
  if (!line.empty()) return "too many words: " + std::string(line) + " (see --help)";
  if (command == "status") return panel_status(printer);
  if (command == "refill") {
    // Stays empty when no number is given, which refill() takes as an endless roll.
    std::optional<long> lines;
    if (!argument.empty()) {
      const std::string text(argument);
      char *end = nullptr;
      const long value = std::strtol(text.c_str(), &end, 10);
      // The argument is not empty here, so `end` at the terminator means all of it was read: "12x"
      // stops at the x and is refused, as are "0" and "-3".
      if (*end != '\0' || value < 1) return "refill takes a number of lines of at least 1, not " + text;
      lines = value;
    }
    printer.refill(lines);
    return panel_status(printer);
  }
  const panel_switch *which = find_switch(command);
  if (which == nullptr) return "unknown control command " + std::string(command) + " (see --help)";
  if (argument != "on" && argument != "off") return std::string(command) + " takes on or off";
  set_switch(printer, *which, argument == "on");
  return panel_status(printer);
}

}  // namespace zolt::vprinter
