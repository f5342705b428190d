// User-defined characters: the text style operation with rules of its own (the others are rows of
// ZOLT_FIXED_COMMANDS).
#include "helper/print_commands.h"

namespace zolt {

int32_t generate_user_defined_characters(const command_sink &sink, uint32_t first, uint32_t last, uint32_t width,
                                         const uint8_t *data, uint32_t length) noexcept {
  const uint32_t c1 = first & 0xFFu;
  const uint32_t c2 = last & 0xFFu;
  const uint32_t x = width & 0xFFu;
  const uint32_t data_length = length & 0xFFu;
  const auto printable = [](uint32_t code) { return code >= 32 && code <= 126; };
  // The characters are always 3 bytes high, so the data is 3 bytes per dot of width.
  return generate(
      sink, CMD_CLASS_RECEIPT, 6 + uint64_t{data_length},
      [&] {
        return data_length == 3 * x && printable(c1) && printable(c2) && c1 <= c2 &&
               (data_length == 0 || data != nullptr);
      },
      [&](command_bytes &out) { out.bytes({0x1B, 0x26, 0x03}).byte(c1).byte(c2).byte(x).data(data, data_length); });
}

}  // namespace zolt

extern "C" {

// Up to 261 bytes, more than the 32 bytes of headroom: a long definition may need a roomier buffer.
int32_t zolt_helper_set_user_defined_characters(zolt_helper *helper, uint32_t first, uint32_t last, uint32_t width,
                                                const uint8_t *data, uint32_t length) noexcept {
  return zolt::wrap(helper, zolt::generate_user_defined_characters, first, last, width, data, length);
}

}  // extern "C"
