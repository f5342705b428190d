// The public text and code page functions.
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

extern "C" {

// Passes text, narrow or wide, and the code page choice to the printer level with no conversion or
// check here, and returns its result.
int32_t PrtPrintTextA(PRT_HANDLE handle, const char *text, uint32_t alignment, uint32_t style,
                      uint32_t size) noexcept {
  return zolt_printer_print_text(handle, text, alignment, style, size);
}

int32_t PrtPrintTextW(PRT_HANDLE handle, const zolt_wchar *text, uint32_t alignment, uint32_t style,
                      uint32_t size) noexcept {
  return zolt_printer_print_text_wchar(handle, text, alignment, style, size);
}

// The code page is signed and goes on unchanged, negative values included.
int32_t PrtSetCharacterSet(PRT_HANDLE handle, int32_t code_page) noexcept {
  return zolt_printer_set_characterset(handle, code_page);
}

}  // extern "C"
