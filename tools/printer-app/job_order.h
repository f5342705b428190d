// Jobs print in the order they came, one at a time and once. PAPPL 1.3 starts the newest of the
// jobs waiting first, so a till's receipts would come out backwards whenever several wait; and it
// can start one job twice when two of its job checks meet (a job ending while a document arrives).
// So while a job prints, new jobs are held as they come (PAPPL's hold-new-jobs: their arrival
// starts nothing), and as a job ends (in its own thread, outside PAPPL's locks) the oldest waiting
// job is released, the only one PAPPL may start next. The only other release is the timer's, after
// the printer was idle for a whole tick. While jobs print, printer-state-reasons shows
// hold-new-jobs, and a streamed raster job is refused as PAPPL refuses it anyway while it prints.
#pragma once

#include <pappl/pappl.h>

namespace zolt::app {

// A timer that releases held jobs of a printer left idle (a job that ended before any of ours ran).
void keep_jobs_in_order(pappl_system_t *system);

// Called as a job of `printer` ends: makes the oldest job waiting the only one PAPPL may start.
void order_waiting_jobs(pappl_printer_t *printer);

// Called as a job starts: jobs that arrive from now on are held until their turn. True when the
// job was released here (PAPPL started it once); false for one that arrived at an idle printer.
bool job_started(pappl_job_t *job);

}  // namespace zolt::app
