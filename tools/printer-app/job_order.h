// Jobs print in the order they came. PAPPL 1.3 starts the newest of the jobs waiting first, so a
// till's receipts would come out backwards whenever several wait. As each job ends (in its own
// thread, outside PAPPL's locks) the oldest waiting job is made the only one PAPPL may start: the
// others are held, and jobs that arrive until it has started are held too (PAPPL's hold-new-jobs,
// for that moment only); they are released one at a time, oldest first.
//
// PAPPL 1.3 can also start one job twice when two of its job checks meet (a job ending and a
// release, or a document arriving): releases here happen while a job prints, or after the printer
// was idle for a whole timer tick, never in that moment.
#pragma once

#include <pappl/pappl.h>

namespace zolt_app {

// A timer that releases held jobs of a printer left idle (a job that ended before any of ours ran).
void keep_jobs_in_order(pappl_system_t *system);

// Called as a job of `printer` ends: makes the oldest job waiting the only one PAPPL may start.
void order_waiting_jobs(pappl_printer_t *printer);

// Called as a job of `printer` starts: jobs that arrived since the last one ended may queue again.
void job_started(pappl_printer_t *printer);

}  // namespace zolt_app
