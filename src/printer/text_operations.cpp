// Printer-level text output and code page selection, narrow and wide.
#include <cstring>

#include "foundation/text_conversion.h"
#include "printer/printer.h"

namespace {

// A printer-level text ends at its NUL (NULL is empty); one too long for a 32-bit count is refused.
int32_t add_terminated_text(zolt_helper *helper, const char *text, uint32_t alignment, uint32_t style,
                            uint32_t size) noexcept {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  return zolt_helper_add_text(helper, text, static_cast<uint32_t>(length), alignment, style, size);
}

int32_t add_terminated_text2(zolt_helper *helper, const char *text) noexcept {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  return zolt_helper_add_text2(helper, text, static_cast<uint32_t>(length));
}

}  // namespace

extern "C" {

int32_t zolt_printer_print_text(zolt_printer *printer, const char *text, uint32_t alignment, uint32_t style,
                                uint32_t size) noexcept {
  return zolt::printer_call(printer, add_terminated_text, text, alignment, style, size);
}

int32_t zolt_printer_print_text2(zolt_printer *printer, const char *text) noexcept {
  return zolt::printer_call(printer, add_terminated_text2, text);
}

// The narrow copy is sized by converting: a character may take more than two bytes in the ANSI
// code set (UTF-8, GB18030), and an empty text prints like an empty narrow text.
int32_t zolt_printer_print_text_wchar(zolt_printer *printer, const zolt_wchar *text, uint32_t alignment,
                                      uint32_t style, uint32_t size) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  zolt::owned<char> narrow;
  ZOLT_TRY(zolt::narrow_copy_of_wide(text, narrow));
  return zolt_printer_print_text(printer, narrow.get(), alignment, style, size);
}

int32_t zolt_printer_print_text2_wchar(zolt_printer *printer, const zolt_wchar *text) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  zolt::owned<char> narrow;
  ZOLT_TRY(zolt::narrow_copy_of_wide(text, narrow));
  return zolt_printer_print_text2(printer, narrow.get());
}

int32_t zolt_printer_set_characterset(zolt_printer *printer, int32_t code_page) noexcept {
  return zolt::printer_call(printer, zolt_helper_set_characterset, code_page);
}

}  // extern "C"
