// Images printed through the library come back from the virtual printer's picture dot for dot:
// every dark pixel of the BMP file is a printed dot, every light one paper, at every scale and in
// every store the library can put an image into.
#include <gtest/gtest.h>

#include <string>

#include "support/bmp_writer.h"
#include "support/vprinter/served_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::render::canvas;
using zolt::test::served_printer;

// An image whose every row and column differs from its neighbours, with odd sizes so that the
// padding bits of rows and columns are exercised.
constexpr int image_width = 101, image_height = 43;
bool dark(int x, int y) { return (x * 7 + y * 3) % 5 < 2 || x == 0 || y == image_height - 1; }

canvas expected_dots(int scale_x, int scale_y) {
  canvas out(image_width, image_height);
  for (int y = 0; y < image_height; ++y)
    for (int x = 0; x < image_width; ++x)
      if (dark(x, y)) out.set(x, y);
  return out.scaled(scale_x, scale_y);
}

// The receipt must hold exactly the image at its top left corner and nothing else.
void expect_only_image(const canvas &receipt, const canvas &image) {
  ASSERT_GE(receipt.width(), image.width());
  ASSERT_GE(receipt.height(), image.height());
  int differing = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (receipt.dot(x, y) != image.dot(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "dots of the image that differ from the file";
  int stray = 0;
  for (int y = 0; y < receipt.height(); ++y)
    for (int x = 0; x < receipt.width(); ++x)
      if ((x >= image.width() || y >= image.height()) && receipt.dot(x, y)) ++stray;
  EXPECT_EQ(stray, 0) << "dots outside the image";
}

class PrintedImages : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    path = files.write("pattern.bmp", zolt::test::bmp_24(image_width, image_height, [](int32_t x, int32_t y) {
      return dark(x, y) ? zolt::test::black : zolt::test::white;
    }));
    printer = std::make_unique<served_printer>(zolt::test::served_printer_options{.model = GetParam()});
    ASSERT_EQ(PrtPrinterCreatorA(&handle, GetParam()), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(handle, printer->description().c_str()), PRT_OK);
  }
  void TearDown() override { PrtPrinterDestroy(handle); }

  std::vector<zolt::render::receipt_picture> printed() {
    EXPECT_EQ(PrtPortClose(handle), PRT_OK);
    EXPECT_TRUE(printer->wait_for_streams(1));
    EXPECT_EQ(printer->problems(), std::vector<std::string>{});
    return printer->receipts();
  }

  zolt::test::temp_dir files;
  std::string path;
  std::unique_ptr<served_printer> printer;
  PRT_HANDLE handle = nullptr;
};

TEST_P(PrintedImages, RasterImagesInEveryModeMatchTheFile) {
  for (int32_t mode : {0, 1, 2, 3, 48, 51}) {
    ASSERT_EQ(PrtPrintImageA(handle, path.c_str(), mode), PRT_OK) << mode;
    ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  }
  const auto receipts = printed();
  ASSERT_EQ(receipts.size(), 6u);
  // The compressed form of model K1101-A carries no mode: it always prints at normal size.
  const bool compressed = std::string(GetParam()) == "K1101-A";
  const int scales[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 2}};
  for (size_t i = 0; i < receipts.size(); ++i) {
    SCOPED_TRACE("receipt " + std::to_string(i));
    const canvas &paper = receipts[i].picture;
    // The receipt ends with its cut mark; the dots above it are the image's.
    const canvas content = paper.part(0, 0, paper.width(), paper.height() - 9);
    expect_only_image(content, compressed ? expected_dots(1, 1) : expected_dots(scales[i][0], scales[i][1]));
  }
}

TEST_P(PrintedImages, StoredImagesMatchTheFile) {
  ASSERT_EQ(PrtDefineNVImageA(handle, path.c_str(), 'A', 'a'), PRT_OK);
  ASSERT_EQ(PrtPrintNVImage(handle, 'A', 'a', 1, 1), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  ASSERT_EQ(PrtPrintNVImage(handle, 'A', 'a', 2, 2), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  ASSERT_EQ(PrtDefineDownloadedImageA(handle, path.c_str(), 'D', '1'), PRT_OK);
  ASSERT_EQ(PrtPrintDownloadedImage(handle, 'D', '1'), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  ASSERT_EQ(PrtDefineBufferedImageA(handle, path.c_str()), PRT_OK);
  ASSERT_EQ(PrtPrintBufferedImage(handle), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const char *paths[] = {path.c_str()};
  ASSERT_EQ(PrtDefineNVImageCompatibleA(handle, paths, 1), PRT_OK);
  ASSERT_EQ(PrtPrintNVImageCompatible(handle, 1, 0), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  ASSERT_EQ(PrtDefineDownloadedImageCompatibleA(handle, path.c_str()), PRT_OK);
  ASSERT_EQ(PrtPrintDownloadedImageCompatible(handle, 0), PRT_OK);
  ASSERT_EQ(PrtCutPaper(handle, 0, 0), PRT_OK);
  const auto receipts = printed();
  const char *names[] = {"NV", "NV at double size", "downloaded", "print buffer", "compatible NV",
                         "compatible downloaded"};
  ASSERT_EQ(receipts.size(), std::size(names));
  for (size_t i = 0; i < receipts.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const canvas &paper = receipts[i].picture;
    const canvas content = paper.part(0, 0, paper.width(), paper.height() - 9);
    // The compatible stores keep whole blocks of 8 by 8 dots; what lies beyond the file is paper.
    expect_only_image(content, i == 1 ? expected_dots(2, 2) : expected_dots(1, 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PrintedImages, ::testing::Values("K1001-A", "K1101-A"),
                         [](const ::testing::TestParamInfo<const char *> &model) { return std::string(model.param).substr(0, 5); });

}  // namespace
