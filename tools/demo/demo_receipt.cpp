#include "demo_receipt.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace zolt::demo {
namespace {

// A 24-bit bottom-up BMP; dark(x, y) with y from the top.
bool write_bmp(const std::string &path, int width, int height, const std::function<bool(int, int)> &dark) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const uint32_t pixels = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> file(54 + pixels, 0);
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = file.data() + 54 + static_cast<size_t>(stride) * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint8_t value = dark(x, y) ? 0x00 : 0xFF;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = value;
    }
  }
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && ok;
}

// An 8-bit grey PNG; grey(x, y) from 0 (black) to 255 (white), y from the top.
bool write_png(const std::string &path, int width, int height, const std::function<uint8_t(int, int)> &grey) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = grey(x, y);
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return std::fclose(out) == 0 && ok;
}

// A steaming cup of coffee in a ring, shaded: the cafe's logo, 240 pixels square.
uint8_t cup(int x, int y) {
  const double cx = 120, cy = 120, r = std::hypot(x - cx, y - cy);
  if (r >= 108 && r <= 117) return 0;                                           // the ring
  if (r > 117) return 255;
  // The saucer, lit from the left, with the cup's shadow on it.
  const double saucer = std::hypot((x - 120) / 78.0, (y - 186) / 9.0);
  if (saucer <= 1.0) return static_cast<uint8_t>(110 + 90 * (x - 42) / 156.0 * (1 - saucer * 0.4));
  // The cup's body narrows downwards; shaded as a cylinder lit from the left.
  if (y >= 100 && y <= 178) {
    const double inset = (y - 100) * 0.28;
    const double left = 64 + inset, right = 176 - inset;
    if (x >= left && x <= right) {
      if (y <= 108) return static_cast<uint8_t>(60 + 40 * std::fabs(x - 120) / 56.0);  // coffee in the rim
      const double across = (x - left) / (right - left);
      return static_cast<uint8_t>(40 + 190 * std::pow(std::sin(3.14159 * (0.15 + 0.7 * across)), 2) * (1 - across * 0.6));
    }
  }
  const double handle = std::hypot(x - 178, y - 128);
  if (handle <= 17 && handle >= 9 && x > 172) return 70;
  // Steam, fading as it rises.
  for (int s = 0; s < 3; ++s) {
    const double sx = 96 + s * 24 + 6 * std::sin((y - 40) / 9.0);
    if (y >= 44 && y <= 92 && std::fabs(x - sx) <= 3.5) return static_cast<uint8_t>(120 + (92 - y) * 2.5);
  }
  return 255;
}

// "NV": a small stamp for the logo kept in the printer's memory.
bool stamp(int x, int y) {
  if (x < 4 || y < 4 || x >= 92 || y >= 44) return x >= 0 && y >= 0 && x < 96 && y < 48;
  if (x >= 8 && y >= 8 && x < 88 && y < 40) {
    const int u = x - 8, v = y - 8;
    const bool n = (u >= 6 && u < 11) || (u >= 29 && u < 34) || (u >= 6 && u < 34 && std::abs((u - 6) * 32 / 28 - v) < 4);
    const bool vee = u >= 44 && u < 76 && std::abs(std::abs(u - 60) * 2 - (32 - v)) < 4 && v < 32;
    return n || vee;
  }
  return false;
}

struct session {
  PRT_HANDLE printer;
  demo_result result;
  bool step(const char *call, int32_t code) {
    if (result.code == PRT_OK && code != PRT_OK) {
      result.code = code;
      result.failed_call = call;
    }
    return result.code == PRT_OK;
  }
  void text(const char *line, uint32_t alignment = 0, uint32_t style = 0, uint32_t size = 0) {
    step("PrtPrintTextA", PrtPrintTextA(printer, line, alignment, style, size));
  }
  void utf8(const char *line, uint32_t alignment = 0, uint32_t style = 0, uint32_t size = 0) {
    step("PrtPrintTextUtf8", PrtPrintTextUtf8(printer, line, alignment, style, size));
  }
  // An item: the name wraps in what the quantity and the price leave; both are right-aligned.
  // Widths count the row's font columns, so a font B row keeps the same proportions.
  void item(const char *name, const char *quantity, const char *price, uint32_t style = 0) {
    const zolt_layout_cell cells[] = {{name, ZOLT_WIDTH_REST, 0, ZOLT_ALIGN_LEFT, style, 0, 0},
                                      {quantity, ZOLT_WIDTH_FRACTION, 80, ZOLT_ALIGN_RIGHT, style, 0, 0},
                                      {price, ZOLT_WIDTH_FRACTION, 200, ZOLT_ALIGN_RIGHT, style, 0, 0}};
    step("PrtPrintColumns", PrtPrintColumns(printer, cells, 3, (style & TEXT_STYLE_FONT_B) != 0 ? 1 : 0));
  }
};

}  // namespace

bool write_logos(const std::string &directory, std::string &logo_path, std::string &nv_logo_path) {
  logo_path = directory + "/demo-logo.png";
  nv_logo_path = directory + "/demo-nv-logo.bmp";
  return write_png(logo_path, 240, 240, cup) && write_bmp(nv_logo_path, 96, 48, stamp);
}

const char *status_text(uint32_t status) {
  if (status & PRT_STATUS_QUERY_FAILED) return "unknown (the query failed)";
  if (status & PRT_STATUS_COVER_OPEN) return "cover open";
  if (status & PRT_STATUS_OFFLINE) return "offline";
  if (status & PRT_STATUS_PAPER_END) return "paper end";
  if (status & PRT_STATUS_PAPER_NEAR_END) return "paper near end";
  return "ready";
}

demo_result print_demo_receipt(PRT_HANDLE printer, const std::string &logo_path, const std::string &nv_logo_path) {
  session s{printer, {}};
  s.step("PrtCheckPrinterState", PrtCheckPrinterState(printer, &s.result.status));
  s.step("PrtPrinterInitialize", PrtPrinterInitialize(printer));
  // The logo goes into the printer's NV memory once; receipts then print it by its key.
  s.step("PrtDefineNVImageA", PrtDefineNVImageA(printer, nv_logo_path.c_str(), 'Z', '1'));

  // The logo is a PNG with grey tones: scaled to 200 dots, dithered, centred by the picture itself.
  zolt_picture_options logo;
  zolt_picture_options_init(&logo);
  logo.width = 200;
  s.step("PrtPrintPictureA", PrtPrintPictureA(printer, logo_path.c_str(), &logo));
  s.text("\nZOLT CAFE\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_BOLD, ZOLT_TEXT_SIZE_DOUBLE);
  s.text("12 Harbour Street, Portsmouth\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_FONT_B);
  s.text("Tel 023 9200 0000   VAT 123 4567 89\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_FONT_B);
  // The items in columns: long names wrap, quantities and prices stay right-aligned, whatever the
  // paper, the font or the script.
  s.step("PrtPrintRule", PrtPrintRule(printer, '-', 0, 0));
  s.step("PrtPrintLeftRight", PrtPrintLeftRight(printer, "Receipt 0042", "2026-12-22 09:41  Till 2", 0, 0, 0));
  s.step("PrtPrintRule", PrtPrintRule(printer, '-', 0, 0));
  s.item("Flat white", "2", "7.00");
  s.item("Almond croissant", "1", "3.20");
  s.item("Sourdough toast with salted butter and apricot jam", "1", "4.50");
  s.item("豆浆 Soy milk (large)", "1", "3.80");
  s.item("Loyalty discount 10%", "", "-1.85", TEXT_STYLE_FONT_B);
  s.step("PrtPrintRule", PrtPrintRule(printer, 0, 0, 0));
  s.step("PrtPrintLeftRight", PrtPrintLeftRight(printer, "TOTAL", "16.65", '.', TEXT_STYLE_BOLD, ZOLT_TEXT_SIZE_DOUBLE_WIDTH));
  s.step("PrtPrintLeftRight", PrtPrintLeftRight(printer, "Card  **** 4421", "16.65", '.', 0, 0));
  s.text("Thank you!\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_UNDERLINE, ZOLT_TEXT_SIZE_DOUBLE_WIDTH);
  s.text("Open daily 7:00-18:00\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_REVERSE);

  // UTF-8 in any language: each character goes out in a code table of the printer that has it,
  // Chinese in its double-byte mode, with no code page to choose.
  s.utf8("\n谢谢惠顾，欢迎再次光临！\n", ZOLT_ALIGN_CENTRE);
  s.utf8("Danke! Merci ! ¡Gracias! Obrigado!\n", ZOLT_ALIGN_CENTRE);
  s.utf8("Dziękujemy! Mange tak! Спасибо!\n", ZOLT_ALIGN_CENTRE);

  s.text("\n", ZOLT_ALIGN_CENTRE);
  s.step("PrtPrintBarCodeA", PrtPrintBarCodeA(printer, ZOLT_BARCODE_CODE128, "{BR-0042-{C20261222", 2, 70, ZOLT_ALIGN_CENTRE, ZOLT_HRI_BELOW));
  s.text("\n", ZOLT_ALIGN_CENTRE);
  s.step("PrtPrintBarCodeA", PrtPrintBarCodeA(printer, ZOLT_BARCODE_EAN13, "5012345678900", 2, 60, ZOLT_ALIGN_CENTRE, ZOLT_HRI_BELOW));
  s.text("\nScan to see your receipt online\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_FONT_B);
  s.step("PrtPrintSymbolA", PrtPrintSymbolA(printer, ZOLT_SYMBOL_QR_CODE, "https://zolt.example/r/0042", ZOLT_QR_EC_M, 6, 0, ZOLT_ALIGN_CENTRE));
  s.text("\n", ZOLT_ALIGN_CENTRE);
  s.step("PrtPrintSymbolA",
         PrtPrintSymbolA(printer, ZOLT_SYMBOL_PDF417, "ZOLT CAFE|0042|2026-12-22T09:41|16.65|CARD", ZOLT_PDF417_EC_LEVEL(1), 2, 3,
                         ZOLT_ALIGN_CENTRE));
  s.text("\n", ZOLT_ALIGN_CENTRE);
  // Two QR codes side by side: the library measures both on the printer and lays out a page.
  s.step("zolt_printer_print_two_qr_code_simple",
         zolt_printer_print_two_qr_code_simple(printer, 9, "https://zolt.example/menu", "https://zolt.example/feedback"));
  s.text("  Menu                              Feedback\n", ZOLT_ALIGN_LEFT, TEXT_STYLE_FONT_B);
  s.text("\n", ZOLT_ALIGN_CENTRE);
  s.step("PrtPrintNVImage", PrtPrintNVImage(printer, 'Z', '1', 1, 1));
  std::string state = std::string("\nPrinter state: ") + status_text(s.result.status) + "\n";
  s.text(state.c_str(), ZOLT_ALIGN_CENTRE, TEXT_STYLE_FONT_B);
  s.step("PrtFeedLine", PrtFeedLine(printer, 3));
  s.step("PrtCutPaper", PrtCutPaper(printer, ZOLT_CUT_FULL, 0));
  return s.result;
}

}  // namespace zolt::demo
