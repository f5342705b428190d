// The encoder's setup from a model's record and a caller's options.
#include "foundation/result_flow.h"
#include "text/character_lookup.h"
#include "text/model_text.h"
#include "text/text_encoder.h"

namespace zolt::text {
namespace {

constexpr uint32_t known_flags = ZOLT_TEXT_REPLACE_INVALID | ZOLT_TEXT_FORCE_TABLE;

// Without a record that names its tables: the code pages the code page selection gives a table of
// their own, and PC850.
constexpr uint8_t default_tables[] = {ZOLT_CODE_TABLE_PC437,  ZOLT_CODE_TABLE_PC850,   ZOLT_CODE_TABLE_PC852,
                                      ZOLT_CODE_TABLE_PC858,  ZOLT_CODE_TABLE_PC860,   ZOLT_CODE_TABLE_PC863,
                                      ZOLT_CODE_TABLE_PC865,  ZOLT_CODE_TABLE_PC866,   ZOLT_CODE_TABLE_WPC1252,
                                      ZOLT_CODE_TABLE_THAI11};

// The mask drops repeats, so order keeps each table at its first place and order_count cannot pass
// table_count.
void add_table(encoder_setup &setup, int index) noexcept {
  if ((setup.tables & table_bit(index)) != 0) return;
  setup.tables |= table_bit(index);
  setup.order[setup.order_count++] = index;
}

// Stops at the first number without a table; those before it stay added, so a caller that gets
// false must give up the setup.
bool add_numbers(encoder_setup &setup, const uint8_t *numbers, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) {
    const int index = table_index_of(numbers[i]);
    if (index == no_table) return false;
    add_table(setup, index);
  }
  return true;
}

bool is_scalar_value(uint32_t c) noexcept { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// C0 controls, DEL and C1 controls are refused before any lookup, whatever the tables hold.
bool showable(const encoder_setup &setup, uint32_t c) noexcept {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if ((tables_holding(c) & setup.tables) != 0) return true;
  return setup.double_byte != nullptr && double_byte_code_of(*setup.double_byte, c) != 0;
}

}  // namespace

// Null options mean the defaults. The tables and the double-byte set are settled before the
// replacement, because showable tests it against them. After a failure the setup may be half
// filled and is not to be used.
int32_t make_setup(const model_capabilities *capabilities, const zolt_text_options *options,
                   encoder_setup &setup) noexcept {
  setup = encoder_setup{};
  const zolt_text_options defaults{};
  const zolt_text_options &o = options != nullptr ? *options : defaults;
  if ((o.flags & ~known_flags) != 0) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (o.code_table_count > 0 && o.code_tables == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  setup.replace_invalid = (o.flags & ZOLT_TEXT_REPLACE_INVALID) != 0;

  // A forced table stands alone: neither the caller's list, the model's tables nor the double-byte
  // choice is consulted.
  if ((o.flags & ZOLT_TEXT_FORCE_TABLE) != 0) {
    const int index = table_index_of(o.forced_code_table);
    if (index == no_table) return ZOLT_FAIL(PRT_ERR_PARAM);
    add_table(setup, index);
  } else {
    if (o.code_table_count > 0) {
      if (!add_numbers(setup, o.code_tables, o.code_table_count)) return ZOLT_FAIL(PRT_ERR_PARAM);
    } else {
      // The caller's list replaces the model's tables rather than adding to them; default_tables
      // serve only when the model yields none.
      int indices[table_count];
      const int count = model_tables(capabilities, indices);
      for (int i = 0; i < count; ++i) add_table(setup, indices[i]);
      if (count == 0) add_numbers(setup, default_tables, sizeof default_tables);
    }
    // The model's choice falls back to GB18030 when no set is named, whereas a set the caller asks
    // for by number fails if it is not found.
    if (o.double_byte_set == ZOLT_DOUBLE_BYTE_MODEL) {
      setup.double_byte = named_double_byte_set(capabilities);
      if (setup.double_byte == nullptr) setup.double_byte = double_byte_set_of(ZOLT_DOUBLE_BYTE_GB18030);
    } else if (o.double_byte_set != ZOLT_DOUBLE_BYTE_NONE) {
      setup.double_byte = double_byte_set_of(o.double_byte_set);
      if (setup.double_byte == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
    }
  }

  if (o.replacement != 0) {
    if (!is_scalar_value(o.replacement)) return ZOLT_FAIL(PRT_ERR_PARAM);
    setup.replacement = o.replacement;
  }
  // Checked even when the caller gave no replacement: the one already in the setup may be missing
  // from the chosen tables, for instance under a forced table.
  return showable(setup, setup.replacement) ? PRT_OK : ZOLT_FAIL(PRT_ERR_PARAM);
}

// A table number without a row makes the whole side unknown, even if the state says known, so a
// known side has a valid index for table_number_of.
printer_side side_of(const zolt_text_state &state) noexcept {
  const int index = table_index_of(state.code_table);
  if (state.known == 0 || index == no_table) return {};
  return {true, index, state.double_byte != 0};
}

zolt_text_state state_of(const printer_side &side) noexcept {
  if (!side.known) return {};
  return {1, table_number_of(side.table), static_cast<uint8_t>(side.double_byte ? 1 : 0), 0};
}

}  // namespace zolt::text
