// Compressed bitmap files (run-length, bit fields, embedded JPEG or PNG) through the core
// operations: their pixels are not plain rows, so each is refused before a pixel is read.
#include <gtest/gtest.h>

#include "image/bitmap_file.h"
#include "image_files.h"
#include "support/allocation_faults.h"

namespace {

using zolt::test::bmp_layout;
using zolt::test::bytes;
using zolt::test::image_files;

constexpr int32_t width = 16;
constexpr int32_t height = 4;

uint8_t stripes(int32_t x, int32_t y) { return static_cast<uint8_t>((x / 3 + y) % 2); }

struct compressed_case {
  const char *name;
  bytes file;
};

// Each one declares a depth that the reader loads (8 or 24 bits), so only its compression field
// tells that its pixels are something else.
std::vector<compressed_case> compressed_files(int32_t w = width) {
  const std::vector<zolt::test::bgr> palette = {zolt::test::black, zolt::test::white};
  bmp_layout rle8;
  rle8.width = w;
  rle8.height = height;
  rle8.bit_count = 8;
  rle8.compression = zolt::test::bmp_rle8;
  rle8.palette = palette;
  bmp_layout rle4 = rle8;
  rle4.compression = zolt::test::bmp_rle4;
  bmp_layout fields;
  fields.width = w;
  fields.height = height;
  fields.compression = zolt::test::bmp_bit_fields;
  fields.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  bmp_layout jpeg;
  jpeg.width = w;
  jpeg.height = height;
  jpeg.compression = zolt::test::bmp_jpeg;
  bmp_layout png = jpeg;
  png.compression = zolt::test::bmp_png;
  bmp_layout unknown = jpeg;
  unknown.compression = 11;
  // Enough bytes behind each header for a whole plain pixel block, so a short file cannot be why.
  const size_t plain = size_t{zolt::test::bmp_stride(w, 24)} * height;
  auto padded = [&](bytes payload) {
    payload.resize(std::max(payload.size(), plain), 0x11);
    return payload;
  };
  return {
      {"rle8", bmp_with_pixels(rle8, padded(zolt::test::rle_encode(w, height, 8, stripes)))},
      {"rle4", bmp_with_pixels(rle4, padded(zolt::test::rle_encode(w, height, 4, stripes)))},
      {"bit_fields", bmp_with_pixels(fields, padded({}))},
      {"jpeg", bmp_with_pixels(jpeg, padded(zolt::test::hex("FF D8 FF E0 00 10 4A 46 49 46 00")))},
      {"png", bmp_with_pixels(png, padded(zolt::test::hex("89 50 4E 47 0D 0A 1A 0A")))},
      {"unknown", bmp_with_pixels(unknown, padded({}))},
  };
}

TEST(CompressedBitmap, EveryFileOperationRefusesItAndAppendsNothing) {
  image_files files;
  for (const compressed_case &c : compressed_files()) {
    const zolt_wchar *path = files.add(std::string(c.name) + ".bmp", c.file);
    for (uint32_t model : {0x1001u, 0x1101u}) {
      for (const zolt::test::image_operation &operation : zolt::test::file_operations) {
        auto helper = zolt::test::growable_helper(model);
        const int64_t live = zolt_mem_live_blocks();
        EXPECT_EQ(operation.run(helper.get(), path), PRT_ERR_IMAGE_READ) << c.name << " " << operation.name;
        EXPECT_EQ(helper->data_length, 0u) << c.name << " " << operation.name;
        EXPECT_EQ(zolt_mem_live_blocks(), live) << c.name << " " << operation.name;
      }
    }
  }
}

// Damaged run-length streams are refused the same way: the core reader never reads them.
TEST(CompressedBitmap, DamagedStreamsAreRefusedAsWell) {
  image_files files;
  const std::vector<zolt::test::bgr> palette = {zolt::test::black, zolt::test::white};
  struct damaged {
    const char *name;
    uint16_t bits;
    const char *stream;
  };
  const damaged cases[] = {
      {"run past the row", 8, "20 01 00 01"},          {"run past the image", 8, "10 01 00 00 10 01 00 00 10 01 00 01"},
      {"truncated stream", 4, "10 10 00"},             {"delta beyond the image", 8, "00 02 40 40 00 01"},
  };
  for (const damaged &c : cases) {
    bmp_layout layout;
    layout.width = width;
    layout.height = 2;
    layout.bit_count = 8;  // declared so even for RLE4, so that only the compression refuses it
    layout.compression = c.bits == 8 ? zolt::test::bmp_rle8 : zolt::test::bmp_rle4;
    layout.palette = palette;
    bytes stream = zolt::test::hex(c.stream);
    stream.resize(size_t{zolt::test::bmp_stride(width, 24)} * 2, 0);
    const zolt_wchar *path = files.add(std::string(c.name) + ".bmp", zolt::test::bmp_with_pixels(layout, stream));
    for (const zolt::test::image_operation &operation : zolt::test::file_operations) {
      auto helper = zolt::test::growable_helper(0x1001);
      EXPECT_EQ(operation.run(helper.get(), path), PRT_ERR_IMAGE_READ) << c.name << " " << operation.name;
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

TEST(CompressedBitmap, RefusedBeforeThePixelBlockIsAllocated) {
  image_files files;
  for (const compressed_case &c : compressed_files()) {
    const zolt_wchar *path = files.add(std::string(c.name) + ".bmp", c.file);
    uint8_t *pixels = nullptr;
    zolt_mem_fail_nth(1);
    EXPECT_EQ(bitmap_load_pixels(path, &pixels, nullptr, nullptr, nullptr, nullptr), PRT_ERR_IMAGE_READ) << c.name;
    EXPECT_FALSE(zolt_mem_failure_injected()) << c.name << ": something was allocated first";
    zolt_mem_fail_nth(0);
    EXPECT_EQ(pixels, nullptr);
  }
}

TEST(CompressedBitmap, OpenAndSizeStillComeFirst) {
  image_files files;
  auto helper = zolt::test::growable_helper(0x1001);
  // Too wide for the model: the admission refuses it before the compression is looked at.
  for (const compressed_case &c : compressed_files(640)) {
    const zolt_wchar *path = files.add(std::string("wide-") + c.name + ".bmp", c.file);
    for (const zolt::test::image_operation &operation : zolt::test::file_operations) {
      EXPECT_EQ(operation.run(helper.get(), path), PRT_ERR_IMAGE_SIZE) << c.name << " " << operation.name;
    }
  }
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.missing("none.bmp"), 0), PRT_ERR_IMAGE_OPEN);
  EXPECT_EQ(helper->data_length, 0u);
}

}  // namespace
