/*
 * Turns a canvas of dots into a greyscale picture and has ZBar read the symbols in it.
 * grey_picture() enlarges the dots and adds a margin, and zbar_decode() configures a scanner,
 * lends it that picture and copies the results out. The scanner and image are made anew for each
 * call, so no setting carries over.
 */
#include "decoders.h"

#include <zbar.h>

namespace zolt::test {

using namespace zbar;

// At scale 3 with a border of 10, 20 dots give a width of 80, and the dot at x = 2 covers columns
// 16 to 18.
std::vector<uint8_t> grey_picture(const zolt::render::canvas &picture, int scale, int border, int &width,
                                  int &height) {
  width = picture.width() * scale + 2 * border;
  height = picture.height() * scale + 2 * border;
  // All white at first, so only set dots need writing and the border remains as the quiet zone
  // that readers need.
  std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.dot(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            grey[static_cast<size_t>(border + y * scale + dy) * static_cast<size_t>(width) +
                 static_cast<size_t>(border + x * scale + dx)] = 0;
  return grey;
}

std::vector<decoded_symbol> zbar_decode(const zolt::render::canvas &picture, int scale, int border, zbar_reads what) {
  int width = 0, height = 0;
  std::vector<uint8_t> grey = grey_picture(picture, scale, border, width, height);
  zbar_image_scanner_t *scanner = zbar_image_scanner_create();
  // ZBAR_NONE addresses every symbology at once, so this comes before the single settings, which
  // it would otherwise override.
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
  // UPC-A and UPC-E are reported as themselves, EAN-13 never as ISBN.
  zbar_image_scanner_set_config(scanner, ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(scanner, ZBAR_UPCE, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(scanner, ZBAR_ISBN10, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_ISBN13, ZBAR_CFG_ENABLE, 0);
  // Lowers the minimum length so that short symbols are reported too.
  zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
  zbar_image_scanner_set_config(scanner, ZBAR_CODABAR, ZBAR_CFG_MIN_LEN, 2);
  if (what == zbar_reads::qr_only) {
    // The modules of a QR code can look like short 1D symbols to a scanner that looks for all.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    // Has to follow the general switch-off, which covers QR codes as well.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  }
  zbar_image_t *image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The image borrows the pixels, and the null handler means it frees nothing, so `grey` must live
  // until the image is destroyed.
  zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
  std::vector<decoded_symbol> out;
  // Zero means nothing was found and a negative value an error; both return an empty list.
  if (zbar_scan_image(scanner, image) > 0) {
    // Names and data are copied before the image goes, the data by its length so that zero bytes
    // in it survive.
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
      out.push_back({zbar_get_symbol_name(zbar_symbol_get_type(symbol)),
                     std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol))});
  }
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return out;
}

}  // namespace zolt::test
