// Jobs print in the order they came. PAPPL 1.3 starts the newest of the jobs waiting first, so a
// till's receipts would come out backwards whenever several wait. As each job ends (in its own
// thread, outside PAPPL's locks), the jobs that came after the oldest waiting one are held, so that
// the oldest is the one PAPPL starts next; they are released one at a time, oldest first.
#pragma once

#include <pappl/pappl.h>

namespace zolt_app {

// A timer that releases held jobs of a printer left idle (a job that ended before any of ours ran).
// PAPPL 1.3 can start one job twice when two of its job checks meet (a job ending and a release,
// or a document arriving): every release here happens while a job prints or after the printer
// was idle for a whole tick, never in that moment.
void keep_jobs_in_order(pappl_system_t *system);

// Called as a job of `printer` ends: makes the oldest job waiting the only one PAPPL may start.
void order_waiting_jobs(pappl_printer_t *printer);

}  // namespace zolt_app
