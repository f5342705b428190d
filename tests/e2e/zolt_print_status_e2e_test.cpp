// zolt-print --confirm and watch against the virtual printer: the exit status tells how the job
// ended, and watch prints each change of state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "program_run.h"
#include "support/vprinter/served_printer.h"

namespace {

using namespace std::chrono_literals;
using zolt::test::run_result;
using zolt::test::zolt_print;

// Runs zolt_print against a served virtual printer and compares its exit status and output with
// what the printer was made to do. One test takes printers in different conditions through a
// confirmed job. The other works the cover on the test's own thread while a second thread runs the
// watch command, and reads the result only after joining it.
TEST(ZoltPrintConfirm, TheExitStatusTellsHowTheJobEnded) {
  struct confirm_case {
    zolt::test::served_printer_options printer;
    std::string options;
    int exit_status;
    std::string shown;
  };
  const confirm_case cases[] = {
      {{}, "--confirm", 0, "printed\n"},
      {{.paper_lines = 2}, "--confirm", 3, "--confirm: paper end: PRT_ERR_JOB_PAPER_END (-1201)"},
      {{.silent = true}, "--confirm --confirm-timeout 300", 8, "--confirm: not confirmed in time: PRT_ERR_IO_READ_TIMEOUT"},
  };
  for (const confirm_case &c : cases) {
    SCOPED_TRACE(c.options);
    // A new printer for each case, so the paper state of one job cannot reach the next.
    zolt::test::served_printer printer(c.printer);
    const run_result run = zolt_print("--port " + printer.description() + " " + c.options +
                                      " text 'ONE' text 'TWO' text 'THREE' cut");
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
  // A timeout of zero is refused with status 2, though no port is named.
  EXPECT_EQ(zolt_print("--confirm-timeout 0 status").exit_status, 2);
}

TEST(ZoltPrintWatch, PrintsEachChangeOfState) {
  zolt::test::served_printer printer;
  run_result run;
  // Read by the loop while the watcher may write it, hence atomic; run is plain because it is read
  // only after join.
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    run = zolt_print("--port " + printer.description() + " watch --count 3");
    done = true;
  });
  // The switch is worked until the watcher has seen enough, whenever it started listening.
  zolt::vprinter::conditions cover;
  cover.cover_open = true;
  // Even turns open the cover and odd turns restore the defaults, for at most 50 turns or about
  // five seconds.
  for (int i = 0; i < 50 && !done; ++i) {
    std::this_thread::sleep_for(100ms);
    printer.set_status(i % 2 == 0 ? cover : zolt::vprinter::conditions{});
  }
  watcher.join();
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_NE(run.out.find(" cover open\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" ready\n"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

}  // namespace
