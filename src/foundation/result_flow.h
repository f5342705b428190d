// Making a failure and passing one on, the same way in the printer library and the IO library.
//
//   if (count > limit) return ZOLT_FAIL(PRT_ERR_PARAM);  // notes where, when tracing is on
//   ZOLT_TRY(open_the_file(path));                       // returns its failure as it came
#pragma once

#include <cstdint>

#include "zolt/zolt_result.h"

// zolt_note_error_origin (zolt_result.h) keeps where a failure was made, per thread, when tracing
// is on: in debug builds, or with ZOLT_TRACE_ERRORS=1. It lives in the IO library, the one both
// libraries link, so that there is one record per thread.

// For tests: tracing on (1) or off (0) whatever the build and the environment say, or (-1) as they
// say, read again at the next failure.
extern "C" void zolt_trace_errors(int on) noexcept;

namespace zolt {

// The failure `code`, noted at `file` and `line` (the caller's, by default); returns the code.
// __builtin_FILE and __builtin_LINE rather than std::source_location, which clang 14 with
// libstdc++ 12 cannot compile.
inline int32_t failure(int32_t code, const char *file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  zolt_note_error_origin(code, file, line);
  return code;
}

}  // namespace zolt

#define ZOLT_FAIL(code) ::zolt::failure((code))

// Returns the result of `expr` from the calling function when it is not PRT_OK.
#define ZOLT_TRY(expr)                                       \
  do {                                                       \
    const int32_t zolt_try_result_ = (expr);                 \
    if (zolt_try_result_ != PRT_OK) return zolt_try_result_; \
  } while (0)
