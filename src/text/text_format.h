// What zolt_helper_add_text sends around its text, shared with the UTF-8 and layout operations so
// that a styled text means the same bytes whichever operation printed it.
#pragma once

#include <cstdint>

#include "helper/command.h"

namespace zolt {

// Room made free before a text: the up to 21 command bytes in front of it and the line feed.
inline constexpr uint32_t text_command_room = 64;

// Alignment 1B 61 n (not in page mode), the style commands and the size 1D 21 n, each through its
// generator on the helper's buffer (no headroom step). Not rolled back: the caller's rollback point
// covers it.
int32_t append_text_format(zolt_helper *helper, uint32_t alignment, uint32_t style, uint32_t size) noexcept;

// Model 0x1102 prints a page-mode text only once it ends with a line feed.
bool needs_page_mode_line_feed(const zolt_helper *helper, uint8_t last_byte) noexcept;

}  // namespace zolt
