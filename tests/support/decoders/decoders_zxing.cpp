// Reads symbols back from a rendered canvas with ZXing. Both functions take the same path: the
// canvas becomes a bordered grey picture, an image view wraps its bytes, and every valid result is
// copied out as raw bytes. They differ only in how the formats are chosen and in the pure hint.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "decoders.h"

namespace zolt::test {

std::vector<decoded_symbol> zxing_decode_pdf417(const zolt::render::canvas &picture, int scale, int border) {
  int width = 0, height = 0;
  std::vector<uint8_t> grey = grey_picture(picture, scale, border, width, height);
  // The view borrows the pixels of grey without copying them, so grey must live until ReadBarcodes
  // returns.
  ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::PDF417);
  hints.setTryHarder(true);
  std::vector<decoded_symbol> out;
  for (const auto &result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    // Raw bytes rather than text, so no character set conversion alters binary payloads.
    const auto &bytes = result.bytes();
    out.push_back({"PDF417", std::string(bytes.begin(), bytes.end())});
  }
  return out;
}

std::vector<decoded_symbol> zxing_decode(const zolt::render::canvas &picture, const std::string &formats, bool pure,
                                         int scale, int border) {
  int width = 0, height = 0;
  std::vector<uint8_t> grey = grey_picture(picture, scale, border, width, height);
  ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormatsFromString(formats));
  hints.setTryHarder(true);
  hints.setIsPure(pure);
  std::vector<decoded_symbol> out;
  for (const auto &result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    const auto &bytes = result.bytes();
    out.push_back({ZXing::ToString(result.format()), std::string(bytes.begin(), bytes.end())});
  }
  return out;
}

}  // namespace zolt::test
