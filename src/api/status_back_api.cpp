// The public forms of status back and job confirmation.
#include "printer/printer.h"
#include "zolt/zolt_status.h"

extern "C" {

int32_t PrtEnableStatusBack(PRT_HANDLE printer, uint32_t mask) noexcept {
  return zolt_printer_enable_status_back(printer, mask);
}

int32_t PrtGetStatus(PRT_HANDLE printer, uint32_t timeout_ms, zolt_printer_state *state) noexcept {
  return zolt_printer_status(printer, timeout_ms, state);
}

int32_t PrtConfirmJob(PRT_HANDLE printer, uint32_t timeout_ms) noexcept {
  return zolt_printer_confirm(printer, timeout_ms, nullptr);
}

}  // extern "C"
