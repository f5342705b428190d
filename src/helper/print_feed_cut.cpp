// Feeds in dots, cut and feed, and the switches between standard mode and page mode: the print, feed
// and cut operations with rules of their own (the others are rows of ZOLT_FIXED_COMMANDS).
#include "helper/print_commands.h"

namespace zolt {

int32_t generate_feed_paper(const command_sink &sink, int32_t dots) noexcept {
  constexpr int32_t most_per_command = 255;
  // Three bytes per 255 dots or part of them. A count of 0 still sends one command; a negative
  // count is tested for that one command's room before it is refused, so room comes first as usual.
  const uint64_t commands = dots > 0 ? (uint64_t(dots) + most_per_command - 1) / most_per_command : 1;
  return generate(
      sink, CMD_CLASS_RECEIPT, 3 * commands, [&] { return dots >= 0; },
      [&](command_bytes &out) {
        int32_t left = dots;
        for (; left > most_per_command; left -= most_per_command) out.bytes({0x1B, 0x4A, 0xFF});
        out.bytes({0x1B, 0x4A}).byte(static_cast<uint32_t>(left));
      });
}

int32_t generate_cut_and_feed_paper(const command_sink &sink, uint32_t mode, uint32_t feed) noexcept {
  // Modes 0 and 1 are short for 65 ('A', full cut) and 66 ('B', partial cut).
  uint32_t m = mode & 0xFFu;
  if (m == 0) m = 65;
  if (m == 1) m = 66;
  return generate(
      sink, CMD_CLASS_RECEIPT, 4, [&] { return m == 65 || m == 66; },
      [&](command_bytes &out) { out.bytes({0x1D, 0x56}).byte(m).byte(feed); });
}

}  // namespace zolt

extern "C" {

// The count goes to the generator unreduced: a feed longer than the room after the headroom step
// fails with PRT_ERR_BUFFER rather than growing the buffer to fit.
int32_t zolt_helper_add_feed_paper(zolt_helper *helper, int32_t dots) noexcept {
  return zolt::wrap(helper, zolt::generate_feed_paper, dots);
}

int32_t zolt_helper_add_cut_and_feed_paper(zolt_helper *helper, uint32_t mode, uint32_t feed) noexcept {
  return zolt::wrap(helper, zolt::generate_cut_and_feed_paper, mode, feed);
}

// The flag records what the caller asked for: it is set before the append and stays set if that fails.
int32_t zolt_helper_select_page_mode(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  helper->page_mode = 1;
  return zolt::wrap(helper, zolt::generate_select_page_mode);
}

int32_t zolt_helper_select_standard_mode(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (helper->page_mode == 0) return PRT_OK;
  ZOLT_TRY(zolt::wrap(helper, zolt::generate_select_standard_mode));
  helper->page_mode = 0;
  return PRT_OK;
}

int32_t zolt_helper_add_data_and_return_standard_mode(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  helper->page_mode = 0;
  return zolt::wrap(helper, zolt::generate_print_and_return_standard_mode);
}

}  // extern "C"
