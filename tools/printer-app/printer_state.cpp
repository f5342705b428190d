#include "printer_state.h"

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <map>
#include <string>
#include <thread>

#include "device_schemes.h"

namespace zolt_app {
namespace {

// The reasons this application sets and clears; PAPPL keeps the others.
constexpr pappl_preason_t managed_reasons =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_MEDIA_LOW | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE;
// Reasons that stop the printer from printing.
constexpr pappl_preason_t stopping_reasons =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE;

constexpr useconds_t poll_interval_us = 200 * 1000;
// A printer silent this long gets a fresh connection: one restarted or unplugged meanwhile keeps
// no state of the old one.
constexpr auto reconnect_after = std::chrono::seconds(5);

const char *wait_message(pappl_preason_t reasons) {
  if (reasons & PAPPL_PREASON_MEDIA_EMPTY) return "Waiting for paper.";
  if (reasons & PAPPL_PREASON_COVER_OPEN) return "Waiting for the cover to be closed.";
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
    uint32_t status = 0;
    PrtCheckPrinterState(handle, &status);
    const pappl_preason_t reasons = reasons_of_status(status);
    if ((status & PRT_STATUS_QUERY_FAILED) == 0) {
      answered = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - answered >= reconnect_after) {
      const bool reopened = reconnect_device(device);
      papplLogJob(job, PAPPL_LOGLEVEL_INFO, "The printer is silent: %s.",
                  reopened ? "connected afresh" : "it cannot be reached now");
      answered = std::chrono::steady_clock::now();
    }
    show(printer, reasons);
    if ((reasons & stopping_reasons) == 0) {
      if (shown != PAPPL_PREASON_NONE) papplLogJob(job, PAPPL_LOGLEVEL_INFO, "The printer is printing again.");
      return true;
    }
    if (reasons != shown) {
      papplLogJob(job, PAPPL_LOGLEVEL_WARN, "%s The job stays in the printer and is not sent again.",
                  wait_message(reasons));
      papplJobSetMessage(job, "%s", wait_message(reasons));
      shown = reasons;
    }
    if (papplJobIsCanceled(job) || !papplSystemIsRunning(system)) return false;
    usleep(poll_interval_us);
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
    const bool answered = probe_printer_at(uri.c_str(), status);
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

}  // namespace zolt_app
