#include "helper/decimal_field.h"

namespace zolt {
namespace {

bool white_space(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

bool read_decimal_field(const char *text, size_t length, int32_t *value) noexcept {
  size_t at = 0;
  while (at < length && white_space(text[at])) ++at;
  bool negative = false;
  if (at < length && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Magnitudes beyond 2^31 cannot be held either way; stop accumulating as soon as one is reached.
  constexpr int64_t limit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (; at < length && digit(text[at]); ++at) {
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > limit) return false;
  }
  const int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX || number < INT32_MIN) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace zolt
