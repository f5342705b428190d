/*
 * Looks up the C library's description of an errno value and converts it from UTF-8 to UTF-16 in
 * the caller's buffer, leaving the reason for a failure in the thread's last-error word.
 */
#include "platform/system_message.h"

#include <cerrno>
#include <cstring>

#include "platform/charset_conversion.h"
#include "platform/last_error.h"

extern "C" uint32_t zolt_system_message(int32_t code, zolt_wchar *target, uint32_t room) noexcept {
  const char *text = zolt_system_error_text(code);
  if (text == nullptr) {
    zolt_set_last_error(EINVAL);
    return 0;
  }
  static constexpr char16_t replacement = u'\uFFFD';
  size_t produced = 0;
  // With a null target the converter only counts, so the result is then the room needed.
  const int32_t status =
      zolt_convert_code_set(zolt_utf16_code_set(), "UTF-8", text, std::strlen(text), 1, &replacement,
                            sizeof replacement, target, size_t{room} * sizeof(zolt_wchar), &produced);
  if (status != 0) {
    zolt_set_last_error(status == E2BIG ? ERANGE : status);
    return 0;
  }
  return static_cast<uint32_t>(produced / sizeof(zolt_wchar));
}

extern "C" const char *zolt_system_error_name(int32_t code) noexcept { return strerrorname_np(code); }

extern "C" const char *zolt_system_error_text(int32_t code) noexcept { return strerrordesc_np(code); }
