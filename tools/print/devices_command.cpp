// devices: the printer-class USB printers present, each with the port description that opens it.
#include <iostream>
#include <vector>

#include "command_support.h"

namespace zolt::print {
namespace {

bool run_devices(PRT_HANDLE, const command &) {
  uint32_t count = 0;
  std::vector<zolt_usb_printer> found;
  int32_t result = PRT_OK;
  do {  // the list may grow between the two calls
    found.resize(count);
    result = zolt_io_usb_printers(found.data(), static_cast<uint32_t>(found.size()), &count);
  } while (result == PRT_OK && count > found.size());
  if (!report("devices", result)) return false;
  if (count == 0) std::cout << "no USB printer found\n";
  for (uint32_t i = 0; i < count; ++i) {
    const zolt_usb_printer &p = found[i];
    std::cout << p.port << "  " << (p.manufacturer[0] != '\0' ? p.manufacturer : "(no manufacturer)") << " / "
              << (p.product[0] != '\0' ? p.product : "(no product)") << "  bus " << int{p.bus_number} << " device "
              << int{p.device_address} << (p.bidirectional != 0 ? "" : "  (sends nothing back)") << "\n";
  }
  return true;
}

}  // namespace

extern const command_entry devices_command = {
    "devices", 0, 0, {}, {},
    "  devices               lists the USB printers present, each with the --port that opens it\n",
    run_devices, false,
};

}  // namespace zolt::print
