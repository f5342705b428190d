// QR code and PDF417: the full forms, the generic form by symbol type and the short form behind the
// bar-code entry point.
#include "helper/print_commands.h"
#include "symbols/symbol_functions.h"
#include "symbols/symbol_room.h"
#include "zolt/zolt_helper.h"

namespace {

// Matched against the helper's model_id by the short form alone; the full QR form sends the model
// function whatever the model.
constexpr uint32_t symbol2_without_qr_model = 0x1562;
// The generic form has one error-correction argument, so the mode is pinned here and that argument
// has to be 48 to 56.
constexpr uint32_t pdf417_level_mode = 48;
constexpr uint32_t qr_model_1 = 49;

bool is_pdf417(int32_t type) noexcept { return type == 101 || type == 102; }
bool is_qr(int32_t type) noexcept { return type == 103 || type == 104; }

}  // namespace

extern "C" {

// Appends the settings, the data and the print function as one unit: either every command is kept
// or the rollback drops them all. The settings precede the print because they shape the symbol
// being printed.
int32_t zolt_helper_add_qr_code(zolt_helper *helper, uint32_t model, uint32_t module_size, uint32_t error_correction,
                                uint32_t alignment, const uint8_t *data, uint32_t length) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // Longer data has no pL pH: refused before the buffer grows for it.
  if (length > zolt::symbol_data_max) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(zolt::ensure_symbol_room(helper, length, zolt::alignment_command_size + zolt::qr_commands_size));
  zolt::rollback_point rollback(helper);
  const zolt::command_sink sink = zolt::sink_of(helper);
  // In page mode the alignment is neither sent nor checked.
  if (helper->page_mode == 0) ZOLT_TRY(zolt::generate_text_align(sink, alignment));
  ZOLT_TRY(zolt::generate_qr_model(sink, model));
  ZOLT_TRY(zolt::generate_qr_module_size(sink, module_size));
  ZOLT_TRY(zolt::generate_qr_error_correction(sink, error_correction));
  // NULL data is refused here even at length 0, after the settings were generated; the return then
  // drops them too. An empty QR store with a non-null pointer passes.
  ZOLT_TRY(zolt::generate_qr_store(sink, data, length));
  ZOLT_TRY(zolt::generate_qr_print(sink));
  return rollback.commit();
}

// No alignment command is written, so the room is for the PDF417 functions and data alone; a
// caller that wants alignment adds it first, as zolt_helper_add_symbol does.
int32_t zolt_helper_add_pdf417_symbol(zolt_helper *helper, uint32_t columns, uint32_t rows, uint32_t module_width,
                                      uint32_t row_height, uint32_t error_correction_mode,
                                      uint32_t error_correction_value, uint32_t options, const uint8_t *data,
                                      uint32_t length) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (length > zolt::symbol_data_max) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(zolt::ensure_symbol_room(helper, length, zolt::pdf417_commands_size));
  zolt::rollback_point rollback(helper);
  const zolt::command_sink sink = zolt::sink_of(helper);
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_columns, columns));
  // A row count of 1 or 2 matches neither accepted range, so it fails the whole symbol and the
  // columns function is rolled back too.
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_rows, rows));
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_module_width, module_width));
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_row_height, row_height));
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_error_correction, error_correction_mode,
                                          error_correction_value));
  ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_options, options));
  ZOLT_TRY(zolt::generate_pdf417_store(sink, data, length));
  ZOLT_TRY(zolt::generate_pdf417_print(sink));
  return rollback.commit();
}

int32_t zolt_helper_add_symbol(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                               uint32_t error_correction, uint32_t module_size, uint32_t row_height,
                               uint32_t alignment) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // Room for the longest form; data too long for any symbol is refused by the form itself.
  const uint32_t commands =
      zolt::alignment_command_size +
      std::max(zolt::pdf417_commands_size, zolt::alignment_command_size + zolt::qr_commands_size);
  // The length is capped for the reservation only: 70000 bytes reserve room for 65532, and the
  // full length still goes on to be refused. Alignment is counted twice for QR because
  // zolt_helper_add_qr_code writes it again.
  ZOLT_TRY(zolt::ensure_symbol_room(helper, std::min(length, zolt::symbol_data_max), commands));
  // This alignment is not rolled back when the symbol fails; the symbol rolls back its own bytes.
  if (helper->page_mode == 0) ZOLT_TRY(zolt::generate_text_align(zolt::sink_of(helper), alignment));
  if (is_pdf417(type)) {
    // Columns, rows and options are sent as 0, which their table rows accept; alignment is not
    // passed on because it was dealt with above.
    return zolt_helper_add_pdf417_symbol(helper, 0, 0, module_size, row_height, pdf417_level_mode, error_correction,
                                         0, data, length);
  }
  if (is_qr(type)) {
    return zolt_helper_add_qr_code(helper, qr_model_1, module_size, error_correction, alignment, data, length);
  }
  return ZOLT_FAIL(PRT_ERR_PARAM);
}

// Used by zolt_helper_add_bar_code, whose width and height arrive as module_size and row_height.
// Alignment and error correction are not sent, nor columns and rows for PDF417, so those stay as
// earlier commands left them.
int32_t zolt_helper_add_symbol2(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                                uint32_t module_size, uint32_t row_height) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (length > zolt::symbol_data_max) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(zolt::ensure_symbol_room(helper, length, zolt::symbol2_commands_size));
  zolt::rollback_point rollback(helper);
  const zolt::command_sink sink = zolt::sink_of(helper);
  if (is_pdf417(type)) {
    ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_options, 0));
    ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_module_width, module_size));
    ZOLT_TRY(zolt::generate_symbol_function(sink, zolt::symbol::pdf417_row_height, row_height));
    ZOLT_TRY(zolt::generate_pdf417_store(sink, data, length));
    ZOLT_TRY(zolt::generate_pdf417_print(sink));
    return rollback.commit();
  }
  // row_height has no effect on a QR code.
  if (is_qr(type)) {
    // This model takes the module size without a model function before it.
    if (helper->model_id != symbol2_without_qr_model) ZOLT_TRY(zolt::generate_qr_model(sink, qr_model_1));
    ZOLT_TRY(zolt::generate_qr_module_size(sink, module_size));
    ZOLT_TRY(zolt::generate_qr_store(sink, data, length));
    ZOLT_TRY(zolt::generate_qr_print(sink));
    return rollback.commit();
  }
  return ZOLT_FAIL(PRT_ERR_PARAM);
}

}  // extern "C"
