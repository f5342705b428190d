// Printer-level forms of the print, feed, cut, page-mode, position and text-style commands.
#include "printer/print_command_forms.h"
#include "printer/printer.h"

// Turns table rows into printer functions: the zolt_printer_set_text_position row becomes a body
// passing zolt_helper_set_text_position and position to printer_call.
#define ZOLT_DEFINE_FORM(function, operation, parameters, arguments)                         \
  int32_t function(zolt_printer *printer ZOLT_AFTER_FIRST parameters) noexcept {             \
    return zolt::printer_call(printer, operation ZOLT_AFTER_FIRST arguments);                \
  }
// Puts function before operation, as ZOLT_DEFINE_FORM expects, and drops row, needs and data.
#define ZOLT_DEFINE_TABLE_FORM(row, operation, function, parameters, arguments, needs, data) \
  ZOLT_DEFINE_FORM(function, operation, parameters, arguments)

extern "C" {
ZOLT_FIXED_COMMANDS(ZOLT_NO_PRINTER_FORM, ZOLT_DEFINE_TABLE_FORM)
ZOLT_PRINT_COMMAND_FORMS(ZOLT_DEFINE_FORM)
}
