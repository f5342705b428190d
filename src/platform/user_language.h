// The user's default language identifier, from the calling thread's message locale.
#pragma once

#include <cstdint>

inline constexpr uint16_t ZOLT_LANGUAGE_CHINESE_PRC = 0x0804;
inline constexpr uint16_t ZOLT_LANGUAGE_ENGLISH_US = 0x0409;

// 0x0804 for a Chinese ("zh...") message locale, 0x0409 for every other, "C" and "POSIX" included.
extern "C" uint16_t zolt_user_default_language() noexcept;
