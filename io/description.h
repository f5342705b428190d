// Port descriptions: SCHEME:BODY?key=value+key=value (options may also be separated by '&').
//
// The parser only splits; each port kind takes the options it knows and `check_all_taken` turns
// any option left over into PRT_ERR_IO_SETTING, so that a misspelt option never goes unnoticed.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace zolt::io {

// Host and memory names; longer ones are PRT_ERR_IO_NAME_TOO_LONG.
inline constexpr size_t name_max = 255;
// Device and file paths, without the terminator.
inline constexpr size_t path_max = PATH_MAX - 1;
inline constexpr size_t options_max = 16;

struct text_span {
  const char *text;
  size_t length;

  bool equals(const char *other) const noexcept;
  bool starts_with(const char *prefix) const noexcept;
  // The span after the first `n` characters (n must not exceed length).
  text_span after(size_t n) const noexcept { return text_span{text + n, length - n}; }
};

struct description_option {
  text_span key;
  text_span value;
  bool taken;
};

struct description {
  text_span scheme;  // lower case letters, digits, '+', '-', '.'; compared case-insensitively
  text_span body;    // everything between "SCHEME:" and '?'
  description_option options[options_max];
  size_t option_count;
};

// The timeouts every kind knows (milliseconds).
struct timeouts {
  uint32_t read_ms = 1000;
  uint32_t write_ms = 5000;  // longest time a write may make no progress
  uint32_t connect_ms = 3000;
};

// Splits a description. PRT_ERR_IO_SETTING for a malformed one (no scheme, an option without a
// value, a repeated option, too many options), PRT_ERR_IO_NAME_TOO_LONG for one longer than any
// path could make it.
int32_t parse_description(const char *text, description *out) noexcept;

// The option's value (marked as taken), or null when the option is absent.
const text_span *take_option(description &parsed, const char *key) noexcept;
// A decimal option in [min, max]; `value` is left as it is when the option is absent.
// PRT_ERR_IO_SETTING for a value that is not such a number.
int32_t take_number(description &parsed, const char *key, uint32_t min, uint32_t max, uint32_t *value) noexcept;
// timeout=, write_timeout= and, when `with_connect`, connect_timeout=.
int32_t take_timeouts(description &parsed, bool with_connect, timeouts *out) noexcept;
// PRT_ERR_IO_SETTING when an option was not taken by the kind.
int32_t check_all_taken(const description &parsed) noexcept;

// A decimal number in [min, max] (no sign, no blanks, at least one digit).
bool parse_decimal(text_span text, uint32_t min, uint32_t max, uint32_t *value) noexcept;
// Copies the span with a terminator into target (capacity bytes, including the terminator).
bool copy_text(text_span text, char *target, size_t capacity) noexcept;

}  // namespace zolt::io
