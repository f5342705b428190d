// PrtFormatError: the message text of a result code, as UTF-16 in the caller's byte span.
#include <cerrno>
#include <cstring>

#include "foundation/result_flow.h"
#include "foundation/result_table.h"
#include "platform/charset_conversion.h"
#include "platform/last_error.h"
#include "platform/system_message.h"
#include "platform/user_language.h"
#include "zolt/zolt_result.h"

namespace {

constexpr uint32_t primary_language_chinese = 4;
constexpr size_t staging_bytes = 255;
// Our texts are at most 255 bytes, so never more wide characters; system texts are short too.
constexpr uint32_t longest_text = 512;

// Decodes a staged UTF-8 text into wide characters; PRT_ERR_BUFFER when it needs more than room.
int32_t decode_text(const char *text, size_t length, zolt_wchar *out, uint32_t room, uint32_t *written) noexcept {
  static constexpr char16_t replacement = u'\uFFFD';
  size_t produced = 0;
  const int32_t status = zolt_convert_code_set(zolt_utf16_code_set(), "UTF-8", text, length, 1, &replacement,
                                               sizeof replacement, out, size_t{room} * sizeof(zolt_wchar), &produced);
  if (status == E2BIG) return ZOLT_FAIL(PRT_ERR_BUFFER);
  if (status != 0) return status;
  *written = static_cast<uint32_t>(produced / sizeof(zolt_wchar));
  return PRT_OK;
}

}  // namespace

extern "C" int32_t PrtFormatError(int32_t code, uint32_t language, void *buffer, uint32_t begin,
                                  uint32_t end) noexcept {
  if (end < begin) return ZOLT_FAIL(PRT_ERR_PARAM);
  const uint32_t room = (end - begin) / 2;
  if (buffer == nullptr && room > 0) return ZOLT_FAIL(PRT_ERR_PARAM);
  // The span may start at an odd offset: characters are assembled aligned here and copied as bytes.
  unsigned char *target = static_cast<unsigned char *>(buffer) + (buffer != nullptr ? begin : 0);
  if (room > 0) std::memset(target, 0, size_t{room} * 2);

  zolt_wchar text[longest_text];
  const uint32_t usable = room < longest_text ? room : longest_text;
  uint32_t written = 0;

  if (code >= 1) {
    zolt_set_last_error(0);
    written = zolt_system_message(code, text, usable);
    if (written == 0) return zolt_get_last_error();
  } else {
    if (language == 0) language = zolt_user_default_language() & 0x3FFu;
    const char *message = zolt::result_message_text(code, language == primary_language_chinese);
    char staged[staging_bytes + 1] = {};
    const size_t length = std::strlen(message);
    if (length > staging_bytes) return ZOLT_FAIL(PRT_ERR_BUFFER);
    std::memcpy(staged, message, length);
    const int32_t result = decode_text(staged, length, text, usable, &written);
    if (result != PRT_OK) return result;
  }
  if (written > 0) std::memcpy(target, text, size_t{written} * sizeof(zolt_wchar));
  return PRT_OK;
}
