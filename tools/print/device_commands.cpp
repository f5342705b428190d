// cut, feed and drawer: moving the paper and firing the drawer.
#include "command_support.h"

namespace zolt::print {
namespace {

bool run_cut(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t feed = number_of(c, "--feed", 0, ok);
  // ok is tested first, so an unreadable --feed sends nothing to the printer.
  return ok && report("cut", PrtCutPaper(printer, c.options.count("--partial") ? ZOLT_CUT_PARTIAL : ZOLT_CUT_FULL, feed));
}

bool run_feed(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  // arguments[0] exists because feed_command asks for at least one argument and parse refuses
  // fewer.
  const uint32_t n = number_in(c, "LINES", c.arguments[0], ok);
  return ok && report("feed", PrtFeedLine(printer, n));
}

bool run_drawer(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t pin = number_of(c, "--pin", 0, ok);
  // The times count units of 2 ms: the defaults of 50 and 100 are 100 ms on and 200 ms off.
  const uint32_t on = number_of(c, "--on", 50, ok);
  const uint32_t off = number_of(c, "--off", 100, ok);
  return ok && report("drawer", PrtOpenDrawer(printer, pin, on, off));
}

}  // namespace

// A const object at namespace scope has internal linkage unless declared extern; without the word
// the command table could not link to it.
extern const command_entry cut_command = {
    "cut", 0, 0, {"--partial"}, {{"--feed", 0, 255}},
    "  cut                   cuts the paper             --partial   --feed 0-255 (dots before the cut)\n",
    run_cut,
};

// The true after run_feed is written out because the initialiser is positional and the rule for
// LINES comes after it.
extern const command_entry feed_command = {
    "feed", 1, 1, {}, {},
    "  feed LINES            feeds 0 to 255 lines\n",
    run_feed, true, {{"LINES", 0, 255}},
};

extern const command_entry drawer_command = {
    "drawer", 0, 0, {}, {{"--pin", 0, 1}, {"--on", 0, 255}, {"--off", 0, 255}},
    "  drawer                fires the drawer pulse     --pin 0|1   --on 0-255   --off 0-255 (2 ms units)\n",
    run_drawer,
};

}  // namespace zolt::print
