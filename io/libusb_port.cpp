// usb://VVVV:PPPP[?serial=S]: a USB printer found by vendor and product id through libusb. Its
// printer-class interface is claimed (a kernel driver bound to it is detached, and attached again
// on close) and bulk transfers carry the data.
#include <libusb.h>

#include <climits>
#include <cstring>

#include "allocation.h"
#include "libusb_printer.h"
#include "port_object.h"

namespace zolt::io {

namespace {

// A transfer that "looks once" still needs a timeout: libusb takes 0 as "wait forever".
constexpr unsigned int shortest_timeout_ms = 1;

struct libusb_state {
  uint16_t vendor_id;
  uint16_t product_id;
  char serial[name_max + 1];  // empty: any serial number
  libusb_context *context;
  libusb_device_handle *handle;  // null while closed
  printer_interface printer;
  bool reattach_driver;
  // Bulk IN reads take whole packets; what did not fit the caller's buffer waits here.
  uint8_t staged[1024];
  uint32_t staged_at;
  uint32_t staged_length;
};

unsigned int transfer_timeout(uint32_t ms) noexcept { return ms == 0 ? shortest_timeout_ms : ms; }

bool serial_matches(libusb_device_handle *handle, const libusb_device_descriptor &descriptor,
                    const char *wanted) noexcept {
  if (wanted[0] == '\0') return true;
  char text[name_max + 1];
  return read_string(handle, descriptor.iSerialNumber, text, sizeof text) && std::strcmp(text, wanted) == 0;
}

// Opens the first matching device; PRT_ERR_USB_NOT_FOUND when none matches.
int32_t open_matching_device(libusb_state *state) noexcept {
  libusb_device **devices = nullptr;
  const ssize_t count = libusb_get_device_list(state->context, &devices);
  if (count < 0) return libusb_code(static_cast<int>(count));
  int32_t result = PRT_ERR_USB_NOT_FOUND;
  for (ssize_t i = 0; i < count && state->handle == nullptr; ++i) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(devices[i], &descriptor) != 0) continue;
    if (descriptor.idVendor != state->vendor_id || descriptor.idProduct != state->product_id) continue;
    if (!find_printer_interface(devices[i], &state->printer)) continue;
    libusb_device_handle *handle = nullptr;
    const int opened = libusb_open(devices[i], &handle);
    if (opened != 0) {
      result = libusb_code(opened);
      continue;
    }
    if (!serial_matches(handle, descriptor, state->serial)) {
      libusb_close(handle);
      continue;
    }
    state->handle = handle;
    result = PRT_OK;
  }
  libusb_free_device_list(devices, 1);
  return result;
}

// Gives the interface (and the kernel driver) back and ends the libusb session; an interface that
// was never claimed makes the release a harmless failure.
void release_device(libusb_state *state) noexcept {
  if (state->handle != nullptr) {
    libusb_release_interface(state->handle, state->printer.number);
    if (state->reattach_driver) libusb_attach_kernel_driver(state->handle, state->printer.number);
    libusb_close(state->handle);
    state->handle = nullptr;
  }
  state->reattach_driver = false;
  state->staged_at = state->staged_length = 0;
  if (state->context != nullptr) {
    libusb_exit(state->context);
    state->context = nullptr;
  }
}

// Claims the printer interface; PRT_ERR_USB_NOT_FOUND when no attached device matches, libusb's
// failures as -1100 plus its code.
int32_t libusb_port_open(void *opaque, const timeouts &) noexcept {
  auto *state = static_cast<libusb_state *>(opaque);
  int result = libusb_init(&state->context);
  if (result != 0) {
    state->context = nullptr;
    return libusb_code(result);
  }
  int32_t found = open_matching_device(state);
  if (found == PRT_OK && libusb_kernel_driver_active(state->handle, state->printer.number) == 1) {
    result = libusb_detach_kernel_driver(state->handle, state->printer.number);
    if (result == 0) {
      state->reattach_driver = true;
    } else {
      found = libusb_code(result);
    }
  }
  if (found == PRT_OK) {
    result = libusb_claim_interface(state->handle, state->printer.number);
    if (result != 0) found = libusb_code(result);
  }
  if (found != PRT_OK) release_device(state);
  return found;
}

// Releases the interface and the device; never blocks beyond libusb's own cleanup.
void libusb_port_close(void *state, const timeouts &) noexcept { release_device(static_cast<libusb_state *>(state)); }

// Bulk OUT transfers: PRT_ERR_IO_WRITE_TIMEOUT when the printer takes nothing for the write
// timeout, libusb's failures mapped.
int32_t libusb_port_write(void *opaque, const uint8_t *data, uint32_t count, uint32_t *written,
                          const timeouts &limits) noexcept {
  auto *state = static_cast<libusb_state *>(opaque);
  while (*written < count) {
    const uint32_t left = count - *written;
    const int piece = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    int moved = 0;
    // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
    const int result = libusb_bulk_transfer(state->handle, state->printer.endpoint_out, const_cast<uint8_t *>(data + *written),
                                            piece, &moved, transfer_timeout(limits.write_ms));
    *written += static_cast<uint32_t>(moved > 0 ? moved : 0);
    if (result == LIBUSB_ERROR_TIMEOUT) {
      if (moved > 0) continue;  // progress: the timeout starts again
      return ZOLT_FAIL(PRT_ERR_IO_WRITE_TIMEOUT);
    }
    if (result != 0) return libusb_code(result);
  }
  return PRT_OK;
}

// The bulk IN endpoint: reads take whole packets, so what did not fit the caller's buffer is served
// from the staged bytes first. A zero timeout still waits the shortest transfer (1 ms).
int32_t libusb_port_receive(void *opaque, uint8_t *buffer, uint32_t size, uint32_t *got,
                            uint32_t timeout_ms) noexcept {
  auto *state = static_cast<libusb_state *>(opaque);
  if (state->printer.endpoint_in == 0) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
  if (state->staged_at == state->staged_length) {
    int moved = 0;
    const int result = libusb_bulk_transfer(state->handle, state->printer.endpoint_in, state->staged, sizeof state->staged,
                                            &moved, transfer_timeout(timeout_ms));
    state->staged_at = 0;
    state->staged_length = static_cast<uint32_t>(moved > 0 ? moved : 0);
    if (state->staged_length == 0) {
      return ZOLT_FAIL(result == LIBUSB_ERROR_TIMEOUT || result == 0 ? PRT_ERR_IO_READ_TIMEOUT : libusb_code(result));
    }
  }
  const uint32_t available = state->staged_length - state->staged_at;
  const uint32_t n = available < size ? available : size;
  std::memcpy(buffer, state->staged + state->staged_at, n);
  state->staged_at += n;
  *got = n;
  return PRT_OK;
}

void release_libusb(void *opaque, bool) noexcept {
  auto *state = static_cast<libusb_state *>(opaque);
  release_device(state);
  io_release(state);
}

const port_kind libusb_kind = {
    .open = libusb_port_open,
    .close = libusb_port_close,
    .write = libusb_port_write,
    .receive = libusb_port_receive,
    .release = release_libusb,
    .connects = false,
};

bool parse_hex_id(text_span text, uint16_t *value) noexcept {
  if (text.length == 0 || text.length > 4) return false;
  uint32_t number = 0;
  for (size_t i = 0; i < text.length; ++i) {
    const char c = text.text[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    number = number * 16 + digit;
  }
  *value = static_cast<uint16_t>(number);
  return true;
}

}  // namespace

int32_t create_libusb_port(description &parsed, zolt_io_port **out) noexcept {
  const text_span ids = parsed.body.after(2);  // after "//"
  const char *colon = static_cast<const char *>(std::memchr(ids.text, ':', ids.length));
  if (colon == nullptr) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  const text_span vendor{ids.text, static_cast<size_t>(colon - ids.text)};
  const text_span product{colon + 1, ids.length - vendor.length - 1};
  libusb_state probe{};
  if (!parse_hex_id(vendor, &probe.vendor_id) || !parse_hex_id(product, &probe.product_id)) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (const text_span *serial = take_option(parsed, "serial")) {
    if (serial->length > name_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
    copy_text(*serial, probe.serial, sizeof probe.serial);
  }
  timeouts limits{};
  ZOLT_TRY(take_common_options(parsed, libusb_kind, &limits));
  auto *state = io_new<libusb_state>();
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  *state = probe;
  return make_port(out, libusb_kind, state, limits);
}

}  // namespace zolt::io
