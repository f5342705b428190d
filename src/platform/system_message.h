// System messages: the C library's text for an errno value, as UTF-16, and its name.
#pragma once

#include <cstdint>

#include "zolt/zolt_export.h"

// Writes the text of errno value `code` into target (room wide characters, no terminator added).
// Returns the number of characters written; 0 on failure, with the reason in the last-error word
// (EINVAL for a value without a known text, ERANGE when the room is too small).
extern "C" uint32_t zolt_system_message(int32_t code, zolt_wchar *target, uint32_t room) noexcept;

// The C library's constant name ("ENOENT") and English text of errno value `code`, or null for a
// value it has no name for. Constant texts, safe from any thread.
extern "C" const char *zolt_system_error_name(int32_t code) noexcept;
extern "C" const char *zolt_system_error_text(int32_t code) noexcept;
