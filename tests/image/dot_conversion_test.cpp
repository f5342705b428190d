// Pixels to dots: the darkness rule, row and column format, and the size admission.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "image/dot_conversion.h"
#include "image_files.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::image_files;

// Converts into a zeroed buffer of exactly the row format's size. A caller that passes result
// judges the code itself; without it, anything but PRT_OK fails the test here, so the plain calls
// need no check of their own.
bytes rows_of(const zolt_wchar *path, int32_t width, int32_t height, int32_t *result = nullptr) {
  bytes data(zolt::row_format_size(width, height), 0);
  mono_bitmap image{width, height, data.data(), 0};
  const int32_t r = bitmap_to_rows(path, &image);
  if (result != nullptr) *result = r;
  EXPECT_TRUE(result != nullptr || r == PRT_OK) << r;
  return data;
}

// Column counterpart of rows_of, with no way to accept a failure: use it only where the conversion
// must succeed.
bytes columns_of(const zolt_wchar *path, int32_t width, int32_t height) {
  bytes data(zolt::column_format_size(width, height), 0);
  mono_bitmap image{width, height, data.data(), 0};
  EXPECT_EQ(bitmap_to_columns(path, &image), PRT_OK);
  return data;
}

TEST(DotConversion, GreyBelow128IsADot) {
  struct grey_case {
    zolt::test::bgr pixel;
    bool dark;
  };
  // Values sit close to the threshold: 0x80 in all three channels is paper, and lowering just one
  // of them to 0x7F is enough for a dot, so the grey value must not be rounded up to 128. Pure red
  // counts as dark.
  const grey_case cases[] = {
      {{0xFF, 0xFF, 0xFF}, false}, {{0x7F, 0x80, 0x80}, true}, {{0x80, 0x80, 0x80}, false},
      {{0x00, 0x00, 0xFF}, true},  {{0xFF, 0xFF, 0x81}, false}, {{0x00, 0x00, 0x00}, true},
  };
  image_files files;
  for (const grey_case &c : cases) {
    const zolt_wchar *path = files.add("grey.bmp", zolt::test::bmp_24(1, 1, [&](int32_t, int32_t) { return c.pixel; }));
    // A single pixel lands in the highest bit of its byte, and the seven padding bits stay 0.
    EXPECT_EQ(rows_of(path, 1, 1), bytes{static_cast<uint8_t>(c.dark ? 0x80 : 0x00)})
        << int(c.pixel.blue) << " " << int(c.pixel.green) << " " << int(c.pixel.red);
  }
}

TEST(DotConversion, TenByTwoRows) {
  image_files files;
  const zolt_wchar *path = files.add("ten.bmp", zolt::test::bmp_picture({
                                                    "#.#.#.#.##",
                                                    "........#.",
                                                }));
  // The first row is 10101010 11, which gives AA and then C0 with six padding bits; each row
  // starts on a new byte.
  EXPECT_EQ(rows_of(path, 10, 2), hex("AA C0 00 80"));
}

TEST(DotConversion, NineByThreeRowsAndColumns) {
  image_files files;
  const zolt_wchar *path = files.add("nine.bmp", zolt::test::bmp_picture({
                                                     "#...#...#",
                                                     ".#......#",
                                                     "..#.....#",
                                                 }));
  EXPECT_EQ(rows_of(path, 9, 3), hex("88 80 40 80 20 80"));
  // One byte per column, top row in the highest bit: the first three columns each have one dot, a
  // row lower each time (80, 40, 20), and the last is dark in all three rows (E0).
  EXPECT_EQ(columns_of(path, 9, 3), hex("80 40 20 00 80 00 00 00 E0"));
}

TEST(DotConversion, ColumnsSpanSeveralBytes) {
  image_files files;
  // Column x is dark in rows x and 9 - x: two bytes per column for ten rows.
  const zolt_wchar *path = files.add("tall.bmp", zolt::test::bmp_24(3, 10, [](int32_t x, int32_t y) {
                                       return y == x || y == 9 - x ? zolt::test::black : zolt::test::white;
                                     }));
  // Column 0 is dark in rows 0 and 9, giving 80 40. Column 2 is dark in rows 2 and 7, both in its
  // first byte: 20 + 01 = 21, then 00.
  EXPECT_EQ(columns_of(path, 3, 10), hex("80 40 40 80 21 00"));
}

TEST(DotConversion, EightBitPixelsUseTheirTableColour) {
  image_files files;
  const std::vector<zolt::test::bgr> palette = {{0xFF, 0xFF, 0xFF}, {0x10, 0x20, 0x30}, {0x80, 0x80, 0x80},
                                               {0x7F, 0x80, 0x80}};
  // Indices 0 to 3 from the table, then 4 and 200 that are beyond it (paper).
  const uint8_t indices[] = {0, 1, 2, 3, 4, 200, 1, 1, 3};
  const zolt_wchar *path =
      files.add("eight.bmp", zolt::test::bmp_8(9, 2, palette, [&](int32_t x, int32_t y) {
                  return y == 0 ? indices[x] : static_cast<uint8_t>(x % 2);
                }));
  // In the top row only indices 1 and 3 have dark colours, so the dots are 01010011 1, or 53 80.
  // The bottom row alternates indices 0 and 1, giving 55 00.
  EXPECT_EQ(rows_of(path, 9, 2), hex("53 80 55 00"));
  EXPECT_EQ(columns_of(path, 9, 2), hex("00 C0 00 C0 00 40 80 C0 80"));
}

TEST(DotConversion, PixelsPastTheEndOfTheFileArePaper) {
  image_files files;
  // All black, 16 x 4; the file loses its last 1.5 stored rows, that is, the top of the image.
  bytes cut = zolt::test::bmp_24(16, 4, [](int32_t, int32_t) { return zolt::test::black; });
  // A stored row is 16 x 3 = 48 bytes, and rows are stored bottom up. Cutting 48 + 24 bytes
  // removes image row 0 and the right half of row 1, which therefore reads FF 00. In column format
  // the left eight columns keep rows 1 to 3 (70) and the right eight keep rows 2 and 3 (30).
  cut.resize(cut.size() - 48 - 24);
  const zolt_wchar *path = files.add("cut.bmp", cut);
  EXPECT_EQ(rows_of(path, 16, 4), hex("00 00 FF 00 FF FF FF FF"));
  EXPECT_EQ(columns_of(path, 16, 4), hex("70 70 70 70 70 70 70 70 30 30 30 30 30 30 30 30"));
}

TEST(DotConversion, ChangedFileIsRefusedAndNothingIsWrittenOutsideTheDots) {
  image_files files;
  const zolt_wchar *path = files.add("big.bmp", zolt::test::pattern_picture(64, 64));
  // The dot buffer was made for 8 x 2; the file now says 64 x 64.
  std::vector<uint8_t> dots(2, 0);
  // Two bytes are all that 8 x 2 dots need; writing the file's 64 x 64 would run far past them, so
  // the size has to be compared before any dot is stored.
  mono_bitmap image{8, 2, dots.data(), 0};
  EXPECT_EQ(bitmap_to_rows(path, &image), PRT_ERR_IMAGE_READ);
  EXPECT_EQ(bitmap_to_columns(path, &image), PRT_ERR_IMAGE_READ);
  EXPECT_EQ(dots, (std::vector<uint8_t>{0, 0}));
  bitmap_header eight_bit{};
  eight_bit.width = 64;
  eight_bit.height = 64;
  eight_bit.bit_count = 8;
  std::vector<uint8_t> room(zolt::row_format_size(64, 64));
  mono_bitmap same_size{64, 64, room.data(), 0};
  // Here the dimensions agree and only the depth in the expected header differs from the file's,
  // so the optional third argument must be compared as well.
  EXPECT_EQ(bitmap_to_rows(path, &same_size, &eight_bit), PRT_ERR_IMAGE_READ) << "the depth changed";
  EXPECT_EQ(bitmap_to_rows(path, nullptr), PRT_ERR_PARAM);
}

TEST(DotConversion, FailuresComeFromTheLoader) {
  image_files files;
  int32_t result = 0;
  // Passing result keeps rows_of from failing the test on these expected errors.
  rows_of(files.missing("none.bmp"), 1, 1, &result);
  EXPECT_EQ(result, PRT_ERR_IMAGE_READ) << "the loader's first step reports every failure as a read failure";
  zolt::test::bmp_layout one_bit;
  one_bit.bit_count = 1;
  rows_of(files.add("one.bmp", zolt::test::bmp_headers(one_bit, 4)), 1, 1, &result);
  EXPECT_EQ(result, PRT_ERR_IMAGE_READ);
  const int64_t before = zolt_mem_live_blocks();
  // Armed just before the conversion, so its first counted allocation fails; setting 0 afterwards
  // disarms it. The live block count must then be back where it was, which shows that the failed
  // load left nothing behind.
  zolt_mem_fail_nth(1);
  rows_of(files.add("ok.bmp", zolt::test::pattern_picture(3, 3)), 3, 3, &result);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(result, PRT_ERR_NO_MEMORY);
  EXPECT_EQ(zolt_mem_live_blocks(), before);
}

TEST(ImageSizeAdmit, WidthHeightAndModelLimits) {
  struct admit_case {
    uint32_t model;
    int32_t width, height;
    int32_t result;
  };
  // Width limits differ by model: 576 for 0x1001, 384 for 0x1101, at least 1680 for 0x1191. Of the
  // models here only 0x1721 is shown to stop at 900 rows. Zero and negative sizes are refused. For
  // the ceiling, 67108864 / 1728 is 38836.1, so 38836 rows fit and 38837 do not; the two-billion
  // case would overflow a 32-bit byte count and must still be refused.
  const admit_case cases[] = {
      {0x1001, 576, 1, PRT_OK},           {0x1001, 577, 1, PRT_ERR_IMAGE_SIZE}, {0x1001, 0, 1, PRT_ERR_IMAGE_SIZE},
      {0x1001, 1, 0, PRT_ERR_IMAGE_SIZE}, {0x1001, 8, -8, PRT_ERR_IMAGE_SIZE},  {0x1001, -1, 8, PRT_ERR_IMAGE_SIZE},
      {0x1101, 384, 8, PRT_OK},           {0x1101, 385, 8, PRT_ERR_IMAGE_SIZE}, {0x1191, 1680, 8, PRT_OK},
      {0x1191, 1100, 5000, PRT_OK},       {0x1721, 576, 900, PRT_OK},           {0x1721, 576, 901, PRT_ERR_IMAGE_SIZE},
      {0x1001, 576, 901, PRT_OK},         {0x1004, 576, 3, PRT_OK},             {0x1004, 577, 3, PRT_ERR_IMAGE_SIZE},
      // The pixel ceiling: 64 MiB of 24-bit rows (1728 bytes each at 576 dots).
      {0x1001, 576, 38836, PRT_OK},       {0x1001, 576, 38837, PRT_ERR_IMAGE_SIZE},
      {0x1001, 576, 2000000000, PRT_ERR_IMAGE_SIZE},
  };
  for (const admit_case &c : cases) {
    auto helper = zolt::test::growable_helper(c.model);
    EXPECT_EQ(image_size_admit(helper.get(), c.width, c.height), c.result)
        << std::hex << c.model << std::dec << " " << c.width << " x " << c.height;
  }
  EXPECT_EQ(image_size_admit(nullptr, 1, 1), PRT_ERR_HANDLE);
}

}  // namespace

namespace {

// Row and column format worked out pixel by pixel, for images read in several bands.
struct expected_dots {
  bytes rows, columns;
};

// Sets one bit per dark pixel in both formats, slowly but plainly, so it can serve as the
// yardstick for the conversion. With width 577 a row takes 73 bytes, so pixel (10, 1) goes to byte
// 73 + 1 = 74, bit 0x20. Both buffers start at zero, which leaves paper and padding bits clear.
expected_dots reference(int32_t width, int32_t height, const std::function<bool(int32_t, int32_t)> &dark) {
  expected_dots out{bytes(zolt::row_format_size(width, height), 0), bytes(zolt::column_format_size(width, height), 0)};
  const int32_t row_bytes = (width + 7) / 8;
  const int32_t column_bytes = (height + 7) / 8;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (!dark(x, y)) continue;
      out.rows[size_t(y) * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      out.columns[size_t(x) * column_bytes + y / 8] |= static_cast<uint8_t>(0x80 >> (y % 8));
    }
  }
  return out;
}

TEST(DotConversion, TallWideImagesAcrossBands) {
  image_files files;
  const auto dark = [](int32_t x, int32_t y) { return (x * 13 + y * 7) % 11 < 4 || x == y; };
  // The two colours lie right at the threshold, so a wrong grey value in any band shows up as a
  // wrong dot.
  const auto colour = [&](int32_t x, int32_t y) {
    return dark(x, y) ? zolt::test::bgr{0x7F, 0x80, 0x80} : zolt::test::bgr{0x80, 0x80, 0x80};
  };
  // Most sizes leave a partly filled last byte: 577 dots spill one into a 73rd byte, and 203 rows
  // use 3 bits of the 26th byte of a column. Widths 577 and 33 also give stored rows that need
  // padding to a multiple of four bytes. The conversion takes no helper, so no model's width limit
  // applies.
  for (const auto &[width, height] : {std::pair{576, 203}, std::pair{577, 9}, std::pair{1680, 97}, std::pair{33, 2000}}) {
    const zolt_wchar *path = files.add("band.bmp", zolt::test::bmp_24(width, height, colour));
    const expected_dots expected = reference(width, height, dark);
    EXPECT_EQ(rows_of(path, width, height), expected.rows) << width << " x " << height;
    EXPECT_EQ(columns_of(path, width, height), expected.columns) << width << " x " << height;
  }
  // The same through 8-bit pixels.
  const std::vector<zolt::test::bgr> palette = {{0xFF, 0xFF, 0xFF}, {0, 0, 0}};
  const zolt_wchar *indexed = files.add("indexed.bmp", zolt::test::bmp_8(900, 301, palette, [&](int32_t x, int32_t y) {
                                          return static_cast<uint8_t>(dark(x, y) ? 1 : 0);
                                        }));
  const expected_dots expected = reference(900, 301, dark);
  EXPECT_EQ(rows_of(indexed, 900, 301), expected.rows);
  EXPECT_EQ(columns_of(indexed, 900, 301), expected.columns);
}

TEST(DotConversion, FileCutInsideALaterBand) {
  // Bands read the free dot rows and a few rows of the conversion's own at once: cuts anywhere in
  // the file, on a row's edge or inside it, in either part of a band.
  image_files files;
  const int32_t width = 576, height = 203;
  const bytes whole = zolt::test::bmp_24(width, height, [](int32_t, int32_t) { return zolt::test::black; });
  // Steps of seven rows move the cut through every bit position of a column byte. The pixel counts
  // put it on a row's edge, in the middle of a row and one pixel before its end.
  for (int32_t kept = 0; kept < height; kept += 7) {
    for (int32_t pixels : {0, 288, 575}) {
      bytes picture = whole;
      // 54 bytes of headers, then 1728 per stored row (576 x 3, no padding). With 0 rows and 0
      // pixels only the headers are left, and the conversion must still succeed with nothing but
      // paper.
      picture.resize(54 + 1728 * size_t(kept) + 3 * size_t(pixels));
      const zolt_wchar *path = files.add("cut-" + std::to_string(kept) + "-" + std::to_string(pixels) + ".bmp", picture);
      const auto dark = [&](int32_t x, int32_t y) {
        // Turns an image row into its place in the bottom-up file. With 7 rows and 288 pixels
        // kept, image rows 196 to 202 are black, row 195 is black in its left half, and everything
        // above is paper.
        const int32_t stored = height - 1 - y;
        return stored < kept || (stored == kept && x < pixels);
      };
      const expected_dots expected = reference(width, height, dark);
      EXPECT_EQ(rows_of(path, width, height), expected.rows) << kept << " rows and " << pixels << " pixels";
      EXPECT_EQ(columns_of(path, width, height), expected.columns) << kept << " rows and " << pixels << " pixels";
    }
  }
}

}  // namespace
