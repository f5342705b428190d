#include "platform/user_language.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

extern "C" uint16_t zolt_user_default_language() noexcept {
  // nl_langinfo answers for the thread's locale (uselocale) as well as the global one.
  const char *name = nl_langinfo(_NL_LOCALE_NAME(LC_MESSAGES));
  if (name == nullptr || *name == '\0') name = std::setlocale(LC_MESSAGES, nullptr);
  if (name != nullptr && std::strncmp(name, "zh", 2) == 0) return ZOLT_LANGUAGE_CHINESE_PRC;
  return ZOLT_LANGUAGE_ENGLISH_US;
}
