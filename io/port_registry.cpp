// Finds the port kind named by a description's scheme and makes its port object.
#include "allocation.h"
#include "port_object.h"

namespace zolt::io {

namespace {

// "usb:" names two kinds: a device path ("usb:/dev/usb/lp0") or vendor and product ids
// ("usb://0483:5720").
int32_t create_usb_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.starts_with("//")) return create_libusb_port(parsed, out);
  return create_usblp_port(parsed, out);
}

struct port_kind {
  const char *scheme;
  int32_t (*create)(description &parsed, zolt_io_port **out) noexcept;
};

constexpr port_kind kinds[] = {
    {"socket", create_socket_port}, {"tcp", create_socket_port}, {"serial", create_serial_port},
    {"usb", create_usb_port},       {"file", create_file_port},  {"memory", create_memory_port},
};

}  // namespace

int32_t make_port(zolt_io_port **out, const zolt_io_methods *methods, void *state,
                  void (*release)(void *state) noexcept) noexcept {
  auto *object = io_new<port_object>();
  if (object == nullptr) {
    release(state);
    return PRT_ERR_NO_MEMORY;
  }
  object->port.methods = methods;
  object->port.state = state;
  object->magic = port_magic;
  object->release = release;
  *out = &object->port;
  return PRT_OK;
}

}  // namespace zolt::io

extern "C" int32_t zolt_io_port_creator(zolt_io_port **out, const char *description) noexcept {
  using namespace zolt::io;
  if (out == nullptr) return PRT_ERR_IO_SETTING;
  zolt::io::description parsed;
  const int32_t result = parse_description(description, &parsed);
  if (result != PRT_OK) return result;
  for (const port_kind &kind : kinds) {
    if (parsed.scheme.equals(kind.scheme)) return kind.create(parsed, out);
  }
  return PRT_ERR_IO_SETTING;
}

extern "C" int32_t zolt_io_port_destroy(zolt_io_port *port) noexcept {
  using namespace zolt::io;
  if (port == nullptr) return PRT_OK;
  auto *object = reinterpret_cast<port_object *>(port);
  if (object->magic != port_magic) return PRT_ERR_IO_INVALID_HANDLE;
  object->magic = 0;
  object->release(port->state);
  io_release(object);
  return PRT_OK;
}
