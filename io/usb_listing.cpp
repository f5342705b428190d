// The printer-class USB devices present, with their strings and the description that opens each.
#include <libusb.h>

#include <cstdio>
#include <cstring>

#include "foundation/result_flow.h"
#include "libusb_printer.h"
#include "zolt/zolt_io_usb.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

namespace {

// A serial number goes into an option value only when the description's separators are not in it.
bool fits_an_option(const char *text) noexcept {
  // An empty text counts as unfit, so a device whose serial stayed empty gets a port without the
  // option.
  if (text[0] == '\0') return false;
  for (const char *c = text; *c != '\0'; ++c) {
    // The cast keeps bytes from 0x80 up out of the control range where char is signed, so they
    // pass.
    if (*c == '+' || *c == '&' || *c == '=' || static_cast<unsigned char>(*c) <= 0x20 || *c == 0x7F) return false;
  }
  return true;
}

void describe(libusb_device *device, const libusb_device_descriptor &ids, const printer_interface &printer,
              zolt_usb_printer *out) noexcept {
  *out = zolt_usb_printer{};
  out->vendor_id = ids.idVendor;
  out->product_id = ids.idProduct;
  out->bus_number = libusb_get_bus_number(device);
  out->device_address = libusb_get_device_address(device);
  out->interface_number = static_cast<uint8_t>(printer.number);
  out->bidirectional = printer.endpoint_in != 0 ? 1 : 0;
  libusb_device_handle *handle = nullptr;
  // A device that does not open is still listed: its ids come from the descriptor, and its strings
  // stay empty from the reset above.
  if (libusb_open(device, &handle) == 0) {
    read_string(handle, ids.iSerialNumber, out->serial, sizeof out->serial);
    read_string(handle, ids.iManufacturer, out->manufacturer, sizeof out->manufacturer);
    read_string(handle, ids.iProduct, out->product, sizeof out->product);
    libusb_close(handle);
  }
  if (fits_an_option(out->serial)) {
    std::snprintf(out->port, sizeof out->port, "usb://%04x:%04x?serial=%s", out->vendor_id, out->product_id,
                  out->serial);
  } else {
    // Two devices with the same ids and no usable serial get the same text here.
    std::snprintf(out->port, sizeof out->port, "usb://%04x:%04x", out->vendor_id, out->product_id);
  }
}

}  // namespace

}  // namespace zolt::io

// Null `printers` with capacity 0 only counts.
extern "C" int32_t zolt_io_usb_printers(zolt_usb_printer *printers, uint32_t capacity, uint32_t *count) noexcept {
  using namespace zolt::io;
  if (count == nullptr || (printers == nullptr && capacity > 0)) return ZOLT_FAIL(PRT_ERR_PARAM);
  *count = 0;
  libusb_context *context = nullptr;
  int result = libusb_init(&context);
  if (result != 0) return libusb_code(result);
  libusb_device **devices = nullptr;
  const ssize_t listed = libusb_get_device_list(context, &devices);
  // A negative count is the libusb error itself; there is no list to free, only the context.
  if (listed < 0) {
    libusb_exit(context);
    return libusb_code(static_cast<int>(listed));
  }
  for (ssize_t i = 0; i < listed; ++i) {
    libusb_device_descriptor ids{};
    printer_interface printer{};
    if (libusb_get_device_descriptor(devices[i], &ids) != 0 || !find_printer_interface(devices[i], &printer)) continue;
    // Counting goes on past the capacity: with room for 2 and 3 printers present, two entries are
    // filled and *count is 3.
    if (*count < capacity) describe(devices[i], ids, printer, &printers[*count]);
    ++*count;
  }
  // The 1 also drops the list's reference to each device, which has to happen before the context
  // goes.
  libusb_free_device_list(devices, 1);
  libusb_exit(context);
  return PRT_OK;
}
