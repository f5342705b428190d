// Pictures printed over loopback TCP to the virtual printer, drawn, and compared dot for dot with the
// dots the library made (zolt_picture_render), for every output form on several models: raster
// bands across the 2303-row seam, compressed raster, print-buffer graphics, column images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program_run.h"
#include "support/bmp_writer.h"
#include "support/picture_writer.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::render::canvas;
using zolt::test::served_printer;

struct model_case {
  const char *name;
  uint32_t id;
};

const model_case models[] = {{"K1001-A", 0x1001}, {"K1011-A", 0x1011}, {"K1101-A", 0x1101}, {"K1191-A", 0x1191}};

struct form_case {
  const char *name;
  uint32_t form;
  int tall;  // rows a dot row prints as
};

const form_case raster_forms[] = {
    {"raster", ZOLT_PICTURE_OUTPUT_RASTER, 1},
    {"compressed", ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED, 1},
    {"graphics", ZOLT_PICTURE_OUTPUT_GRAPHICS, 1},
};
const form_case column_forms[] = {
    {"column 24", ZOLT_PICTURE_OUTPUT_COLUMN_24, 1},
    {"column 8", ZOLT_PICTURE_OUTPUT_COLUMN_8, 3},
};

// A photograph-like picture tall enough to cross the raster seam on every paper width.
const zolt::test::bytes &photograph() {
  static const zolt::test::bytes png = zolt::test::png_rgb(600, 3900, [](int32_t x, int32_t y) {
    const double v = 0.5 + 0.4 * std::sin(x / 57.0) * std::cos(y / 91.0) + 0.08 * std::sin((x * y) / 900.0);
    const auto grey = static_cast<uint32_t>(255 * (v < 0 ? 0 : v > 1 ? 1 : v));
    return grey << 16 | (grey * 3 / 4) << 8 | (255 - grey / 2);
  });
  return png;
}

// The receipt holds the dots, each `tall` rows high, from its top left corner and nothing else.
void expect_dots(const canvas &receipt, const zolt_dot_image &dots, int tall) {
  int differing = 0, stray = 0;
  for (int y = 0; y < receipt.height(); ++y) {
    for (int x = 0; x < receipt.width(); ++x) {
      const int row = y / tall;
      const bool inside = x < dots.width && row < dots.height;
      const bool dot = inside && (dots.rows[size_t(row) * dots.stride + x / 8] >> (7 - x % 8) & 1) != 0;
      if (receipt.dot(x, y) != dot) ++(inside ? differing : stray);
    }
  }
  EXPECT_GE(receipt.height(), dots.height * tall);
  EXPECT_EQ(differing, 0) << "dots of the picture that differ";
  EXPECT_EQ(stray, 0) << "dots outside the picture";
}

// Prints the picture in each form the model takes, a cut after each, and compares every receipt.
// False when the virtual printer does not know a command of the forms (then nothing is compared).
template <size_t count>
bool print_and_compare(const model_case &model, const form_case (&forms)[count]) {
  const zolt::test::bytes &png = photograph();
  const zolt_picture_source source = zolt_picture_encoded(png.data(), png.size());
  served_printer printer(zolt::test::served_printer_options{.model = model.name});
  PRT_HANDLE handle = nullptr;
  EXPECT_EQ(PrtPrinterCreatorA(&handle, model.name), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(handle, printer.description().c_str()), PRT_OK);
  auto helper = zolt::test::growable_helper(model.id);
  std::vector<const form_case *> sent;
  for (const form_case &form : forms) {
    zolt_picture_options options;
    zolt_picture_options_init(&options);
    options.output = form.form;
    const int32_t result = zolt_printer_print_picture(handle, &source, &options);
    // Only models that read PackBits rows get them; raster rows are at most 1024 dots.
    const bool raster = form.form == ZOLT_PICTURE_OUTPUT_RASTER || form.form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED;
    if (form.form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED && helper->capabilities->raster_compression == 0) {
      EXPECT_EQ(result, PRT_ERR_MODEL_TYPE);
      continue;
    }
    if (raster && helper->capabilities->dots_per_line > 1024) {
      EXPECT_EQ(result, PRT_ERR_IMAGE_SIZE);
      continue;
    }
    EXPECT_EQ(result, PRT_OK) << form.name;
    EXPECT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
    sent.push_back(&form);
  }
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  PrtPrinterDestroy(handle);
  EXPECT_TRUE(printer.wait_for_streams(1, std::chrono::seconds(60)));
  const std::vector<std::string> problems = printer.problems();
  if (!problems.empty() && problems.front().find("unknown command 1B 2A") != std::string::npos) return false;
  EXPECT_EQ(problems, std::vector<std::string>{});
  const auto receipts = printer.receipts();
  EXPECT_EQ(receipts.size(), sent.size());
  for (size_t i = 0; i < sent.size() && i < receipts.size(); ++i) {
    SCOPED_TRACE(sent[i]->name);
    zolt_picture_options options;
    zolt_picture_options_init(&options);
    options.output = sent[i]->form;
    zolt_dot_image dots{};
    EXPECT_EQ(zolt_picture_render(helper.get(), &source, &options, &dots), PRT_OK);
    if (sent[i]->form == ZOLT_PICTURE_OUTPUT_RASTER) {
      EXPECT_GT(dots.height, 2303) << "the seam is crossed";
    }
    const canvas &paper = receipts[i].picture;
    expect_dots(paper.part(0, 0, paper.width(), paper.height() - 9), dots, sent[i]->tall);
    zolt_dot_image_release(&dots);
  }
  return true;
}

TEST(PicturesEndToEnd, RasterBandsCompressedRasterAndGraphicsDotForDot) {
  for (const model_case &model : models) {
    SCOPED_TRACE(model.name);
    EXPECT_TRUE(print_and_compare(model, raster_forms));
  }
}

TEST(PicturesEndToEnd, ColumnImagesDotForDot) {
  for (const model_case &model : models) {
    SCOPED_TRACE(model.name);
    if (!print_and_compare(model, column_forms)) GTEST_SKIP() << "the virtual printer does not draw ESC * yet";
  }
}

TEST(PicturesEndToEnd, ZoltPrintImageTakesPngJpegAndBmp) {
  zolt::test::temp_dir files;
  // A frame and a diagonal, one pixel a dot at the left edge, thresholded: exactly the file.
  const auto frame = [](int32_t x, int32_t y) { return x == 0 || y == 0 || x == 29 || y == 14 || x == 2 * y; };
  const std::string png = files.write("frame.png", zolt::test::png_rgb(30, 15, [&](int32_t x, int32_t y) {
    return frame(x, y) ? 0x000000u : 0xFFFFFFu;
  }));
  served_printer printer;
  const zolt::test::run_result exact = zolt::test::zolt_print("--port " + printer.description() + " image " + png +
                                                            " --width 0 --align left --threshold 128 cut");
  ASSERT_EQ(exact.exit_status, 0) << exact.out;
  // The same picture at the paper's width, dithered, and a JPEG and a BMP by their default road.
  const std::string jpeg = files.write("shade.jpg", zolt::test::jpeg_file(64, 32, false, 80, [](int32_t x, int32_t) {
    return uint32_t(x * 4) * 0x010101u;
  }));
  const std::string bmp = files.write("box.bmp", zolt::test::bmp_picture({"####", "#..#", "####"}));
  const zolt::test::run_result defaults = zolt::test::zolt_print("--port " + printer.description() + " image " + png +
                                                               " --dither atkinson image " + jpeg + " image " + bmp +
                                                               " --align right --width 100 cut");
  ASSERT_EQ(defaults.exit_status, 0) << defaults.out;
  ASSERT_TRUE(printer.wait_for_streams(2));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  const auto receipts = printer.receipts();
  ASSERT_EQ(receipts.size(), 2u);
  const canvas &paper = receipts[0].picture;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(paper.dot(x, y), x < 30 && frame(x, y)) << x << "," << y;
  // 576 wide for the first two, 100 at the right for the box: 576 x 288, 576 x 288, 100 x 75.
  EXPECT_GE(receipts[1].picture.height(), 288 + 288 + 75);

  const zolt::test::run_result wrong = zolt::test::zolt_print("image " + png + " --dither ordered");
  EXPECT_EQ(wrong.exit_status, 2);
  EXPECT_NE(wrong.out.find("--dither"), std::string::npos) << wrong.out;
}

}  // namespace
