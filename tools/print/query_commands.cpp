// status and version: questions to the printer, answered on standard output.
#include <iostream>

#include "command_support.h"

namespace zolt::print {
namespace {

// The flags can be set together but one word is printed, so the order of the tests is the
// priority: a printer that is offline because its cover is open says "cover open", and "ready" is
// left for when none of the four bits is set.
bool run_status(PRT_HANDLE printer, const command &) {
  uint32_t status = 0;
  if (!report("status", PrtCheckPrinterState(printer, &status))) return false;
  const char *state = "ready";
  if (status & PRT_STATUS_COVER_OPEN) state = "cover open";
  else if (status & PRT_STATUS_OFFLINE) state = "offline";
  else if (status & PRT_STATUS_PAPER_END) state = "paper end";
  else if (status & PRT_STATUS_PAPER_NEAR_END) state = "paper near end";
  std::cout << state << "\n";
  return true;
}

bool run_version(PRT_HANDLE printer, const command &) {
  // The slots start at -1 so that the loop can tell those the library left alone. It stops at the
  // first negative one: 1, 4, -1 prints "1.4", and three times -1 prints "unknown".
  int32_t values[3] = {-1, -1, -1};
  if (!report("version", PrtGetPrinterVersion(printer, values, 2))) return false;
  std::string text;
  for (int32_t value : values) {
    if (value < 0) break;
    if (!text.empty()) text += '.';
    text += std::to_string(value);
  }
  std::cout << (text.empty() ? "unknown" : text) << "\n";
  return true;
}

}  // namespace

extern const command_entry status_command = {
    "status", 0, 0, {}, {},
    "  status                prints the printer's state: ready, paper end, paper near end, cover open, offline\n",
    run_status,
};

extern const command_entry version_command = {
    "version", 0, 0, {}, {},
    "  version               prints the printer's firmware version\n",
    run_version,
};

}  // namespace zolt::print
