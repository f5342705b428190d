// Printer-level forms of the device-control commands.
#include "printer/printer.h"

extern "C" {

// Each command goes through printer_call, which checks the printer and its open port, runs the
// helper operation and flushes; the flush also sends any bytes still waiting after an earlier
// failed write.
int32_t zolt_printer_open_drawer(zolt_printer *printer, uint32_t pin, int32_t time) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_drawer, pin, time);
}

int32_t zolt_printer_add_generate_pulse(zolt_printer *printer, uint32_t pin, uint32_t on_time,
                                        uint32_t off_time) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_generate_pulse, pin, on_time, off_time);
}

int32_t zolt_printer_set_speed(zolt_printer *printer, uint32_t n) noexcept {
  return zolt::printer_call(printer, zolt_helper_set_print_speed, n);
}

}  // extern "C"
