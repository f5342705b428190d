// The public query and pass-through functions.
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

extern "C" {

// Hands status, version and raw data requests to the printer level and returns its result
// unchanged; answers go straight into the caller's buffers.
int32_t PrtCheckPrinterState(PRT_HANDLE handle, uint32_t *status) noexcept {
  return zolt_printer_check_printer_state(handle, status);
}

int32_t PrtGetPrinterVersion(PRT_HANDLE handle, int32_t *values, int32_t count) noexcept {
  return zolt_printer_get_printer_version(handle, values, count);
}

// `size` is the room in `reply`, while `reply_length` is the separate output for the length.
int32_t PrtDirectIO(PRT_HANDLE handle, const uint8_t *data, uint32_t length, uint8_t *reply, uint32_t size,
                    uint32_t *reply_length) noexcept {
  return zolt_printer_directio(handle, data, length, reply, size, reply_length);
}

}  // extern "C"
