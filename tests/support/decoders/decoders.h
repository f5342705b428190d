// Independent decoders for rendered pictures: zbar for bar codes and QR codes, ZXing for PDF417 and
// the other 2D symbols.
// Pictures get a white border (the quiet zone the paper around a symbol gives) and may be scaled
// up by a whole factor; nothing else is changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace zolt::test {

struct decoded_symbol {
  std::string symbology;  // the decoder's own name, e.g. "CODE-128", "QR-Code", "PDF417"
  std::string data;       // the bytes it read
};

// The picture in 8-bit grey (dots black), enlarged and with a white border.
std::vector<uint8_t> grey_picture(const zolt::render::canvas &picture, int scale, int border, int &width,
                                  int &height);

enum class zbar_reads { everything, qr_only };
std::vector<decoded_symbol> zbar_decode(const zolt::render::canvas &picture, int scale = 1, int border = 40,
                                        zbar_reads what = zbar_reads::everything);
std::vector<decoded_symbol> zxing_decode_pdf417(const zolt::render::canvas &picture, int scale = 1,
                                                int border = 40);
// Any of the formats ZXing names ("Aztec", "MaxiCode", "DataBar", "DataBarExpanded", ...); `pure`
// for a picture that holds the symbol alone, unturned (what ZXing's MaxiCode reader needs).
std::vector<decoded_symbol> zxing_decode(const zolt::render::canvas &picture, const std::string &formats,
                                         bool pure = false, int scale = 1, int border = 40);

}  // namespace zolt::test
