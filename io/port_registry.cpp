// Finds the port kind named by a description's scheme and makes its port object.
#include "allocation.h"
#include "port_object.h"

namespace zolt::io {

// The creators of the kinds, one file each: each takes the options it knows from the parsed
// description, then the common ones (take_common_options), and makes a closed port (make_port).
// Nothing is opened or connected here.
int32_t create_socket_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_serial_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_usblp_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_libusb_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_file_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_memory_port(description &parsed, zolt_io_port **out) noexcept;
int32_t create_null_port(description &parsed, zolt_io_port **out) noexcept;

namespace {

// "usb:" names two kinds: a device path ("usb:/dev/usb/lp0") or vendor and product ids
// ("usb://0483:5720").
int32_t create_usb_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.starts_with("//")) return create_libusb_port(parsed, out);
  return create_usblp_port(parsed, out);
}

struct scheme_row {
  const char *scheme;
  int32_t (*create)(description &parsed, zolt_io_port **out) noexcept;
};

constexpr scheme_row kinds[] = {
    {"socket", create_socket_port}, {"tcp", create_socket_port},       {"serial", create_serial_port},
    {"usb", create_usb_port},       {"file", create_file_port},        {"memory", create_memory_port},
    {"null", create_null_port},
};

}  // namespace

const char *registered_scheme(size_t index) noexcept {
  return index < sizeof kinds / sizeof kinds[0] ? kinds[index].scheme : nullptr;
}

}  // namespace zolt::io

extern "C" int32_t zolt_io_port_creator(zolt_io_port **out, const char *description) noexcept {
  using namespace zolt::io;
  if (out == nullptr) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  zolt::io::description parsed;
  ZOLT_TRY(parse_description(description, &parsed));
  for (const scheme_row &kind : kinds) {
    if (parsed.scheme.equals(kind.scheme)) return kind.create(parsed, out);
  }
  return ZOLT_FAIL(PRT_ERR_IO_SETTING);
}

extern "C" int32_t zolt_io_port_destroy(zolt_io_port *port) noexcept {
  using namespace zolt::io;
  if (port == nullptr) return PRT_OK;
  port_object *object = object_of(port);
  if (object == nullptr) return ZOLT_FAIL(PRT_ERR_IO_INVALID_HANDLE);
  object->magic = 0;
  object->kind->release(port->state, object->open);
  io_release(object);
  return PRT_OK;
}
