// What every kind of job does the same way: one job of a printer at a time (and each job once),
// the options a job prints with, a failure with its message, sending, and letting the next job go.
#pragma once

#include <pappl/pappl.h>

#include <mutex>
#include <string>

#include "model_families.h"
#include "receipt_commands.h"
#include "receipt_options.h"

namespace zolt::app {

// What a second start of a job does once the first has ended: end its thread without going back
// to PAPPL (the callbacks of a job's own thread), or fail (a streamed raster job, printed in the
// client's thread: PAPPL starts those once).
enum class second_start { end_thread, fail };

// The printer's turn, taken at the start of a job and held to its end: PAPPL 1.3 can run two job
// threads for one printer, even for the same job (see job_order.h); their output must not mix and
// a job must not print twice. A second start of a job waits until the first one's thread has
// ended and then does what `second` says; false (turn not held) when it comes back.
bool take_turn(pappl_job_t *job, std::unique_lock<std::mutex> &turn, second_start second);

// Whatever way a job ends, the next one in order may go (job_order.h); a job that PAPPL may still
// start again is kept until those starts have had time to come in (take_turn).
struct next_job_on_exit {
  pappl_job_t *job;
  ~next_job_on_exit();
};

// The family of the job's printer, or null (with a message) when the driver is not ours.
const model_family *family_of(pappl_job_t *job);

// Each keyword's own default, then the printer's defaults (web interface, Set-Printer-Attributes),
// then what the job asked for; the darkness; a threshold for bi-level jobs.
receipt_options options_of(pappl_job_t *job, const pappl_pr_options_t *options);

// Logs the reason as an error and shows it on the job; returns false.
bool fail_job(pappl_job_t *job, const std::string &why);

// Sends the bytes (and empties them); false with a message when the printer did not take them all.
bool send_bytes(pappl_job_t *job, pappl_device_t *device, command_bytes &bytes);

}  // namespace zolt::app
