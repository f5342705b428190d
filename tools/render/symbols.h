// Bar codes and two-dimensional symbols as module matrices, encoded by libzint from the data and
// settings the printer holds; the renderer turns modules into dots at the printer's module sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace zolt::render {

struct module_matrix {
  int columns = 0;
  int rows = 0;
  std::vector<uint8_t> dark;  // rows * columns, row by row

  bool module(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns && row < rows &&
           dark[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] != 0;
  }
  // Every module becomes a w by h block of dots.
  canvas draw(int module_width, int module_height) const;
};

struct encoded_symbol {
  module_matrix matrix;
  std::string hri;    // human-readable text (UTF-8) of a bar code
  std::string error;  // why it could not be encoded; empty on success
  bool ok() const { return error.empty(); }
};

// GS k m: types 0 to 6 and 65 to 73. CODE128 data carries the printer's code-set selectors
// ({A, {B, {C, {S, {1 ... {4, {{) and code-set-C bytes of two digits each.
encoded_symbol encode_bar_code(int type, std::span<const uint8_t> data);
// The characters a CODE128 symbol of this printer data carries; empty with `error` set when the
// data is malformed.
std::string code128_text(std::span<const uint8_t> data, std::string *error);

// QR code, model 2; error correction 0 L, 1 M, 2 Q, 3 H.
encoded_symbol encode_qr(std::span<const uint8_t> data, int error_correction);

// PDF417. columns and rows 0 are automatic; error correction mode 48 takes a level (48 to 56),
// mode 49 a ratio in tens of percent of the data (1 to 40).
encoded_symbol encode_pdf417(std::span<const uint8_t> data, int columns, int rows, int error_mode, int error_value,
                             bool truncated);

// MaxiCode, the GS1 DataBar stacked forms, Composite and Aztec, drawn by libzint at the printer's
// module size (MaxiCode at its fixed size of about 25 mm): an empty picture with `error` set when
// the data cannot be encoded.
struct other_symbol_settings {
  enum class kind { maxicode, databar, composite, aztec };
  kind what = kind::maxicode;
  int type = 0;         // DataBar: 72 Stacked, 73 Stacked Omnidirectional, 76 Expanded Stacked;
                        // Composite: the linear component's type, 65 EAN-8 ... 77 GS1-128
  int module_size = 2;  // dots
  int mode = 0;         // MaxiCode 2 to 6; Aztec 1 compact, 0 full range; Composite 66 CC-C
  int layers = 0;       // Aztec, 0 automatic
  int error_correction = 23;  // Aztec, percent
  int max_width = 0;    // DataBar and Composite Expanded Stacked: dots, 0 automatic
};
canvas draw_other_symbol(const other_symbol_settings &settings, std::span<const uint8_t> data,
                         std::span<const uint8_t> linear, std::string *error = nullptr);

}  // namespace zolt::render
