/*
 * Converts text between UTF-16 and the ANSI code set in two passes over the same input: the first
 * runs without a target to count the bytes, the second writes them once they are known to fit. The
 * exported functions differ in the direction and in the replacement they hand down. The two
 * helpers below them turn character counts into byte counts, and convert runs both passes and sets
 * the last error. The allocating copy counts once more by itself, because it must size its block
 * before it can call the exported conversion.
 */
#include "foundation/text_conversion.h"

#include <cerrno>

#include "foundation/result_flow.h"
#include "platform/charset_conversion.h"
#include "platform/last_error.h"
#include "zolt/zolt_result.h"

namespace {

struct direction {
  const char *to;
  const char *from;
  size_t in_unit;
  const void *replacement;
  size_t replacement_bytes;
};

// The shared steps: clear the last error, count by converting, test the room, convert.
int32_t convert(const direction &d, void *target, size_t target_bytes, const void *text, size_t text_bytes,
                size_t *produced) noexcept {
  zolt_set_last_error(0);
  *produced = 0;
  size_t needed = 0;
  // Empty input never reaches the converter; it is reported as EINVAL, just like a count of zero
  // bytes.
  int32_t status = text_bytes == 0 ? EINVAL
                                   : zolt_convert_code_set(d.to, d.from, text, text_bytes, d.in_unit,
                                                           d.replacement, d.replacement_bytes, nullptr, 0, &needed);
  if (status != 0 || needed == 0) {
    zolt_set_last_error(status != 0 ? status : EINVAL);
    return zolt_get_last_error();
  }
  // The size is tested before the pointer, so a null target with size 0 gives PRT_ERR_BUFFER, and
  // PRT_ERR_PARAM appears only when the stated size would have been enough.
  if (needed > target_bytes) return ZOLT_FAIL(PRT_ERR_BUFFER);
  if (target == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  status = zolt_convert_code_set(d.to, d.from, text, text_bytes, d.in_unit, d.replacement, d.replacement_bytes,
                                 target, target_bytes, produced);
  if (status != 0 || *produced == 0) {
    zolt_set_last_error(status != 0 ? status : EINVAL);
    return zolt_get_last_error();
  }
  return PRT_OK;
}

int32_t wide_to_narrow(const void *replacement, size_t replacement_bytes, char *target, int32_t size,
                       const zolt_wchar *text, int32_t length) noexcept {
  const direction d{zolt_ansi_code_set(), zolt_utf16_code_set(), sizeof(zolt_wchar), replacement, replacement_bytes};
  // A null text or a length of zero or less becomes 0 bytes. The cast comes before the
  // multiplication so that a large length is not doubled in 32 bits.
  const size_t text_bytes = text != nullptr && length > 0 ? size_t(length) * sizeof(zolt_wchar) : 0;
  size_t produced = 0;
  return convert(d, target, size > 0 ? size_t(size) : 0, text, text_bytes, &produced);
}

int32_t narrow_to_wide(const void *replacement, size_t replacement_bytes, zolt_wchar *target, int32_t size,
                       const char *text, int32_t length, int32_t *written) noexcept {
  const direction d{zolt_utf16_code_set(), zolt_ansi_code_set(), 1, replacement, replacement_bytes};
  const size_t text_bytes = text != nullptr && length > 0 ? size_t(length) : 0;
  size_t produced = 0;
  const int32_t result =
      convert(d, target, size > 0 ? size_t(size) * sizeof(zolt_wchar) : 0, text, text_bytes, &produced);
  // The converter counts bytes, so 6 bytes are reported as 3 characters. On failure *written keeps
  // its old value.
  if (result == PRT_OK && written != nullptr) *written = static_cast<int32_t>(produced / sizeof(zolt_wchar));
  return result;
}

constexpr char question_mark = '?';
constexpr char16_t replacement_character = u'\uFFFD';

}  // namespace

extern "C" {

int32_t convert_wide_to_narrow(char *target, int32_t size, const zolt_wchar *text, int32_t length) noexcept {
  return wide_to_narrow(&question_mark, 1, target, size, text, length);
}

int32_t convert_narrow_to_wide(zolt_wchar *target, int32_t size, const char *text, int32_t length,
                              int32_t *written) noexcept {
  return narrow_to_wide(&replacement_character, sizeof replacement_character, target, size, text, length, written);
}

int32_t convert_wide_to_narrow_exact(char *target, int32_t size, const zolt_wchar *text, int32_t length) noexcept {
  return wide_to_narrow(nullptr, 0, target, size, text, length);
}

int32_t convert_narrow_to_wide_exact(zolt_wchar *target, int32_t size, const char *text, int32_t length,
                                    int32_t *written) noexcept {
  return narrow_to_wide(nullptr, 0, target, size, text, length, written);
}

}  // extern "C"

namespace zolt {

int32_t narrow_copy_of_wide(const zolt_wchar *text, owned<char> &copy) noexcept {
  const int32_t length = wide_length(text);
  size_t needed = 0;
  if (length > 0) {
    const int32_t status = zolt_convert_code_set(zolt_ansi_code_set(), zolt_utf16_code_set(), text,
                                                 size_t(length) * sizeof(zolt_wchar), sizeof(zolt_wchar),
                                                 &question_mark, 1, nullptr, 0, &needed);
    if (status != 0) {
      zolt_set_last_error(status);
      return status;
    }
  }
  // The limit leaves room for the terminator and keeps the later cast to int32_t in range.
  if (needed >= INT32_MAX) return ZOLT_FAIL(PRT_ERR_BUFFER);
  copy.reset(static_cast<char *>(zolt_mem_alloc_zeroed(needed + 1)));
  if (!copy) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  // Must return before the conversion, which would report EINVAL for an empty text; the zeroed
  // byte already is an empty string.
  if (length == 0) return PRT_OK;
  // Passing needed, not needed + 1, keeps the last zero byte out of reach as the terminator.
  return convert_wide_to_narrow(copy.get(), static_cast<int32_t>(needed), text, length);
}

}  // namespace zolt
