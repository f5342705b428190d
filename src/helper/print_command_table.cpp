// The helper functions of the fixed command table (ZOLT_FIXED_COMMANDS in print_commands.h).
#include "helper/print_commands.h"

namespace zolt {

int32_t add_table_row(zolt_helper *helper, model_needs needs, const fixed_command &row, int32_t a, int32_t b,
                      int32_t c, int32_t d) noexcept {
  if (needs == model_needs::page_mode) ZOLT_TRY(check_page_mode_support(helper));
  return add_fixed(helper, row, a, b, c, d);
}

}  // namespace zolt

// Each argument goes to the row as a signed 32-bit value; a byte parameter takes its low 8 bits.
#define ZOLT_DEFINE_HELPER(row, helper_function, parameters, arguments, needs, data)                        \
  int32_t helper_function(zolt_helper *helper ZOLT_AFTER_FIRST parameters) noexcept {                      \
    return zolt::add_table_row(helper, zolt::model_needs::needs, zolt::rows::row ZOLT_AFTER_FIRST arguments); \
  }
#define ZOLT_DEFINE_HELPER_WITH_FORM(row, helper_function, printer_form, parameters, arguments, needs, data) \
  ZOLT_DEFINE_HELPER(row, helper_function, parameters, arguments, needs, data)

extern "C" {
ZOLT_FIXED_COMMANDS(ZOLT_DEFINE_HELPER, ZOLT_DEFINE_HELPER_WITH_FORM)
}
