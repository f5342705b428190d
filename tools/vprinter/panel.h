// The printer's panel: the switches a person works while the printer runs, and the control
// commands that work them (one a line on the program's standard input; the browser view uses the
// same table).
//
//   refill [LINES]       a new roll (LINES line feeds until it runs out; default endless)
//   paper-end on|off     and paper-near-end, cover-open, offline, drawer-open, silent
//   status               the switches as they stand
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vprinter/virtual_printer.h"

namespace zolt::vprinter {

struct panel_switch {
  const char *name;              // "paper-end"
  const char *label;             // "paper end"
  bool conditions::*condition;   // none for "silent"
};

// Every switch, in the order the panel shows them.
std::span<const panel_switch> panel_switches();
const panel_switch *find_switch(std::string_view name);
bool switch_state(const virtual_printer &printer, const panel_switch &which);
void set_switch(virtual_printer &printer, const panel_switch &which, bool on);
// "paper-end off, paper-near-end off, ..., silent off, paper endless" (or "paper 12 lines left").
std::string panel_status(const virtual_printer &printer);

// Carries out one control command; the line to answer with (what changed, or what was wrong).
std::string run_control_command(virtual_printer &printer, std::string_view line);
// The commands, for --help.
extern const char control_help[];

}  // namespace zolt::vprinter
