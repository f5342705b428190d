// Conversions between wide (UTF-16) text and narrow text in the ANSI code set of the calling thread.
#pragma once

#include <cstdint>

#include "zolt/zolt_export.h"

extern "C" {
// Converts `length` wide characters into target (size bytes). No terminator is added: callers hand
// over zero-filled targets. PRT_ERR_BUFFER when the converted form needs more than size bytes;
// a positive errno value when nothing could be converted (an empty text included).
int32_t convert_wide_to_narrow(char *target, int32_t size, const zolt_wchar *text, int32_t length) noexcept;
// The same the other way; size and *written count wide characters.
int32_t convert_narrow_to_wide(zolt_wchar *target, int32_t size, const char *text, int32_t length,
                               int32_t *written) noexcept;
// The same two, exactly or not at all: a character without an exact form (a lone surrogate, a byte
// that is no character of the code set) fails with EILSEQ instead of becoming a default character.
// For names that must not turn into other names: paths and port descriptions.
int32_t convert_wide_to_narrow_exact(char *target, int32_t size, const zolt_wchar *text, int32_t length) noexcept;
int32_t convert_narrow_to_wide_exact(zolt_wchar *target, int32_t size, const char *text, int32_t length,
                                     int32_t *written) noexcept;
}

#include <climits>

#include "platform/memory.h"

namespace zolt {

// Characters of a NUL-terminated wide string (a NULL string has 0); INT32_MAX caps the count.
inline int32_t wide_length(const zolt_wchar *text) noexcept {
  if (text == nullptr) return 0;
  int32_t length = 0;
  while (length < INT32_MAX && text[length] != 0) ++length;
  return length;
}

// A NUL-terminated narrow copy of a wide string in the ANSI code set, in a zero-filled block sized by
// converting (a character may take more than two bytes, as in UTF-8 or GB18030). An empty or absent
// text gives an empty copy. PRT_ERR_NO_MEMORY, or the conversion's result.
int32_t narrow_copy_of_wide(const zolt_wchar *text, owned<char> &copy) noexcept;

}  // namespace zolt
