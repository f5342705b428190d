// What the libusb port and the USB device listing share: finding a device's printer interface,
// reading its strings, and libusb's results as this library's codes.
#pragma once

#include <libusb.h>

#include <cstddef>
#include <cstdint>

namespace zolt::io {

// The printer-class interface of a device's active configuration, with its bulk endpoints.
struct printer_interface {
  int number;
  uint8_t endpoint_out;
  uint8_t endpoint_in;  // 0: the printer sends nothing back
};

// False when the device has no printer-class interface with a bulk OUT endpoint.
bool find_printer_interface(libusb_device *device, printer_interface *found) noexcept;

// The string descriptor `index` as ASCII (what is not becomes '?') into text; "" when the device
// has none or it cannot be read. False in that case.
bool read_string(libusb_device_handle *handle, uint8_t index, char *text, size_t capacity) noexcept;

// libusb's results as -1100 plus its code (-1199 for anything it does not name).
int32_t libusb_code(int libusb_result) noexcept;

}  // namespace zolt::io
