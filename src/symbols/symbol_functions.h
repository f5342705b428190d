// The symbol functions of GS ( k (1D 28 6B pL pH cn fn ...) for PDF417 (cn 30) and QR code (cn 31):
// the setting, print and size-request functions are table rows walked by one generator; the store
// function, whose length follows its data, has a generator of its own.
#pragma once

#include <cstdint>

#include "helper/command.h"
#include "helper/fixed_command.h"

namespace zolt {

inline constexpr uint8_t symbol_pdf417 = 0x30;
inline constexpr uint8_t symbol_qr = 0x31;

// The longest data a store function can carry: pL pH count the three bytes cn fn m as well.
inline constexpr uint32_t symbol_data_max = 65532;
// The bytes of a store function besides its data: 1D 28 6B pL pH cn 50 30.
inline constexpr uint32_t symbol_store_overhead = 8;

inline constexpr uint32_t symbol_function_parameters_max = 2;
inline constexpr uint32_t symbol_function_alternatives_max = 2;

// One function with up to two parameter bytes. The arguments are accepted when one alternative takes
// every parameter (PDF417 error correction: the accepted n depends on m).
struct symbol_function {
  uint8_t cn;
  uint8_t fn;
  uint8_t parameter_count;
  uint8_t alternative_count;
  value_range accepted[symbol_function_alternatives_max][symbol_function_parameters_max];

  // 1D 28 6B pL pH cn fn, then the parameters.
  constexpr uint32_t size() const noexcept { return 7u + parameter_count; }
};

namespace symbol {

inline constexpr symbol_function pdf417_columns{symbol_pdf417, 0x41, 1, 1, {{{0, 30}}}};
inline constexpr symbol_function pdf417_rows{symbol_pdf417, 0x42, 1, 2, {{{0, 0}}, {{3, 90}}}};
inline constexpr symbol_function pdf417_module_width{symbol_pdf417, 0x43, 1, 1, {{{2, 8}}}};
inline constexpr symbol_function pdf417_row_height{symbol_pdf417, 0x44, 1, 1, {{{2, 8}}}};
inline constexpr symbol_function pdf417_error_correction{
    symbol_pdf417, 0x45, 2, 2, {{{48, 48}, {48, 56}}, {{49, 49}, {1, 40}}}};
inline constexpr symbol_function pdf417_options{symbol_pdf417, 0x46, 1, 1, {{{0, 1}}}};
inline constexpr symbol_function pdf417_print{symbol_pdf417, 0x51, 1, 1, {{{48, 48}}}};

// The model function carries a second byte that is always 00.
inline constexpr symbol_function qr_model{symbol_qr, 0x41, 2, 1, {{{49, 50}, {0, 0}}}};
inline constexpr symbol_function qr_module_size{symbol_qr, 0x43, 1, 1, {{{1, 16}}}};
inline constexpr symbol_function qr_error_correction{symbol_qr, 0x45, 1, 1, {{{48, 51}}}};
inline constexpr symbol_function qr_print{symbol_qr, 0x51, 1, 1, {{{48, 48}}}};
// The printer answers with the size of the stored symbol.
inline constexpr symbol_function qr_size_request{symbol_qr, 0x52, 1, 1, {{{48, 48}}}};

}  // namespace symbol

// The generator of every table row; arguments are taken as their low bytes, those beyond the row's
// parameter count are ignored.
int32_t generate_symbol_function(const command_sink &sink, const symbol_function &row, uint32_t a = 0,
                                 uint32_t b = 0) noexcept;

// The store function 1D 28 6B pL pH cn 50 30 d1..dk, pL pH = k + 3: k + 8 bytes. The data is
// required, at most 65532 bytes long and, for PDF417, not empty (an empty QR store is valid).
int32_t generate_symbol_store(const command_sink &sink, uint8_t cn, const uint8_t *data, uint32_t length) noexcept;

// The QR functions in the form the composite operations use them.
inline int32_t generate_qr_model(const command_sink &sink, uint32_t model) noexcept {
  return generate_symbol_function(sink, symbol::qr_model, model, 0);
}
inline int32_t generate_qr_module_size(const command_sink &sink, uint32_t dots) noexcept {
  return generate_symbol_function(sink, symbol::qr_module_size, dots);
}
inline int32_t generate_qr_error_correction(const command_sink &sink, uint32_t level) noexcept {
  return generate_symbol_function(sink, symbol::qr_error_correction, level);
}
inline int32_t generate_qr_store(const command_sink &sink, const uint8_t *data, uint32_t length) noexcept {
  return generate_symbol_store(sink, symbol_qr, data, length);
}
inline int32_t generate_qr_print(const command_sink &sink) noexcept {
  return generate_symbol_function(sink, symbol::qr_print, 0x30);
}
inline int32_t generate_qr_size_request(const command_sink &sink) noexcept {
  return generate_symbol_function(sink, symbol::qr_size_request, 0x30);
}

inline int32_t generate_pdf417_store(const command_sink &sink, const uint8_t *data, uint32_t length) noexcept {
  return generate_symbol_store(sink, symbol_pdf417, data, length);
}
inline int32_t generate_pdf417_print(const command_sink &sink) noexcept {
  return generate_symbol_function(sink, symbol::pdf417_print, 0x30);
}

}  // namespace zolt
