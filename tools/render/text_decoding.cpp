/*
 * Walks the run once, letting read_character_at say how many bytes each character takes, and
 * returns one record per character whose first byte is 0x20 or above.
 */
#include "render/text_decoding.h"

namespace zolt::render {

std::vector<character> decode_text(std::span<const uint8_t> data, const common::code_table *table,
                                   const common::code_table *double_byte_set, int international) {
  std::vector<character> out;
  out.reserve(data.size());
  for (size_t at = 0; at < data.size();) {
    const uint8_t byte = data[at];
    const common::read_character c = common::read_character_at(data, at, table, double_byte_set, international);
    // First byte high, so B0 A1 becomes 0xB0A1; a one-byte read leaves it 0.
    const uint16_t pair = c.length == 2 ? static_cast<uint16_t>(byte << 8 | data[at + 1]) : uint16_t{0};
    at += c.length;
    if (byte < 0x20) continue;  // control bytes are commands, never characters
    out.push_back({c.code, c.two_byte, c.two_byte ? uint8_t{0} : byte, pair});
  }
  return out;
}

}  // namespace zolt::render
