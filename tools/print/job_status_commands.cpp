// watch and --confirm: the printer's state as it changes, and waiting until a job is printed.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "command_support.h"
#include "job_status.h"

namespace zolt::print {
namespace {

// volatile sig_atomic_t is the type a signal handler may portably write. Nothing sets it back to
// 0, so a second watch on the same command line ends at once after an interrupt.
volatile std::sig_atomic_t interrupted = 0;

// Does nothing but set the flag, since few functions may be called from a signal handler; the loop
// in run_watch does the rest.
void on_interrupt(int) { interrupted = 1; }

// A state as one line: "ready" or what is not, in the order a user looks for it.
std::string describe(const zolt_printer_state &s) {
  // A pointer to member lets one loop test all the fields, so a further state needs only a line in
  // the table.
  struct flag_name {
    uint8_t zolt_printer_state::*field;
    const char *name;
  };
  static const flag_name flags[] = {
      {&zolt_printer_state::cover_open, "cover open"},
      {&zolt_printer_state::paper_end, "paper end"},
      {&zolt_printer_state::paper_near_end, "paper near end"},
      {&zolt_printer_state::autocutter_error, "auto-cutter error"},
      {&zolt_printer_state::unrecoverable_error, "unrecoverable error"},
      {&zolt_printer_state::recoverable_error, "recoverable error"},
      {&zolt_printer_state::auto_recoverable_error, "auto-recoverable error"},
      {&zolt_printer_state::feed_button, "feed button"},
      {&zolt_printer_state::drawer_open, "drawer open"},
  };
  // Being off line comes first and the flags follow in table order: off line with the cover open
  // gives "off line, cover open". On line with no flag set leaves the text empty, which becomes
  // "ready".
  std::string text = s.online != 0 ? "" : "off line";
  for (const flag_name &flag : flags) {
    if (s.*flag.field == 0) continue;
    if (!text.empty()) text += ", ";
    text += flag.name;
  }
  return text.empty() ? "ready" : text;
}

// Local time with milliseconds, such as "09:05:07.042".
std::string clock_time() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // tm has no field finer than seconds, so the milliseconds come from the same instant; the
  // remainder by 1000 is the part within the current second.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return text;
}

// Until interrupted (or --count changes were printed): one line per status packet that changed.
bool run_watch(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  // The option's rule starts at 1, so 0 can only mean that --count is absent, and the loop then
  // has no limit.
  const uint32_t count = number_of(c, "--count", 0, ok);
  // Status back is requested before the handlers are installed, so a refusal leaves the signals as
  // they were.
  if (!ok || !report("watch", PrtEnableStatusBack(printer, ZOLT_STATUS_BACK_ALL))) return false;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  uint32_t printed = 0;
  // The short timeout of PrtGetStatus brings the loop back to this test even when the printer is
  // silent. An interrupt ends the loop normally and the command returns true, so commands after
  // watch still run.
  while (interrupted == 0 && (count == 0 || printed < count)) {
    zolt_printer_state state{};
    const int32_t result = PrtGetStatus(printer, 200, &state);
    if (result == PRT_ERR_IO_READ_TIMEOUT) continue;  // nothing yet
    if (!report("watch", result)) return false;
    // A packet without a change is neither printed nor counted towards --count.
    if (state.changed == 0) continue;
    // endl flushes each line, so a program reading through a pipe sees the change at once.
    std::cout << clock_time() << ' ' << describe(state) << std::endl;
    ++printed;
  }
  return true;
}

// Ties a result code to the exit status and the words shown for it.
struct ending {
  int32_t result;
  int exit_status;
  const char *says;
};

// How a confirmation ended, and the exit status for it (1 is every other failure, 2 the command line).
const ending endings[] = {
    {PRT_OK, 0, "printed"},
    {PRT_ERR_JOB_PAPER_END, 3, "paper end"},
    {PRT_ERR_JOB_COVER_OPEN, 4, "cover open"},
    {PRT_ERR_JOB_OFFLINE, 5, "off line"},
    {PRT_ERR_JOB_CUTTER_ERROR, 6, "auto-cutter error"},
    {PRT_ERR_JOB_PRINTER_ERROR, 7, "printer error"},
    {PRT_ERR_IO_READ_TIMEOUT, 8, "not confirmed in time"},
};

}  // namespace

// Repeats by hand the exit statuses of endings and the default of default_confirm_timeout_ms; a
// change there has to be made here too.
const char confirm_usage[] =
    "  --confirm             wait until the printer has printed the job; exit status 0 printed,\n"
    "                        3 paper end, 4 cover open, 5 off line, 6 auto-cutter error,\n"
    "                        7 printer error, 8 not confirmed in time, 1 any other failure\n"
    "  --confirm-timeout MS  how long --confirm waits (default 30000)\n";

// main calls this once the port is open and before the first command. When it returns false, main
// runs no command and exits with 1.
bool prepare_confirmation(PRT_HANDLE printer) {
  return report("--confirm", PrtEnableStatusBack(printer, ZOLT_STATUS_BACK_ALL));
}

// Looks the result up in endings. Paper end, for example, is reported as "--confirm: paper end"
// and gives exit status 3. A code that is not listed gets the plain report and status 1.
int confirm_job(PRT_HANDLE printer, uint32_t timeout_ms) {
  const int32_t result = PrtConfirmJob(printer, timeout_ms);
  for (const ending &end : endings) {
    if (end.result != result) continue;
    // Success goes to standard output because report prints nothing for PRT_OK.
    if (result == PRT_OK) {
      std::cout << end.says << "\n";
    } else {
      report("--confirm: " + std::string(end.says), result);
    }
    return end.exit_status;
  }
  report("--confirm", result);
  return 1;
}

extern const command_entry watch_command = {
    "watch", 0, 0, {}, {{"--count", 1, 1000000}},
    "  watch                 prints each change of the printer's state, one line each, until\n"
    "                        interrupted (Ctrl-C)                --count N (stop after N lines)\n",
    run_watch,
};

}  // namespace zolt::print
