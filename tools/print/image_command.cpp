// image: prints a BMP file.
#include "command_support.h"

namespace zolt::print {
namespace {

bool run_image(PRT_HANDLE printer, const command &c) {
  bool ok = true;
  const uint32_t mode = number_of(c, "--mode", 0, ok);
  return ok && report("image", PrtPrintImageA(printer, c.arguments[0].c_str(), static_cast<int32_t>(mode)));
}

}  // namespace

extern const command_entry image_command = {
    "image", 1, 1, {}, {{"--mode", 0, 3}},
    "  image FILE.bmp        prints a 24-bit BMP file       --mode 0|1|2|3 (normal, double width, height, both)\n",
    run_image,
};

}  // namespace zolt::print
