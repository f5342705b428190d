// The public handle and port functions.
#include "foundation/catalogue.h"
#include "foundation/text_conversion.h"
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

namespace {

// Creates and destroys printer handles and opens and closes their ports. Both creators meet in
// create_by_model_name, which finds the model's catalogue row and creates the printer from its id;
// the wide form first narrows the name into a stack buffer. The other functions pass their
// arguments on and return the printer-level result unchanged.
constexpr int32_t wide_model_name_room = 31;  // 32 bytes with the terminator

int32_t create_by_model_name(PRT_HANDLE *out, const char *model_name) noexcept {
  if (out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  *out = nullptr;
  const model_entry *row = model_find_by_name(model_name);
  if (row == nullptr) return ZOLT_FAIL(PRT_ERR_UNKNOWN_MODEL);
  *out = zolt_printer_creator(row->model_id);
  // A null handle carries no reason, so the code is fetched from the last error.
  return *out == nullptr ? zolt_printer_last_error() : PRT_OK;
}

}  // namespace

extern "C" {

int32_t PrtPrinterCreatorA(PRT_HANDLE *out, const char *model_name) noexcept {
  return create_by_model_name(out, model_name);
}

int32_t PrtPrinterCreatorW(PRT_HANDLE *out, const zolt_wchar *model_name) noexcept {
  char narrow[wide_model_name_room + 1] = {};
  const int32_t length = zolt::wide_length(model_name);
  // The room passed leaves out the last byte, which stays zero from the initializer and ends the
  // name.
  if (length <= 0 || convert_wide_to_narrow(narrow, wide_model_name_room, model_name, length) != PRT_OK) {
    return ZOLT_FAIL(PRT_ERR_UNKNOWN_MODEL);
  }
  return create_by_model_name(out, narrow);
}

int32_t PrtPrinterDestroy(PRT_HANDLE handle) noexcept { return zolt_printer_destroy(handle); }

int32_t PrtPortOpenA(PRT_HANDLE handle, const char *description) noexcept {
  return zolt_printer_port_open(handle, description);
}

int32_t PrtPortOpenW(PRT_HANDLE handle, const zolt_wchar *description) noexcept {
  return zolt_printer_port_open_wchar(handle, description);
}

int32_t PrtPortClose(PRT_HANDLE handle) noexcept { return zolt_printer_port_close(handle); }

}  // extern "C"
