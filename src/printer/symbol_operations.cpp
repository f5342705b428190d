// Printer-level bar codes and symbols: the data is the text up to its NUL; the wide forms convert it
// to the ANSI code set first.
#include <cstring>

#include "foundation/text_conversion.h"
#include "printer/printer.h"
#include "zolt/zolt_helper.h"
#include "zolt/zolt_printer.h"

namespace {

// The cast changes no values: a character above 0x7F reaches the helper as the same byte, and a
// null pointer stays null.
const uint8_t *bytes_of(const char *text) noexcept { return reinterpret_cast<const uint8_t *>(text); }

// The text's length as a helper length; a text that no helper length can hold is refused.
int32_t text_length(const char *text, uint32_t *length) noexcept {
  // strlen must not be given null, so absent text counts as length 0, the same as empty text;
  // "1234" gives 4.
  const size_t count = text == nullptr ? 0 : std::strlen(text);
  // Where size_t is 64 bits wide, the cast below would wrap: 4294967297 characters would become
  // length 1. On this failure *length is not written.
  if (count > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  *length = static_cast<uint32_t>(count);
  return PRT_OK;
}

int32_t add_bar_code_text(zolt_helper *helper, int32_t type, const char *data, uint32_t width, uint32_t height,
                          uint32_t alignment, uint32_t hri_position) noexcept {
  uint32_t length = 0;
  // A refused length returns here, before the helper is called with any of the data.
  ZOLT_TRY(text_length(data, &length));
  return zolt_helper_add_bar_code(helper, type, bytes_of(data), length, width, height, alignment, hri_position);
}

int32_t add_symbol_text(zolt_helper *helper, int32_t type, const char *data, uint32_t error_correction,
                        uint32_t module_size, uint32_t row_height, uint32_t alignment) noexcept {
  uint32_t length = 0;
  ZOLT_TRY(text_length(data, &length));
  return zolt_helper_add_symbol(helper, type, bytes_of(data), length, error_correction, module_size, row_height,
                                alignment);
}

// The wide rule: checks first, then the narrow copy (absent data stays absent), then the narrow form.
template <class NarrowForm>
int32_t with_narrow_copy(zolt_printer *printer, const zolt_wchar *data, NarrowForm &&narrow_form) noexcept {
  // The printer is checked before the text is converted, so a bad printer is the error reported
  // even when the conversion would fail too.
  ZOLT_TRY(zolt::check_printer(printer));
  zolt::owned<char> narrow;
  // Null data skips the conversion and leaves narrow empty, so the narrow form gets null and
  // counts length 0. A failed conversion returns before the narrow form runs.
  if (data != nullptr) ZOLT_TRY(zolt::narrow_copy_of_wide(data, narrow));
  // narrow owns the copy and frees it on return, so the pointer passed here is valid only during
  // this call.
  return narrow_form(narrow.get());
}

}  // namespace

extern "C" {

int32_t zolt_printer_print_bar_code(zolt_printer *printer, int32_t type, const char *data, uint32_t width,
                                    uint32_t height, uint32_t alignment, uint32_t hri_position) noexcept {
  return zolt::printer_call(printer, add_bar_code_text, type, data, width, height, alignment, hri_position);
}

int32_t zolt_printer_print_bar_code_wchar(zolt_printer *printer, int32_t type, const zolt_wchar *data,
                                          uint32_t width, uint32_t height, uint32_t alignment,
                                          uint32_t hri_position) noexcept {
  // The length is counted later, on the converted text: a character that takes two bytes in the
  // ANSI code set adds 2.
  return with_narrow_copy(printer, data, [&](const char *narrow) {
    return zolt_printer_print_bar_code(printer, type, narrow, width, height, alignment, hri_position);
  });
}

int32_t zolt_printer_print_symbol(zolt_printer *printer, int32_t type, const char *data, uint32_t error_correction,
                                  uint32_t module_size, uint32_t row_height, uint32_t alignment) noexcept {
  return zolt::printer_call(printer, add_symbol_text, type, data, error_correction, module_size, row_height,
                            alignment);
}

int32_t zolt_printer_print_symbol_wchar(zolt_printer *printer, int32_t type, const zolt_wchar *data,
                                        uint32_t error_correction, uint32_t module_size, uint32_t row_height,
                                        uint32_t alignment) noexcept {
  // Capturing by reference is sound because with_narrow_copy runs the lambda before it returns and
  // does not keep it.
  return with_narrow_copy(printer, data, [&](const char *narrow) {
    return zolt_printer_print_symbol(printer, type, narrow, error_correction, module_size, row_height, alignment);
  });
}

}  // extern "C"
