// The public UTF-8 text function.
#include "zolt/zolt_text.h"

extern "C" {

int32_t PrtPrintTextUtf8(PRT_HANDLE handle, const char *text, uint32_t alignment, uint32_t style,
                         uint32_t size) noexcept {
  return zolt_printer_print_text_utf8(handle, text, alignment, style, size, nullptr);
}

}  // extern "C"
