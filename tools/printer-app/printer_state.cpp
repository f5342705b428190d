#include "printer_state.h"

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <map>
#include <string>
#include <thread>

#include <zolt/zolt_status.h>

#include "device_schemes.h"

namespace zolt::app {
namespace {

// The reasons this application sets and clears; PAPPL keeps the others.
constexpr pappl_preason_t managed_reasons = PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW |
                                           PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE | PAPPL_PREASON_OTHER;
// Reasons that stop the printer from printing.
constexpr pappl_preason_t stopping_reasons =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE | PAPPL_PREASON_OTHER;

constexpr useconds_t poll_interval_us = 200 * 1000;
// A printer silent this long gets a fresh connection: one restarted or unplugged meanwhile keeps
// no state of the old one.
constexpr auto reconnect_after = std::chrono::seconds(5);

// How long one confirmation waits for the printer before the job is looked at again.
constexpr uint32_t confirm_wait_ms = 1000;

pappl_preason_t reasons_of_state(const zolt_printer_state &state) {
  pappl_preason_t reasons = PAPPL_PREASON_NONE;
  if (!state.known) return reasons;
  if (state.paper_end) reasons |= PAPPL_PREASON_MEDIA_EMPTY;
  if (state.paper_near_end) reasons |= PAPPL_PREASON_MEDIA_LOW;
  if (state.cover_open) reasons |= PAPPL_PREASON_COVER_OPEN;
  if (!state.online) reasons |= PAPPL_PREASON_OFFLINE;
  if (state.autocutter_error || state.unrecoverable_error || state.recoverable_error) reasons |= PAPPL_PREASON_OTHER;
  return reasons;
}

// What one look at a job tells: the printer confirmed it, or why it cannot go on, and whether the
// printer said anything at all.
struct job_look {
  bool printed = false;
  bool heard = true;
  pappl_preason_t reasons = PAPPL_PREASON_NONE;
};

// Asks the printer to confirm everything sent so far (job confirmation: the process-ID request
// answered once the bytes before it are printed). Status back ends the wait as soon as the paper
// runs out or the cover opens; a printer without status back is asked in real time instead.
job_look look_at_job(PRT_HANDLE handle) {
  zolt_printer_state state{};
  const int32_t result = zolt_printer_confirm(handle, confirm_wait_ms, &state);
  job_look look;
  look.reasons = reasons_of_state(state);
  switch (result) {
    case PRT_OK:
      look.printed = true;
      look.reasons &= ~stopping_reasons;
      break;
    case PRT_ERR_JOB_PAPER_END:
      look.reasons |= PAPPL_PREASON_MEDIA_EMPTY;
      break;
    case PRT_ERR_JOB_COVER_OPEN:
      look.reasons |= PAPPL_PREASON_COVER_OPEN;
      break;
    case PRT_ERR_JOB_OFFLINE:
      look.reasons |= PAPPL_PREASON_OFFLINE;
      break;
    case PRT_ERR_JOB_CUTTER_ERROR:
    case PRT_ERR_JOB_PRINTER_ERROR:
      look.reasons |= PAPPL_PREASON_OTHER;
      break;
    case PRT_ERR_IO_READ_TIMEOUT:
      // With status back telling a printer that is fine, the job is still printing.
      if (!state.known) {
        uint32_t status = 0;
        PrtCheckPrinterState(handle, &status);
        look.reasons = reasons_of_status(status);
        look.heard = (status & PRT_STATUS_QUERY_FAILED) == 0;
      }
      break;
    default:  // the connection failed
      look.heard = false;
      look.reasons |= PAPPL_PREASON_OFFLINE;
      break;
  }
  return look;
}

// While the printer cannot print: until its state changes (status back), or a moment.
void wait_for_a_change(PRT_HANDLE handle) {
  zolt_printer_state state{};
  if (zolt_printer_status(handle, 500, &state) != PRT_OK || !state.changed) usleep(poll_interval_us);
}

const char *wait_message(pappl_preason_t reasons) {
  if (reasons & PAPPL_PREASON_MEDIA_EMPTY) return "Waiting for paper.";
  if (reasons & PAPPL_PREASON_COVER_OPEN) return "Waiting for the cover to be closed.";
  if (reasons & PAPPL_PREASON_OTHER) return "Waiting: the printer reports a cutter or mechanism error.";
  return "Waiting for the printer to answer.";
}

void show(pappl_printer_t *printer, pappl_preason_t reasons) {
  papplPrinterSetReasons(printer, reasons, managed_reasons & ~reasons);
}

// The question to an idle printer and its answer, by printer id.
struct idle_question {
  bool asking = false;
  bool answered = false;  // an answer not shown yet
  pappl_preason_t reasons = PAPPL_PREASON_NONE;
};

std::mutex idle_lock;
std::map<int, idle_question> idle_questions;

// Shows an idle printer's answer, unless a job has started since (it reports for itself).
void show_idle_answer(pappl_printer_t *printer) {
  pappl_preason_t reasons = PAPPL_PREASON_NONE;
  {
    std::lock_guard<std::mutex> hold(idle_lock);
    idle_question &q = idle_questions[papplPrinterGetID(printer)];
    if (!q.answered) return;
    q.answered = false;
    reasons = q.reasons;
  }
  if (papplPrinterGetNumberOfActiveJobs(printer) == 0) show(printer, reasons);
}

void show_idle_answer_of(pappl_printer_t *printer, void *) { show_idle_answer(printer); }

bool show_idle_answers(pappl_system_t *system, void *) {
  papplSystemIteratePrinters(system, show_idle_answer_of, nullptr);
  return true;
}

}  // namespace

pappl_preason_t reasons_of_status(uint32_t status) {
  pappl_preason_t reasons = PAPPL_PREASON_NONE;
  if (status & PRT_STATUS_PAPER_END) reasons |= PAPPL_PREASON_MEDIA_EMPTY;
  if (status & PRT_STATUS_PAPER_NEAR_END) reasons |= PAPPL_PREASON_MEDIA_LOW;
  if (status & PRT_STATUS_COVER_OPEN) reasons |= PAPPL_PREASON_COVER_OPEN;
  if (status & (PRT_STATUS_OFFLINE | PRT_STATUS_QUERY_FAILED)) reasons |= PAPPL_PREASON_OFFLINE;
  return reasons;
}

bool wait_until_printed(pappl_job_t *job, pappl_device_t *device) {
  PRT_HANDLE handle = printer_of_device(device);
  if (handle == nullptr) return true;  // a device of PAPPL's own schemes confirms nothing
  pappl_printer_t *printer = papplJobGetPrinter(job);
  pappl_system_t *system = papplPrinterGetSystem(printer);
  pappl_preason_t shown = PAPPL_PREASON_NONE;
  auto answered = std::chrono::steady_clock::now();
  for (;;) {
    const job_look look = look_at_job(handle);
    if (look.heard) {
      answered = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - answered >= reconnect_after) {
      const bool reopened = reconnect_device(device);
      papplLogJob(job, PAPPL_LOGLEVEL_INFO, "The printer is silent: %s.",
                  reopened ? "connected afresh" : "it cannot be reached now");
      answered = std::chrono::steady_clock::now();
    }
    show(printer, look.reasons);
    const pappl_preason_t stopped = look.reasons & stopping_reasons;
    if (look.printed) {
      if (shown != PAPPL_PREASON_NONE) papplLogJob(job, PAPPL_LOGLEVEL_INFO, "The printer is printing again.");
      return true;
    }
    if (stopped != PAPPL_PREASON_NONE && stopped != shown) {
      papplLogJob(job, PAPPL_LOGLEVEL_WARN, "%s The job stays in the printer and is not sent again.",
                  wait_message(stopped));
      papplJobSetMessage(job, "%s", wait_message(stopped));
      shown = stopped;
    }
    if (papplJobIsCanceled(job) || !papplSystemIsRunning(system)) return false;
    if (stopped != PAPPL_PREASON_NONE) wait_for_a_change(handle);
  }
}

bool update_printer_status(pappl_printer_t *printer) {
  // Jobs report the state as they print. Between jobs the printer is asked over a connection of
  // its own: PAPPL's papplPrinterOpenDevice would let a job that starts meanwhile use the device
  // and then close it under that job, and would make PAPPL check for jobs from this thread too.
  // The question goes out from a thread of its own, so that the IPP request that made PAPPL ask is
  // answered at once, even when the printer is slow or unreachable; that thread touches nothing of
  // PAPPL's, and the answer is shown here or by the timer, in PAPPL's threads.
  show_idle_answer(printer);
  if (papplPrinterGetNumberOfActiveJobs(printer) > 0) return true;
  const int id = papplPrinterGetID(printer);
  {
    std::lock_guard<std::mutex> hold(idle_lock);
    idle_question &q = idle_questions[id];
    if (q.asking) return true;
    q.asking = true;
  }
  std::thread([id, uri = std::string(papplPrinterGetDeviceURI(printer))] {
    uint32_t status = 0;
    const bool answered = use_printer_at(
        uri.c_str(), std::chrono::milliseconds(0),
        [](PRT_HANDLE p, void *out) { PrtCheckPrinterState(p, static_cast<uint32_t *>(out)); }, &status);
    std::lock_guard<std::mutex> hold(idle_lock);
    idle_question &q = idle_questions[id];
    q.asking = false;
    q.answered = answered;
    q.reasons = reasons_of_status(status);
  }).detach();
  return true;
}

void report_idle_printers(pappl_system_t *system) {
  papplSystemAddTimerCallback(system, 0, 1, show_idle_answers, nullptr);
}

}  // namespace zolt::app
