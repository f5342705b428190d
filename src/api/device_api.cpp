// The public drawer function.
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

extern "C" {

// The pulse command 1B 70, not the drawer command 10 14 01 of zolt_printer_open_drawer.
int32_t PrtOpenDrawer(PRT_HANDLE handle, uint32_t pin, uint32_t on_time, uint32_t off_time) noexcept {
  return zolt_printer_add_generate_pulse(handle, pin, on_time, off_time);
}

}  // extern "C"
