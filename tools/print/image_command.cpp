// image: prints a PNG, JPEG or BMP file through the picture path: scaled to the paper (or a width),
// dithered, aligned, and sent in the form the printer takes (or the one asked for).
#include <cstring>

#include <zolt/zolt_image.h>

#include "command_support.h"

namespace zolt::print {
namespace {

// Pairs a word of the command line with the library's constant for it.
struct named_value {
  const char *name;
  uint32_t value;
};

// These words must equal those of the --dither rule in image_command: a word the rule lets through
// but this table lacks would silently become the fallback.
constexpr named_value dithers[] = {
    {"floyd-steinberg", ZOLT_DITHER_FLOYD_STEINBERG},
    {"atkinson", ZOLT_DITHER_ATKINSON},
    {"bayer", ZOLT_DITHER_BAYER},
    {"threshold", ZOLT_DITHER_THRESHOLD},
};

// The same holds for these words and the --output rule.
constexpr named_value outputs[] = {
    {"auto", ZOLT_PICTURE_OUTPUT_AUTO},           {"raster", ZOLT_PICTURE_OUTPUT_RASTER},
    {"compressed", ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED}, {"graphics", ZOLT_PICTURE_OUTPUT_GRAPHICS},
    {"column", ZOLT_PICTURE_OUTPUT_COLUMN_24},    {"column8", ZOLT_PICTURE_OUTPUT_COLUMN_8},
};

// Taking the array by reference lets the compiler deduce count, so the loop covers the whole table
// without a separate length.
template <size_t count>
uint32_t value_named(const named_value (&table)[count], const command &c, const char *option, uint32_t fallback) {
  const auto found = c.options.find(option);
  if (found == c.options.end()) return fallback;
  for (const named_value &entry : table) {
    if (found->second == entry.name) return entry.value;
  }
  return fallback;  // the table's rule has refused anything else already
}

// Starts from the library's defaults, overwrites what the options ask for, and prints only if
// every number could be read. The order of the steps matters where two options set the same field.
bool run_image(PRT_HANDLE printer, const command &c) {
  zolt_picture_options options;
  // Must come before the assignments below: width and align are written only when their options
  // are given and otherwise keep the values set here.
  zolt_picture_options_init(&options);
  bool ok = true;
  // Without --width the picture fills the paper; --width 0 prints it one pixel a dot.
  if (c.options.count("--width") != 0) options.width = static_cast<int32_t>(number_of(c, "--width", 0, ok));
  // A missing --height gives 0, which keeps the aspect of the picture.
  options.height = static_cast<int32_t>(number_of(c, "--height", 0, ok));
  options.dither = value_named(dithers, c, "--dither", ZOLT_DITHER_FLOYD_STEINBERG);
  options.threshold = number_of(c, "--threshold", 128, ok);
  // --threshold alone means thresholding.
  if (c.options.count("--threshold") != 0 && c.options.count("--dither") == 0) options.dither = ZOLT_DITHER_THRESHOLD;
  // The test is needed because alignment_of answers left for a missing option, while a picture is
  // centred by default.
  if (c.options.count("--align") != 0) {
    const uint32_t align = alignment_of(c, ok);
    // The picture options have alignment constants of their own, so the text constant is
    // translated. alignment_of returns left, right or centre, which leaves centre for the last
    // branch.
    options.align = align == ZOLT_ALIGN_LEFT ? ZOLT_PICTURE_ALIGN_LEFT
                    : align == ZOLT_ALIGN_RIGHT ? ZOLT_PICTURE_ALIGN_RIGHT
                                                : ZOLT_PICTURE_ALIGN_CENTER;
  }
  options.output = value_named(outputs, c, "--output", ZOLT_PICTURE_OUTPUT_AUTO);
  // Placed after --output so that --column wins: "--output raster --column" prints 24-dot columns.
  if (c.options.count("--column") != 0) options.output = ZOLT_PICTURE_OUTPUT_COLUMN_24;
  options.raster_mode = number_of(c, "--mode", 0, ok);
  options.invert = c.options.count("--invert") != 0 ? 1 : 0;
  return ok && report("image", PrtPrintPictureA(printer, c.arguments[0].c_str(), &options));
}

}  // namespace

// The rules are checked while parsing, before run_image sees a value. A new dither or output word
// has to be added in three places: its rule, its table above and the help text. The initialiser
// can use alignment_rule because that inline variable is defined earlier, in the header, and so is
// initialised first.
extern const command_entry image_command = {
    "image",
    1,
    1,
    {"--column", "--invert"},
    {{"--width", 0, 8192},
     {"--height", 0, ZOLT_PICTURE_MAX_SIDE},
     {"--dither", "floyd-steinberg|atkinson|bayer|threshold"},
     {"--threshold", 1, 255},
     alignment_rule,
     {"--output", "auto|raster|compressed|graphics|column|column8"},
     {"--mode", 0, 3}},
    "  image FILE            prints a PNG, JPEG or BMP file (told by its bytes), scaled to the paper\n"
    "                        and dithered: --width DOTS (0: one pixel a dot), --height DOTS (0: keep\n"
    "                        the aspect), --dither floyd-steinberg|atkinson|bayer|threshold (default\n"
    "                        floyd-steinberg), --threshold 1-255 (darker prints; alone it means\n"
    "                        --dither threshold), --align left|centre|right (default centre),\n"
    "                        --column (ESC * column images, for printers without raster graphics),\n"
    "                        --output auto|raster|compressed|graphics|column|column8, --invert,\n"
    "                        --mode 0|1|2|3 (raster: normal, double width, double height, both)\n",
    run_image,
};

}  // namespace zolt::print
