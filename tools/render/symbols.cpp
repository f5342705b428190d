/*
 * Encodes bar codes and 2D symbols with libzint, in two ways. Bar codes, QR and PDF417 go through
 * run(), which copies the modules into a matrix that can be drawn at the size wanted; the
 * remaining kinds are rastered by libzint in draw_other_symbol() and copied dot by dot into a
 * canvas. A fresh zint symbol is made for each attempt and freed by its handle, so calls share no
 * state. Refusals are reported as error text next to an empty result.
 */
#include "render/symbols.h"

#include <zint.h>

#include <algorithm>
#include <cstring>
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
    // The data is taken as plain bytes, not as UTF-8 text.
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 1;
  }
  return symbol;
}

encoded_symbol run(zint_symbol *symbol, const std::string &data) {
  encoded_symbol out;
  // new_symbol() may return null, and the encoders pass its result on unchecked, so this is where
  // that case ends.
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
  // Results below ZINT_ERROR are warnings: the symbol was made and is used.
  if (result >= ZINT_ERROR) {
    out.error = symbol->errtxt[0] ? symbol->errtxt : "cannot be encoded";
    return out;
  }
  module_matrix &matrix = out.matrix;
  matrix.columns = symbol->width;
  matrix.rows = symbol->rows;
  matrix.dark.assign(static_cast<size_t>(matrix.columns) * static_cast<size_t>(matrix.rows), 0);
  // libzint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1. The
  // matrix holds one byte per module, row after row.
  for (int row = 0; row < matrix.rows; ++row)
    for (int column = 0; column < matrix.columns; ++column)
      matrix.dark[static_cast<size_t>(row) * static_cast<size_t>(matrix.columns) + static_cast<size_t>(column)] =
          static_cast<uint8_t>((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1);
  out.hri = reinterpret_cast<const char *>(symbol->text);
  return out;
}

std::string as_text(std::span<const uint8_t> data) { return std::string(data.begin(), data.end()); }

// True for empty data as well; the length checks beside its calls refuse that case.
bool all_digits(std::span<const uint8_t> data) {
  return std::all_of(data.begin(), data.end(), [](uint8_t c) { return c >= '0' && c <= '9'; });
}

}  // namespace

canvas module_matrix::draw(int module_width, int module_height) const {
  module_width = std::max(module_width, 1);
  module_height = std::max(module_height, 1);
  canvas out(columns * module_width, rows * module_height);
  // A dark module fills a whole rectangle: column 3 at width 4 covers dots 12 to 15.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (module(column, row)) out.fill(column * module_width, row * module_height, module_width, module_height);
  return out;
}

// Reduces the printer's CODE128 data to the characters it stands for, checking each byte against
// the code set in force. The selectors are dropped, so libzint picks its own code sets for the
// result. For example {B A {C followed by byte 12 gives "A12". A failure returns an empty string,
// which a success never does.
std::string code128_text(std::span<const uint8_t> data, std::string *error) {
  auto fail = [&](const char *why) {
    if (error) *error = why;
    return std::string();
  };
  // With a selector required at the front, set has a value before the first character is reached.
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
        // A single brace opens a selector, so the character itself is sent doubled.
        case '{': text += '{'; break;
        default: return fail("unknown CODE128 selector");
      }
      continue;
    }
    if (set == 'C') {
      if (byte > 99) return fail("CODE128 code set C byte above 99");
      // A byte in code set C is two digits, and a leading zero is kept: 7 gives "07".
      text += static_cast<char>('0' + byte / 10);
      text += static_cast<char>('0' + byte % 10);
      continue;
    }
    char effective = set;
    // The shift swaps A and B for this one character and is cleared right after.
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
  // Types 65 to 73 repeat 0 to 6 and add two more, so 2 and 67 are both EAN13.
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
      // A failed check only records the error; the test after the switch returns before libzint is
      // called. At the full length the _CHK symbology makes libzint verify the last digit,
      // otherwise it adds the check digit itself.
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
      // The same symbologies as for EAN13: libzint tells the two apart by the number of digits.
      symbology = n == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
      break;
    // This type and the next three have no checks of their own here; libzint decides whether the
    // data fits.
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
  // The printer's levels 0 to 3 are libzint's 1 to 4.
  if (symbol) symbol->option_1 = std::clamp(error_correction, 0, 3) + 1;
  encoded_symbol out = run(symbol.get(), as_text(data));
  // Whatever text libzint left is dropped, since no characters are printed with a QR code.
  out.hri.clear();
  return out;
}

encoded_symbol encode_pdf417(std::span<const uint8_t> data, int columns, int rows, int error_mode, int error_value,
                             bool truncated) {
  symbol_handle symbol = new_symbol(truncated ? BARCODE_PDF417COMP : BARCODE_PDF417);
  if (symbol) {
    int level = 1;
    // In this mode the level comes as a digit character: 53 is level 5. In the other mode the
    // value is a ratio in tenths.
    if (error_mode == 48) {
      level = std::clamp(error_value - 48, 0, 8);
    } else {
      // A ratio of the data codewords: the smallest level with at least that many correction
      // codewords (2^(level+1)), counting about one codeword per byte of data.
      const long wanted = std::max(1L, static_cast<long>(data.size()) * std::clamp(error_value, 1, 40) / 10);
      // For 100 bytes and a value of 1, 10 codewords are wanted; levels 0 to 2 give 2, 4 and 8, so
      // level 3 with 16 is taken.
      level = 0;
      while (level < 8 && (2L << level) < wanted) ++level;
    }
    symbol->option_1 = level;
    // An option that is not set leaves that dimension to libzint. PDF417 has at most 30 columns
    // and from 3 to 90 rows.
    if (columns > 0) symbol->option_2 = std::min(columns, 30);
    if (rows >= 3) symbol->option_3 = std::min(rows, 90);
  }
  encoded_symbol out = run(symbol.get(), as_text(data));
  if (!out.ok() && symbol && (columns > 0 || rows > 0)) {
    // The printer chooses its own shape when the one asked for cannot hold the data.
    symbol_handle retry = new_symbol(truncated ? BARCODE_PDF417COMP : BARCODE_PDF417);
    // Only the shape is given up; the correction level stays as asked.
    if (retry) retry->option_1 = symbol->option_1;
    out = run(retry.get(), as_text(data));
  }
  out.hri.clear();
  return out;
}

namespace {

// GS1 element strings as printers take them, "(01)0950...(17)...", in zint's brackets.
std::string gs1_brackets(std::span<const uint8_t> data) {
  std::string text(data.begin(), data.end());
  for (char &c : text) {
    if (c == '(') c = '[';
    if (c == ')') c = ']';
  }
  return text;
}

// The printer's DataBar and Composite types as libzint symbologies.
int symbology_of(const other_symbol_settings &s) {
  using kind = other_symbol_settings::kind;
  if (s.what == kind::maxicode) return BARCODE_MAXICODE;
  if (s.what == kind::aztec) return BARCODE_AZTEC;
  if (s.what == kind::databar) {
    // Types other than 72 and 73 are drawn as DataBar Expanded Stacked.
    return s.type == 72 ? BARCODE_DBAR_STK : s.type == 73 ? BARCODE_DBAR_OMNSTK : BARCODE_DBAR_EXPSTK;
  }
  // Indexed by type minus 65, so the order matters: type 70 is entry 5, BARCODE_DBAR_OMN_CC. Types
  // outside 65 to 77 fall back to GS1-128.
  static const int composites[] = {BARCODE_EANX_CC,       BARCODE_EANX_CC,     BARCODE_UPCA_CC,     BARCODE_UPCE_CC,
                                   BARCODE_UPCE_CC,       BARCODE_DBAR_OMN_CC, BARCODE_DBAR_OMN_CC, BARCODE_DBAR_STK_CC,
                                   BARCODE_DBAR_OMNSTK_CC, BARCODE_DBAR_LTD_CC, BARCODE_DBAR_EXP_CC, BARCODE_DBAR_EXPSTK_CC,
                                   BARCODE_GS1_128_CC};
  return s.type >= 65 && s.type <= 77 ? composites[s.type - 65] : BARCODE_GS1_128_CC;
}

// libzint's Aztec error correction: 1 (10 %) to 4 (50 %), the nearest below the printer's percent.
int aztec_level(int percent) { return percent >= 50 ? 4 : percent >= 36 ? 3 : percent >= 23 ? 2 : 1; }

}  // namespace

canvas draw_other_symbol(const other_symbol_settings &settings, std::span<const uint8_t> data,
                         std::span<const uint8_t> linear, std::string *error) {
  using kind = other_symbol_settings::kind;
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    return canvas();
  };
  if (data.empty()) return fail("no data");
  symbol_handle symbol = new_symbol(symbology_of(settings));
  if (!symbol) return fail("out of memory");
  // Without text and quiet zones the bitmap holds the symbol alone, so its width can be compared
  // with the print area.
  symbol->show_hrt = 0;
  symbol->output_options |= BARCODE_NO_QUIET_ZONES;
  // libzint's raster output draws a module 2 pixels wide at scale 1.
  symbol->scale = static_cast<float>(std::max(settings.module_size, 1)) / 2.0f;
  std::string text(data.begin(), data.end());
  switch (settings.what) {
    case kind::maxicode:
      symbol->option_1 = std::clamp(settings.mode, 2, 6);
      symbol->scale = 0.5f;  // a fixed size (libzint draws it so at every scale given in whole modules)
      break;
    case kind::aztec:
      symbol->option_1 = aztec_level(settings.error_correction);
      // libzint numbers the compact Aztec sizes 1 to 4 and the full-range ones from 5, so one
      // full-range layer becomes 5. Mode 1 asks for the compact form.
      if (settings.layers > 0) symbol->option_2 = settings.mode == 1 ? settings.layers : settings.layers + 4;
      else if (settings.mode == 1) symbol->option_2 = 0;
      break;
    case kind::databar:
      if (settings.type == 76) {
        symbol->input_mode = GS1_MODE;
        text = gs1_brackets(data);
        // Turns the greatest width in dots into a number of columns, at 34 modules each: 408 dots
        // at module size 3 give 408 / 102 = 4. It is never less than 1.
        if (settings.max_width > 0) symbol->option_2 = std::max(1, settings.max_width / (settings.module_size * 17 * 2));
      }
      break;
    case kind::composite: {
      symbol->input_mode = GS1_MODE;
      text = gs1_brackets(data);
      // From type 70 on the linear part is a GS1 element string and needs the brackets; the EAN
      // and UPC types below take plain digits.
      const std::string primary = settings.type >= 70 ? gs1_brackets(linear) : std::string(linear.begin(), linear.end());
      // The comparison leaves room for the closing zero byte, which the copy below includes.
      if (primary.size() >= sizeof symbol->primary) return fail("linear component too long");
      std::memcpy(symbol->primary, primary.c_str(), primary.size() + 1);
      // 3 asks for the CC-C form of the 2D part, 0 lets libzint choose.
      symbol->option_1 = settings.mode == 66 ? 3 : 0;
      break;
    }
  }
  const int result = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(text.data()),
                                                static_cast<int>(text.size()), 0);
  if (result >= ZINT_ERROR) return fail(symbol->errtxt[0] ? symbol->errtxt : "cannot be encoded");
  canvas out(symbol->bitmap_width, symbol->bitmap_height);
  for (int y = 0; y < symbol->bitmap_height; ++y)
    for (int x = 0; x < symbol->bitmap_width; ++x) {
      // The bitmap has three bytes per pixel, row after row without padding: in a bitmap 10 wide,
      // x 2, y 1 begins at (10 + 2) * 3 = 36. The first of the three is enough to tell dark from
      // light.
      const unsigned char *pixel = symbol->bitmap + (static_cast<size_t>(y) * static_cast<size_t>(symbol->bitmap_width) +
                                                     static_cast<size_t>(x)) * 3;
      if (pixel[0] < 128) out.set(x, y);
    }
  return out;
}

}  // namespace zolt::render
