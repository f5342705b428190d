// The printer side of code pages: a code page number chosen by the application becomes kanji mode on
// or off, the printer's character code table (the number n of ESC t n) and the international set.
// Converting text between character sets is not done here (platform/charset_conversion).
#include "helper/print_commands.h"

namespace {

constexpr zolt::fixed_command select_kanji_mode = zolt::command({0x1C, 0x26});
constexpr zolt::fixed_command cancel_kanji_mode = zolt::command({0x1C, 0x2E});
constexpr zolt::fixed_command code_table = zolt::command({0x1B, 0x74}, {zolt::any_byte()});

struct code_page_setting {
  int32_t code_page;
  bool kanji_mode;
  uint8_t code_table;
  uint8_t international_set;
};

// The same for every model. Code pages not listed read text in double-byte mode with table 2.
constexpr code_page_setting code_pages[] = {
    {437, false, 0, 0},   {850, true, 2, 0},    {852, false, 18, 0}, {858, false, 19, 0},
    {860, false, 3, 0},   {863, false, 4, 0},   {865, false, 5, 0},  {866, false, 17, 0},
    {874, false, 21, 0},  {1252, false, 16, 0},
};
constexpr code_page_setting other_code_page = {0, true, 2, 0};

const code_page_setting &setting_of(int32_t code_page) noexcept {
  for (const code_page_setting &setting : code_pages) {
    if (setting.code_page == code_page) return setting;
  }
  return other_code_page;
}

}  // namespace

extern "C" {

int32_t zolt_helper_select_kanji_character_mode(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, select_kanji_mode);
}

int32_t zolt_helper_cancel_kanji_character_mode(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, cancel_kanji_mode);
}

// Three wrapped commands, each with its own headroom step. There is no rollback: on a full caller
// buffer the commands that fitted stay.
int32_t zolt_helper_set_characterset(zolt_helper *helper, int32_t code_page) noexcept {
  const code_page_setting &setting = setting_of(code_page);
  ZOLT_TRY(setting.kanji_mode ? zolt_helper_select_kanji_character_mode(helper)
                              : zolt_helper_cancel_kanji_character_mode(helper));
  ZOLT_TRY(zolt::add_fixed(helper, code_table, setting.code_table));
  return zolt_helper_set_international_character(helper, setting.international_set);
}

}  // extern "C"
