// zolt_result_name and zolt_result_describe: result codes in words for developers and tools.
#include "foundation/result_table.h"
#include "platform/system_message.h"
#include "zolt/zolt_result.h"

// Positive codes are looked up as system error numbers and the rest in the result table; both
// routes fall back to "unknown", so the result is never null.
extern "C" const char *zolt_result_name(int32_t code) noexcept {
  if (code >= 1) {
    const char *name = zolt_system_error_name(code);
    return name != nullptr ? name : "unknown";
  }
  const zolt::result_row *row = zolt::find_result_row(code);
  return row != nullptr ? row->name : "unknown";
}

extern "C" const char *zolt_result_describe(int32_t code) noexcept {
  if (code >= 1) {
    const char *text = zolt_system_error_text(code);
    return text != nullptr ? text : "A system error number the C library has no text for";
  }
  const zolt::result_row *row = zolt::find_result_row(code);
  // The build check rows_are_whole guarantees a non-empty description, so a found row needs no
  // further test.
  return row != nullptr ? row->description : "A result code this version of the library does not know";
}
