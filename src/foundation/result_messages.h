// The message texts of the result codes, in English and Chinese.
#pragma once

#include <cstdint>

namespace zolt {

// The texts are stored in UTF-8 and decoded as such, whatever the ANSI code set is.
struct result_message {
  int32_t code;
  const char *english;
  const char *chinese;
};

// The table row of a code, or null for a code without one.
const result_message *find_result_message(int32_t code) noexcept;

// The text of a code in one language; codes without a row get the texts for unknown codes.
const char *result_message_text(int32_t code, bool chinese) noexcept;

}  // namespace zolt
