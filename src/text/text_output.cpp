// Styled and raw text output at the helper level.
#include "helper/print_commands.h"
#include "text/text_format.h"

namespace {

namespace rows = zolt::rows;
using zolt::text_command_room;

// The model whose page mode prints a text only once it ends with a line feed.
constexpr uint32_t line_fed_page_mode_model = 0x1102;
// Raw text bytes go to every model: no class bit is tested.
constexpr uint32_t any_command_set = 0;

struct style_command {
  uint32_t flag;
  const zolt::fixed_command &row;
};

// Always all five, in this order, each switched on or off by its flag.
constexpr style_command style_commands[] = {
    {TEXT_STYLE_FONT_B, rows::text_font},
    {TEXT_STYLE_BOLD, rows::text_bold},
    {TEXT_STYLE_UNDERLINE, rows::text_underline},
    {TEXT_STYLE_REVERSE, rows::text_white_black_reverse},
    {TEXT_STYLE_DOUBLE_STRIKE, rows::text_double_strike},
};

// Style 0 is a case of its own: all print modes off and reverse off. Any other style sends the five
// commands, so bits above 0x10 alone switch everything off.
int32_t append_style(const zolt::command_sink &sink, uint32_t style) noexcept {
  if (style == 0) {
    ZOLT_TRY(zolt::generate_fixed(sink, rows::print_modes, 0));
    return zolt::generate_fixed(sink, rows::text_white_black_reverse, 0);
  }
  for (const style_command &command : style_commands) {
    ZOLT_TRY(zolt::generate_fixed(sink, command.row, (style & command.flag) != 0 ? 1 : 0));
  }
  return PRT_OK;
}

// The text bytes unchanged, optionally followed by 0A. One byte more than the text is always asked
// for, so that the line feed never lacks room.
int32_t append_text_bytes(const zolt::command_sink &sink, const char *text, uint32_t length,
                          bool line_feed) noexcept {
  return zolt::generate(
      sink, any_command_set, uint64_t{length} + 1, [] { return true; },
      [&](zolt::command_bytes &out) {
        out.data(text, length);
        if (line_feed) out.byte(0x0A);
      });
}

}  // namespace

namespace zolt {

int32_t append_text_format(zolt_helper *helper, uint32_t alignment, uint32_t style, uint32_t size) noexcept {
  const command_sink sink = sink_of(helper);
  if (helper->page_mode == 0) ZOLT_TRY(generate_text_align(sink, alignment));
  ZOLT_TRY(append_style(sink, style));
  return generate_fixed(sink, rows::text_size, static_cast<int32_t>(size));
}

bool needs_page_mode_line_feed(const zolt_helper *helper, uint8_t last_byte) noexcept {
  return helper->page_mode != 0 && helper->model_id == line_fed_page_mode_model && last_byte != '\n';
}

}  // namespace zolt

extern "C" {

int32_t zolt_helper_add_text(zolt_helper *helper, const char *text, uint32_t length, uint32_t alignment,
                             uint32_t style, uint32_t size) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (text == nullptr) length = 0;
  zolt::rollback_point rollback(helper);
  // A helper-level text is a byte count: it need not end in a NUL and may hold 00 bytes, so the
  // growth is sized from the length, never by looking for a terminator.
  ZOLT_TRY(zolt::ensure_room(helper, uint64_t{length} + text_command_room));

  ZOLT_TRY(zolt::append_text_format(helper, alignment, style, size));
  if (length == 0) return rollback.commit();

  const bool line_feed = zolt::needs_page_mode_line_feed(helper, static_cast<uint8_t>(text[length - 1]));
  ZOLT_TRY(append_text_bytes(zolt::sink_of(helper), text, length, line_feed));
  return rollback.commit();
}

int32_t zolt_helper_add_text2(zolt_helper *helper, const char *data, uint32_t length) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (data == nullptr || length == 0) return PRT_OK;
  ZOLT_TRY(zolt::ensure_room(helper, uint64_t{length} + text_command_room));
  return append_text_bytes(zolt::sink_of(helper), data, length, false);
}

}  // extern "C"
