// System messages: the C library's text for an errno value, as UTF-16.
#pragma once

#include <cstdint>

#include "zolt/zolt_export.h"

// Writes the text of errno value `code` into target (room wide characters, no terminator added).
// Returns the number of characters written; 0 on failure, with the reason in the last-error word
// (EINVAL for a value without a known text, ERANGE when the room is too small).
extern "C" uint32_t zolt_system_message(int32_t code, zolt_wchar *target, uint32_t room) noexcept;
