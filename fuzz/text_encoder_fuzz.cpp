// Arbitrary bytes through the UTF-8 encoder with every option: what it writes, read back as a
// printer reads it (each run decoded by iconv, apart from the library's data), shows the input's
// characters, each unshowable one as the replacement and counted; no switch selects what is already
// in force; counting, writing and a block one byte short agree.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "library_tables.h"
#include "../tests/support/printed_text.h"
#include "zolt/zolt_text.h"

namespace {

using zolt::fuzz::library_table;
using zolt::fuzz::table_numbers;
using zolt::fuzz::table_total;

// The helper is built on the first call and kept for the life of the process, so every input is
// encoded against the same capability record.
const model_capabilities *k1001() {
  static zolt_helper *helper = [] {
    zolt_helper *h = nullptr;
    zolt_helper_creator2(&h, 0x1001);
    return h;
  }();
  return helper->capabilities;
}

// Entry 0 leaves the choice to the encoder; the final comparison then expects '?'.
constexpr char32_t replacements[] = {0, '*', 0xBF /* ¿ */, 0x3000 /* ideographic space */};
constexpr uint32_t sets[] = {ZOLT_DOUBLE_BYTE_MODEL, ZOLT_DOUBLE_BYTE_GB18030,       ZOLT_DOUBLE_BYTE_BIG5,
                             ZOLT_DOUBLE_BYTE_SHIFT_JIS, ZOLT_DOUBLE_BYTE_KS_X_1001, ZOLT_DOUBLE_BYTE_NONE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zolt::fuzz::reader in(data, size);
  const uint8_t flags = in.u8();
  const uint8_t forced = in.u8();
  const uint32_t set = sets[in.u8() % 6];
  const char32_t replacement = replacements[in.u8() % 4];
  // The shift binds tighter than the |, so the single byte supplies bits 32 to 39 above the 32-bit
  // value.
  const uint64_t mask = in.u32() | uint64_t{in.u8()} << 32;
  const uint8_t start = in.u8();
  const auto *text = reinterpret_cast<const char *>(in.rest());
  const auto length = static_cast<uint32_t>(in.rest_size());

  std::vector<uint8_t> tables;
  for (size_t i = 0; i < table_total; ++i) {
    // Bit i offers table_numbers[i]: a mask of 0x5 offers entries 0 and 2, and a mask of 0 leaves
    // the list empty.
    if ((mask >> i) & 1) tables.push_back(table_numbers[i]);
  }
  zolt_text_options options{};
  options.code_tables = tables.data();
  options.code_table_count = static_cast<uint32_t>(tables.size());
  options.flags = flags & (ZOLT_TEXT_REPLACE_INVALID | ZOLT_TEXT_FORCE_TABLE);
  options.forced_code_table = table_numbers[forced % table_total];
  options.double_byte_set = set;
  options.replacement = replacement;
  zolt_text_state state{};
  state.known = start & 1;
  state.double_byte = (start >> 1) & 1;
  // The start byte packs the printer's state: 0x0B gives known 1, double_byte 1 and table index 2
  // (modulo the table count).
  state.code_table = table_numbers[(start >> 2) % table_total];

  uint32_t needed = 0;
  zolt_text_state counting = state;
  // With no output block this call only measures. It works on a copy of the state, because the
  // later passes must all start from the same one.
  const int32_t counted = zolt_text_encode(k1001(), &counting, text, length, &options, nullptr, 0, &needed);
  if (counted != PRT_OK) {
    FUZZ_CHECK(counted == PRT_ERR_PARAM);
    return 0;
  }
  FUZZ_CHECK(counting.known == state.known && counting.code_table == state.code_table);  // counting keeps it
  // Each call gets the same options record and reports its count there, so the value is saved
  // before the next call can replace it.
  const uint32_t unshowable = options.unshowable;
  std::vector<uint8_t> out(needed);
  zolt_text_state after = state;
  uint32_t written = 0;
  FUZZ_CHECK(zolt_text_encode(k1001(), &after, text, length, &options, out.data(), needed, &written) == PRT_OK);
  FUZZ_CHECK(written == needed && options.unshowable == unshowable);
  // With needed at 0, needed - 1 would wrap to 4294967295 and claim a huge block.
  if (needed > 0) {
    zolt_text_state unchanged = state;
    uint32_t asked = 0;
    FUZZ_CHECK(zolt_text_encode(k1001(), &unchanged, text, length, &options, out.data(), needed - 1, &asked) ==
               PRT_ERR_BUFFER);
    FUZZ_CHECK(asked == needed && unchanged.known == state.known && unchanged.code_table == state.code_table);
    // The retry starts from the state the short call left and refills out, so the reading below
    // examines the retry's bytes.
    FUZZ_CHECK(zolt_text_encode(k1001(), &unchanged, text, length, &options, out.data(), needed, &written) == PRT_OK);
    FUZZ_CHECK(written == needed && unchanged.code_table == after.code_table && unchanged.known == after.known);
  }

  const uint32_t reading_set = set == ZOLT_DOUBLE_BYTE_MODEL ? uint32_t{ZOLT_DOUBLE_BYTE_GB18030} : set;
  const zolt::test::printed_text printed =
      zolt::test::read_printed(out, reading_set, state.known ? state.code_table : 0, library_table, state.known != 0,
                              state.known != 0 && state.double_byte != 0);
  FUZZ_CHECK(!printed.malformed);
  FUZZ_CHECK(printed.redundant_switches == 0);
  // Ill-formed parts stand for no character, so the reading must show the replacement there.
  const std::u32string expected =
      zolt::test::utf8_characters(reinterpret_cast<const uint8_t *>(text), length, static_cast<char32_t>(0x110000));
  size_t replaced = 0;
  FUZZ_CHECK(zolt::test::shows(printed, expected, nullptr, replacement == 0 ? U'?' : replacement, &replaced));
  FUZZ_CHECK(replaced == unshowable);
  // A forced table leaves nothing to alternate between, so one switch of each kind at the start
  // must do.
  if (options.flags & ZOLT_TEXT_FORCE_TABLE) FUZZ_CHECK(printed.table_switches <= 1 && printed.double_byte_switches <= 1);
  return 0;
}
