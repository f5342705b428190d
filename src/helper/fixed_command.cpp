/*
 * Turns a table row and up to four arguments into command bytes: every parameter is checked
 * against its rule before the first byte is written, so a refused command leaves the buffer's
 * contents and length alone. One entry point makes headroom first, the other uses the room as it
 * stands.
 */
#include "helper/fixed_command.h"

namespace zolt {
namespace {

// The value a parameter is tested and written with: a byte parameter sees only the low 8 bits.
int32_t parameter_value(const parameter_rule &rule, int32_t argument) noexcept {
  return rule.width == 1 ? static_cast<int32_t>(static_cast<uint32_t>(argument) & 0xFFu) : argument;
}

}  // namespace

int32_t generate_fixed(const command_sink &sink, const fixed_command &row, int32_t a, int32_t b, int32_t c,
                       int32_t d) noexcept {
  const int32_t arguments[fixed_parameters_max] = {a, b, c, d};
  return generate(
      sink, row.class_bits, row.size(),
      [&] {
        for (uint8_t i = 0; i < row.parameter_count; ++i) {
          if (!row.parameters[i].accepts(parameter_value(row.parameters[i], arguments[i]))) return false;
        }
        return true;
      },
      [&](command_bytes &out) {
        out.data(row.prefix, row.prefix_length);
        for (uint8_t i = 0; i < row.parameter_count; ++i) {
          const auto value = static_cast<uint32_t>(arguments[i]);
          // A two-byte parameter keeps its sign through the unsigned cast: -2 is written as FE FF.
          if (row.parameters[i].width == 1) {
            out.byte(value);
          } else {
            out.le16(value);
          }
        }
      });
}

int32_t add_fixed(zolt_helper *helper, const fixed_command &row, int32_t a, int32_t b, int32_t c,
                  int32_t d) noexcept {
  return wrap(helper, [&](const command_sink &sink) { return generate_fixed(sink, row, a, b, c, d); });
}

// Too little room gives PRT_ERR_BUFFER here even when the helper owns its buffer and could grow.
int32_t add_fixed_in_place(zolt_helper *helper, const fixed_command &row, int32_t a, int32_t b, int32_t c,
                           int32_t d) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  return generate_fixed(sink_of(helper), row, a, b, c, d);
}

}  // namespace zolt
