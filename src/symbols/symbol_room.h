// The room that the bar-code and symbol operations ask of a growable buffer before they build: the
// data and every command sent around it, so that a long payload prints as a short one does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "helper/command.h"
#include "symbols/symbol_functions.h"

namespace zolt {

inline constexpr uint32_t alignment_command_size = 3;  // 1B 61 n

// zolt_helper_add_qr_code: model, module size, error correction, store and print.
inline constexpr uint32_t qr_commands_size = symbol::qr_model.size() + symbol::qr_module_size.size() +
                                             symbol::qr_error_correction.size() + symbol_store_overhead +
                                             symbol::qr_print.size();
// zolt_helper_add_pdf417_symbol: columns, rows, module width, row height, error correction, options,
// store and print.
inline constexpr uint32_t pdf417_commands_size =
    symbol::pdf417_columns.size() + symbol::pdf417_rows.size() + symbol::pdf417_module_width.size() +
    symbol::pdf417_row_height.size() + symbol::pdf417_error_correction.size() + symbol::pdf417_options.size() +
    symbol_store_overhead + symbol::pdf417_print.size();
// zolt_helper_add_symbol2, PDF417 being the longer form: options, module width, row height, store, print.
inline constexpr uint32_t symbol2_commands_size = symbol::pdf417_options.size() +
                                                  symbol::pdf417_module_width.size() +
                                                  symbol::pdf417_row_height.size() + symbol_store_overhead +
                                                  symbol::pdf417_print.size();

// Makes sure a growable buffer holds `data` bytes and `commands` bytes, at least the wrapper's headroom
// besides the data. A caller's buffer is left to the generators' room tests.
inline int32_t ensure_symbol_room(zolt_helper *helper, uint64_t data, uint32_t commands) noexcept {
  return ensure_room(helper, data + std::max(commands, wrapper_headroom));
}

}  // namespace zolt
