// Finds the port kind named by a description's scheme and makes its port object.
#include "zolt/zolt_io.h"
#include "zolt/zolt_result.h"

extern "C" int32_t zolt_io_port_creator(zolt_io_port **out, const char *description) noexcept {
  if (out == nullptr || description == nullptr || *description == '\0') {
    return PRT_ERR_IO_SETTING;
  }
  return PRT_ERR_IO_SETTING;  // no port kinds registered yet
}

extern "C" int32_t zolt_io_port_destroy(zolt_io_port *port) noexcept {
  (void)port;
  return PRT_OK;
}
