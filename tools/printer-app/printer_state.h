// The printer's state as IPP printer-state-reasons, and the wait that makes a job complete only
// when the printer has printed it: while the paper is out, the cover open or the printer silent,
// the job waits (its bytes stay in the printer, nothing is sent again) and the reasons say why.
#pragma once

#include <pappl/pappl.h>

#include <cstdint>

namespace zolt::app {

// Blocks until the printer reports that it printed everything sent on `device`; false when the job
// was cancelled or the application stops first.
bool wait_until_printed(pappl_job_t *job, pappl_device_t *device);

// The reasons of a status word of PrtCheckPrinterState.
pappl_preason_t reasons_of_status(uint32_t status);

// PAPPL's status callback: asks an idle printer for its state.
bool update_printer_status(pappl_printer_t *printer);

// A timer that shows the answers of idle printers as they come.
void report_idle_printers(pappl_system_t *system);

}  // namespace zolt::app
