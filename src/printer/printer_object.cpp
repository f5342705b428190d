// The printer object: creation, destruction, its port and the flush.
#include "printer/printer.h"

#include <cstring>

#include "foundation/text_conversion.h"
#include "helper/helper_internal.h"
#include "platform/memory.h"

namespace {

thread_local int32_t printer_last_error = 0;

constexpr int32_t narrow_description_max = 255;

void drop_port(zolt_printer *printer) noexcept {
  if (printer->port != nullptr) {
    zolt_io_port_destroy(printer->port);
    printer->port = nullptr;
  }
  printer->port_open = 0;
  zolt::reset_stream(printer->reader);  // what came from the old connection belongs to nobody
}

// Steps shared by both open forms once the description is narrow.
int32_t create_and_open(zolt_printer *printer, const char *description) noexcept {
  zolt_io_port *port = nullptr;
  ZOLT_TRY(zolt_io_port_creator(&port, description));
  printer->port = port;
  const int32_t opened = port->methods->open(port);
  if (opened == PRT_OK) printer->port_open = 1;
  return opened;  // after a failed open the closed port stays until the next open or destroy
}

}  // namespace

extern "C" {

int32_t zolt_printer_last_error() noexcept { return printer_last_error; }

zolt_printer *zolt_printer_creator(uint32_t model_id) noexcept {
  auto *printer = static_cast<zolt_printer *>(zolt_mem_alloc_zeroed(sizeof(zolt_printer)));
  if (printer == nullptr) {
    printer_last_error = PRT_ERR_NO_MEMORY;
    return nullptr;
  }
  if (zolt_helper_creator2(&printer->helper, model_id) != PRT_OK) {
    zolt_mem_release(printer);
    printer_last_error = PRT_ERR_NO_MEMORY;
    return nullptr;
  }
  printer->magic = zolt_printer_magic;
  return printer;
}

int32_t zolt_printer_destroy(zolt_printer *printer) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (printer->helper != nullptr) zolt_helper_destroy(printer->helper);
  // An open port is destroyed without being closed first; its destroy releases the connection.
  if (printer->port != nullptr) zolt_io_port_destroy(printer->port);
  printer->magic = 0;
  zolt_mem_release(printer);
  return PRT_OK;
}

int32_t zolt_printer_port_open(zolt_printer *printer, const char *description) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  drop_port(printer);
  return create_and_open(printer, description);
}

int32_t zolt_printer_port_open_wchar(zolt_printer *printer, const zolt_wchar *description) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  drop_port(printer);
  char narrow[narrow_description_max + 1] = {};
  const int32_t length = zolt::wide_length(description);
  // Exactly or not at all: a lone surrogate turned into '?' could name another device or file.
  if (length <= 0 || convert_wide_to_narrow_exact(narrow, narrow_description_max, description, length) != PRT_OK) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  return create_and_open(printer, narrow);
}

int32_t zolt_printer_port_close(zolt_printer *printer) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (printer->port_open == 0 || printer->port == nullptr) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  printer->port_open = 0;
  (void)printer->port->methods->close(printer->port);
  zolt::reset_stream(printer->reader);
  return PRT_OK;
}

int32_t zolt_printer_flush(zolt_printer *printer) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (printer->port_open == 0 || printer->port == nullptr) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  zolt_helper *helper = printer->helper;
  uint32_t written = 0;
  const int32_t result =
      printer->port->methods->write(printer->port, helper->buffer, 0, helper->data_length, &written);
  if (result == PRT_OK) {
    helper->data_length = 0;
    return PRT_OK;
  }
  // A write that failed part-way has still delivered its first bytes: keep only the rest, so that
  // the next flush does not print them twice.
  const uint32_t sent = written < helper->data_length ? written : helper->data_length;
  if (sent > 0) {
    std::memmove(helper->buffer, helper->buffer + sent, helper->data_length - sent);
    helper->data_length -= sent;
  }
  return result;
}

}  // extern "C"
