#include "printer_state.h"

#include <unistd.h>

#include <string>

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

const char *wait_message(pappl_preason_t reasons) {
  if (reasons & PAPPL_PREASON_MEDIA_EMPTY) return "Waiting for paper.";
  if (reasons & PAPPL_PREASON_COVER_OPEN) return "Waiting for the cover to be closed.";
  return "Waiting for the printer to answer.";
}

// The printer's state now: what the printer reports about the bytes sent so far.
pappl_preason_t probe(PRT_HANDLE printer) {
  uint32_t status = 0;
  PrtCheckPrinterState(printer, &status);
  return reasons_of_status(status);
}

void show(pappl_printer_t *printer, pappl_preason_t reasons) {
  papplPrinterSetReasons(printer, reasons, managed_reasons & ~reasons);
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
  for (;;) {
    const pappl_preason_t reasons = probe(handle);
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
  // Jobs report the state as they print; opening the device between them would make PAPPL check
  // for jobs to start from this thread too (see job_order.h).
  if (papplPrinterGetNumberOfActiveJobs(printer) > 0) return true;
  pappl_device_t *device = papplPrinterOpenDevice(printer);
  if (device == nullptr) return true;  // in use by a job, which reports for itself
  PRT_HANDLE handle = printer_of_device(device);
  if (handle != nullptr) show(printer, probe(handle));
  papplPrinterCloseDevice(printer);
  return true;
}

}  // namespace zolt_app
