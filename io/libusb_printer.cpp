/*
 * Helpers on top of libusb that pick a printer's interface and bulk endpoints, read a string
 * descriptor as terminated text, and turn libusb results into this library's codes.
 */
#include "libusb_printer.h"

#include "foundation/result_flow.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

namespace {

constexpr uint8_t printer_class = 7;

}  // namespace

// Takes the first printer-class setting with a bulk OUT endpoint and writes *found only then. A
// missing bulk IN leaves 0 there, which the port's receive treats as unable to read.
bool find_printer_interface(libusb_device *device, printer_interface *found) noexcept {
  libusb_config_descriptor *config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != 0) return false;
  bool ok = false;
  for (uint8_t i = 0; i < config->bNumInterfaces && !ok; ++i) {
    const libusb_interface &interface = config->interface[i];
    for (int a = 0; a < interface.num_altsetting && !ok; ++a) {
      const libusb_interface_descriptor &setting = interface.altsetting[a];
      if (setting.bInterfaceClass != printer_class) continue;
      uint8_t out = 0;
      uint8_t in = 0;
      for (uint8_t e = 0; e < setting.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor &endpoint = setting.endpoint[e];
        if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
        // The top bit of the address gives the direction: 0x81 is IN, 0x02 is OUT.
        if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
          if (in == 0) in = endpoint.bEndpointAddress;
        } else if (out == 0) {
          out = endpoint.bEndpointAddress;
        }
      }
      if (out != 0) {
        *found = printer_interface{setting.bInterfaceNumber, out, in};
        ok = true;
      }
    }
  }
  libusb_free_config_descriptor(config);
  return ok;
}

bool read_string(libusb_device_handle *handle, uint8_t index, char *text, size_t capacity) noexcept {
  if (capacity == 0) return false;
  text[0] = '\0';
  if (handle == nullptr || index == 0 || capacity < 2) return false;
  // Passing one byte less than the capacity keeps text[length] inside the buffer.
  const int length = libusb_get_string_descriptor_ascii(handle, index, reinterpret_cast<unsigned char *>(text),
                                                        static_cast<int>(capacity > INT32_MAX ? INT32_MAX : capacity - 1));
  if (length < 0) {
    text[0] = '\0';
    return false;
  }
  text[length] = '\0';
  return true;
}

int32_t libusb_code(int libusb_result) noexcept {
  // With the base of -1100, an access error of -3 becomes -1103. Results outside -12 to -1,
  // including 0, give PRT_ERR_LIBUSB_OTHER, so call this only after a failure.
  if (libusb_result >= LIBUSB_ERROR_NOT_SUPPORTED && libusb_result < 0) return PRT_LIBUSB_BASE + libusb_result;
  return ZOLT_FAIL(PRT_ERR_LIBUSB_OTHER);
}

}  // namespace zolt::io
