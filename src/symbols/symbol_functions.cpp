/*
 * Turns symbol-function table rows and symbol data into command bytes. Both generators hand the
 * shared generate call a size, an argument check and a writer, so the size formula and the bytes
 * written must change together.
 */
#include "symbols/symbol_functions.h"

namespace zolt {
namespace {

constexpr uint8_t store_function = 0x50;
constexpr uint8_t store_mode = 0x30;

// One alternative has to take all parameters; they are not mixed. For PDF417 error correction, 49
// with 50 is refused: the first alternative rejects 49, the second rejects 50.
bool accepts(const symbol_function &row, const uint32_t (&values)[symbol_function_parameters_max]) noexcept {
  for (uint8_t alternative = 0; alternative < row.alternative_count; ++alternative) {
    bool taken = true;
    for (uint8_t i = 0; i < row.parameter_count; ++i) {
      const value_range &range = row.accepted[alternative][i];
      const auto value = static_cast<int32_t>(values[i]);
      if (value < range.low || value > range.high) taken = false;
    }
    if (taken) return true;
  }
  return false;
}

}  // namespace

int32_t generate_symbol_function(const command_sink &sink, const symbol_function &row, uint32_t a,
                                 uint32_t b) noexcept {
  const uint32_t values[symbol_function_parameters_max] = {a & 0xFFu, b & 0xFFu};
  return generate(
      sink, CMD_CLASS_RECEIPT, row.size(), [&] { return accepts(row, values); },
      [&](command_bytes &out) {
        // pL pH counts cn, fn and the parameters: two parameters give 4 in a 9-byte command.
        out.bytes({0x1D, 0x28, 0x6B}).le16(2u + row.parameter_count).byte(row.cn).byte(row.fn);
        for (uint8_t i = 0; i < row.parameter_count; ++i) out.byte(values[i]);
      });
}

int32_t generate_symbol_store(const command_sink &sink, uint8_t cn, const uint8_t *data, uint32_t length) noexcept {
  const uint32_t shortest = cn == symbol_pdf417 ? 1 : 0;
  return generate(
      sink, CMD_CLASS_RECEIPT, uint64_t{length} + symbol_store_overhead,
      [&] { return data != nullptr && length >= shortest && length <= symbol_data_max; },
      [&](command_bytes &out) {
        // At the longest data, 65532 + 3 is 65535, the most pL pH can hold.
        out.bytes({0x1D, 0x28, 0x6B}).le16(length + 3).byte(cn).byte(store_function).byte(store_mode);
        out.data(data, length);
      });
}

}  // namespace zolt
