// Printer-level UTF-8 text.
#include <cstring>

#include "printer/printer.h"
#include "zolt/zolt_text.h"

namespace {

// A printer-level text ends at its NUL (NULL is empty); one too long for a 32-bit count is refused.
int32_t terminated_length(const char *text, uint32_t &length) noexcept {
  const size_t count = text == nullptr ? 0 : std::strlen(text);
  if (count > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  length = static_cast<uint32_t>(count);
  return PRT_OK;
}

int32_t add_styled(zolt_helper *helper, const char *text, uint32_t alignment, uint32_t style, uint32_t size,
                   zolt_text_options *options) noexcept {
  uint32_t length = 0;
  ZOLT_TRY(terminated_length(text, length));
  return zolt_helper_add_styled_text_utf8(helper, text, length, alignment, style, size, options);
}

int32_t add_plain(zolt_helper *helper, const char *text, zolt_text_options *options) noexcept {
  uint32_t length = 0;
  ZOLT_TRY(terminated_length(text, length));
  return zolt_helper_add_text_utf8(helper, text, length, options);
}

}  // namespace

extern "C" {

int32_t zolt_printer_print_text_utf8(zolt_printer *printer, const char *text, uint32_t alignment, uint32_t style,
                                     uint32_t size, zolt_text_options *options) noexcept {
  return zolt::printer_call(printer, add_styled, text, alignment, style, size, options);
}

int32_t zolt_printer_print_text2_utf8(zolt_printer *printer, const char *text, zolt_text_options *options) noexcept {
  return zolt::printer_call(printer, add_plain, text, options);
}

// Sends nothing, so the port need not be open.
int32_t zolt_printer_reset_text_state(zolt_printer *printer) noexcept {
  if (!zolt::valid_printer(printer)) return ZOLT_FAIL(PRT_ERR_HANDLE);
  return zolt_helper_reset_text_state(printer->helper);
}

}  // extern "C"
