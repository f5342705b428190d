// The public print, feed, cut, page-mode, position and line-spacing functions.
#include "api/print_command_public.h"
#include "printer/printer.h"
#include "zolt/zolt_prt.h"

#define ZOLT_DEFINE_PUBLIC(function, form, parameters, arguments)                            \
  int32_t function(PRT_HANDLE handle ZOLT_AFTER_FIRST parameters) noexcept {                 \
    return form(handle ZOLT_AFTER_FIRST arguments);                                          \
  }

extern "C" {
ZOLT_PRINT_COMMAND_PUBLIC(ZOLT_DEFINE_PUBLIC)
}
