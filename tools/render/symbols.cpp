#include "render/symbols.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace zolt::render {
namespace {

struct symbol_deleter {
  void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using symbol_handle = std::unique_ptr<zint_symbol, symbol_deleter>;

symbol_handle new_symbol(int symbology) {
  symbol_handle symbol(ZBarcode_Create());
  if (symbol) {
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 1;
  }
  return symbol;
}

encoded_symbol run(zint_symbol *symbol, const std::string &data) {
  encoded_symbol out;
  if (!symbol) {
    out.error = "out of memory";
    return out;
  }
  if (data.empty()) {
    out.error = "no data";
    return out;
  }
  const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.data()),
                                     static_cast<int>(data.size()));
  if (result >= ZINT_ERROR) {
    out.error = symbol->errtxt[0] ? symbol->errtxt : "cannot be encoded";
    return out;
  }
  module_matrix &matrix = out.matrix;
  matrix.columns = symbol->width;
  matrix.rows = symbol->rows;
  matrix.dark.assign(static_cast<size_t>(matrix.columns) * static_cast<size_t>(matrix.rows), 0);
  for (int row = 0; row < matrix.rows; ++row)
    for (int column = 0; column < matrix.columns; ++column)
      matrix.dark[static_cast<size_t>(row) * static_cast<size_t>(matrix.columns) + static_cast<size_t>(column)] =
          static_cast<uint8_t>((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1);
  out.hri = reinterpret_cast<const char *>(symbol->text);
  return out;
}

std::string as_text(std::span<const uint8_t> data) { return std::string(data.begin(), data.end()); }

bool all_digits(std::span<const uint8_t> data) {
  return std::all_of(data.begin(), data.end(), [](uint8_t c) { return c >= '0' && c <= '9'; });
}

}  // namespace

canvas module_matrix::draw(int module_width, int module_height) const {
  module_width = std::max(module_width, 1);
  module_height = std::max(module_height, 1);
  canvas out(columns * module_width, rows * module_height);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (module(column, row)) out.fill(column * module_width, row * module_height, module_width, module_height);
  return out;
}

std::string code128_text(std::span<const uint8_t> data, std::string *error) {
  auto fail = [&](const char *why) {
    if (error) *error = why;
    return std::string();
  };
  if (data.size() < 2 || data[0] != '{' || (data[1] != 'A' && data[1] != 'B' && data[1] != 'C'))
    return fail("CODE128 data must begin with a code set ({A, {B or {C)");
  std::string text;
  char set = 0;
  bool shift = false;
  for (size_t i = 0; i < data.size(); ++i) {
    const uint8_t byte = data[i];
    if (byte == '{') {
      if (i + 1 >= data.size()) return fail("CODE128 data ends inside a selector");
      const uint8_t what = data[++i];
      switch (what) {
        case 'A': case 'B': case 'C': set = static_cast<char>(what); break;
        case 'S':
          if (set == 'C') return fail("CODE128 shift in code set C");
          shift = true;
          break;
        case '1': case '2': case '3': case '4': break;  // function characters carry no text
        case '{': text += '{'; break;
        default: return fail("unknown CODE128 selector");
      }
      continue;
    }
    if (set == 'C') {
      if (byte > 99) return fail("CODE128 code set C byte above 99");
      text += static_cast<char>('0' + byte / 10);
      text += static_cast<char>('0' + byte % 10);
      continue;
    }
    char effective = set;
    if (shift) effective = set == 'A' ? 'B' : 'A';
    shift = false;
    if (effective == 'A' && byte > 0x5F) return fail("CODE128 code set A byte above 5F");
    if (effective == 'B' && (byte < 0x20 || byte > 0x7F)) return fail("CODE128 code set B byte outside 20 to 7F");
    text += static_cast<char>(byte);
  }
  if (text.empty()) return fail("CODE128 data without characters");
  return text;
}

encoded_symbol encode_bar_code(int type, std::span<const uint8_t> data) {
  encoded_symbol refused;
  const int kind = type >= 65 ? type - 65 : type;
  if (type < 0 || (type > 6 && type < 65) || type > 73) {
    refused.error = "unknown bar code type";
    return refused;
  }
  const size_t n = data.size();
  int symbology = 0;
  std::string text = as_text(data);
  switch (kind) {
    case 0:  // UPC-A: 11 digits, or 12 with the check digit
      if (!all_digits(data) || (n != 11 && n != 12)) refused.error = "UPC-A needs 11 or 12 digits";
      symbology = n == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
      break;
    case 1:  // UPC-E: 6 or 7 digits, or 8 with the check digit
      if (!all_digits(data) || n < 6 || n > 8) refused.error = "UPC-E needs 6 to 8 digits";
      symbology = n == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE;
      break;
    case 2:  // EAN13: 12 digits, or 13 with the check digit
      if (!all_digits(data) || (n != 12 && n != 13)) refused.error = "EAN13 needs 12 or 13 digits";
      symbology = n == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
      break;
    case 3:  // EAN8: 7 digits, or 8 with the check digit
      if (!all_digits(data) || (n != 7 && n != 8)) refused.error = "EAN8 needs 7 or 8 digits";
      symbology = n == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
      break;
    case 4: symbology = BARCODE_CODE39; break;
    case 5: symbology = BARCODE_C25INTER; break;
    case 6: symbology = BARCODE_CODABAR; break;
    case 7: symbology = BARCODE_CODE93; break;
    case 8:
      symbology = BARCODE_CODE128;
      text = code128_text(data, &refused.error);
      break;
    default: refused.error = "unknown bar code type";
  }
  if (!refused.ok()) return refused;
  symbol_handle symbol = new_symbol(symbology);
  encoded_symbol out = run(symbol.get(), text);
  // The printer prints the characters of CODE128 as HRI, never the selectors.
  if (out.ok() && kind == 8) out.hri = text;
  return out;
}

encoded_symbol encode_qr(std::span<const uint8_t> data, int error_correction) {
  symbol_handle symbol = new_symbol(BARCODE_QRCODE);
  if (symbol) symbol->option_1 = std::clamp(error_correction, 0, 3) + 1;
  encoded_symbol out = run(symbol.get(), as_text(data));
  out.hri.clear();
  return out;
}

encoded_symbol encode_pdf417(std::span<const uint8_t> data, int columns, int rows, int error_mode, int error_value,
                             bool truncated) {
  symbol_handle symbol = new_symbol(truncated ? BARCODE_PDF417COMP : BARCODE_PDF417);
  if (symbol) {
    int level = 1;
    if (error_mode == 48) {
      level = std::clamp(error_value - 48, 0, 8);
    } else {
      // A ratio of the data codewords: the smallest level with at least that many correction
      // codewords (2^(level+1)), counting about one codeword per byte of data.
      const long wanted = std::max(1L, static_cast<long>(data.size()) * std::clamp(error_value, 1, 40) / 10);
      level = 0;
      while (level < 8 && (2L << level) < wanted) ++level;
    }
    symbol->option_1 = level;
    if (columns > 0) symbol->option_2 = std::min(columns, 30);
    if (rows >= 3) symbol->option_3 = std::min(rows, 90);
  }
  encoded_symbol out = run(symbol.get(), as_text(data));
  if (!out.ok() && symbol && (columns > 0 || rows > 0)) {
    // The printer chooses its own shape when the one asked for cannot hold the data.
    symbol_handle retry = new_symbol(truncated ? BARCODE_PDF417COMP : BARCODE_PDF417);
    if (retry) retry->option_1 = symbol->option_1;
    out = run(retry.get(), as_text(data));
  }
  out.hri.clear();
  return out;
}

}  // namespace zolt::render
