// Reading bitmap headers and pixel blocks from real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "image/bitmap_file.h"
#include "image_files.h"
#include "platform/memory.h"
#include "support/allocation_faults.h"

namespace {

using zolt::test::bmp_headers;
using zolt::test::bmp_layout;
using zolt::test::image_files;

// Gathers the outputs of one load so that a test can look at the result first and the rest
// afterwards. The pixel block is owned here and is released with the object.
struct loaded {
  int32_t result = 0;
  zolt::owned<uint8_t> pixels;
  uint32_t stride = 0;
  int32_t width = 0, height = 0;
  uint16_t bit_count = 0;
  bitmap_pixel_details details{};
};

// Runs a load and takes over its pixel block. Passing `admitted` makes the load compare the file
// with a header that was accepted earlier; null leaves that comparison out.
loaded load(const zolt_wchar *path, const bitmap_header *admitted = nullptr) {
  loaded out;
  out.details.admitted = admitted;
  uint8_t *pixels = nullptr;
  out.result = bitmap_load_pixels(path, &pixels, &out.stride, &out.width, &out.height, &out.bit_count, &out.details);
  // Done whatever the result, so a block handed out along with an error would not be lost.
  out.pixels.reset(pixels);
  return out;
}

TEST(BitmapReader, HeaderGivesWidthAndHeightWhateverTheSignature) {
  image_files files;
  bmp_layout layout;
  layout.width = 640;
  // The header step passes a negative height on unchanged. Judging it is left to the load, which
  // refuses it.
  layout.height = -3;
  layout.bit_count = 4;
  layout.signature = 0x5A5A;
  bitmap_header header{};
  int32_t width = 0, height = 0;
  ASSERT_EQ(bitmap_read_header(files.add("odd.bmp", bmp_headers(layout)), &header, &width, &height), PRT_OK);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, -3);
  EXPECT_EQ(header.bit_count, 4);
  EXPECT_EQ(header.header_size, 40u);
}

TEST(BitmapReader, OpenAndReadFailures) {
  image_files files;
  int32_t width = 0, height = 0;
  EXPECT_EQ(bitmap_read_header(files.missing("none.bmp"), nullptr, &width, &height), PRT_ERR_IMAGE_OPEN);
  EXPECT_EQ(bitmap_read_header(nullptr, nullptr, &width, &height), PRT_ERR_IMAGE_OPEN);
  // A directory or a FIFO is refused at once, never read or waited on.
  const auto dir = zolt::test::wide(files.dir().path().string());
  EXPECT_EQ(bitmap_read_header(reinterpret_cast<const zolt_wchar *>(dir.c_str()), nullptr, &width, &height),
            PRT_ERR_IMAGE_OPEN);
  const std::string fifo = files.narrow("pipe.bmp");
  // Nothing ever writes to this pipe, so an ordinary blocking open would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto fifo_wide = zolt::test::wide(fifo);
  EXPECT_EQ(bitmap_read_header(fifo_wide.c_str(), nullptr, &width, &height), PRT_ERR_IMAGE_OPEN);
  // The same pipe gives a different code here: the load reports a read error where the header step
  // reports an open error.
  EXPECT_EQ(load(fifo_wide.c_str()).result, PRT_ERR_IMAGE_READ) << "the file header step fails first";

  // 53 bytes: the last header field is one byte short.
  zolt::test::bytes shorter = bmp_headers(bmp_layout{});
  // The file header takes 14 bytes and the info header 40, so a complete pair is 54.
  shorter.resize(53);
  EXPECT_EQ(bitmap_read_header(files.add("short.bmp", shorter), nullptr, &width, &height), PRT_ERR_IMAGE_READ);
  EXPECT_EQ(load(files.add("short2.bmp", shorter)).result, PRT_ERR_IMAGE_READ);
}

TEST(BitmapReader, LoadsOnlyTwentyFourAndEightBitFiles) {
  image_files files;
  // Both steps are run on each depth: the header can be read, but the pixels are refused. Callers
  // therefore cannot take a readable header as a promise that the file will load.
  for (uint16_t bits : {uint16_t{1}, uint16_t{4}, uint16_t{16}, uint16_t{32}}) {
    bmp_layout layout;
    layout.width = 8;
    layout.height = 2;
    layout.bit_count = bits;
    const zolt_wchar *path = files.add("depth" + std::to_string(bits) + ".bmp", bmp_headers(layout, 64));
    EXPECT_EQ(bitmap_read_header(path, nullptr, nullptr, nullptr), PRT_OK) << bits;
    const int64_t before = zolt_mem_live_blocks();
    EXPECT_EQ(load(path).result, PRT_ERR_IMAGE_READ) << bits;
    // `load` returns a temporary that is gone by now, so the count also covers anything it had
    // taken over.
    EXPECT_EQ(zolt_mem_live_blocks(), before);
  }
}

// Five pixels of three bytes are 15, padded to a multiple of four gives a stride of 16, and two
// rows make the 32 bytes delivered.
TEST(BitmapReader, PixelBlockIsStoredRowsWithStride) {
  image_files files;
  const auto picture = zolt::test::bmp_24(5, 2, [](int32_t x, int32_t y) {
    return zolt::test::bgr{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40};
  });
  loaded block = load(files.add("five.bmp", picture));
  ASSERT_EQ(block.result, PRT_OK);
  EXPECT_EQ(block.stride, 16u);
  EXPECT_EQ(block.width, 5);
  EXPECT_EQ(block.height, 2);
  EXPECT_EQ(block.bit_count, 24);
  EXPECT_EQ(block.details.delivered, 32u);
  // The first stored row is the bottom one (y = 1).
  EXPECT_EQ(block.pixels.get()[0], 0);
  // Blue carries x and green carries y, so byte 1 names the row of the first pixel. Offset 12 is
  // the blue of pixel 4, and offset 17 is the green at the start of the second stored row, where y
  // is 0.
  EXPECT_EQ(block.pixels.get()[1], 1);
  EXPECT_EQ(block.pixels.get()[3 * 4], 4);
  EXPECT_EQ(block.pixels.get()[16 + 1], 0);
}

TEST(BitmapReader, ShortPixelBlockIsNoFailureAndSaysWhatWasRead) {
  image_files files;
  zolt::test::bytes cut = zolt::test::bmp_24(4, 4, [](int32_t, int32_t) { return zolt::test::black; });
  // The block should have 4 rows of 12 bytes, 48 in all. Without the last 20 it ends at 28, in the
  // middle of the third stored row.
  cut.resize(cut.size() - 20);
  loaded block = load(files.add("cut.bmp", cut));
  ASSERT_EQ(block.result, PRT_OK);
  EXPECT_EQ(block.details.delivered, 48u - 20u);
  // The picture is black throughout, so a 0xFF here cannot have come from the file.
  for (uint32_t i = 28; i < 48; ++i) EXPECT_EQ(block.pixels.get()[i], 0xFF) << "unread bytes are paper, not garbage";
}

TEST(BitmapReader, ReadsTheColourTableOfEightBitFiles) {
  image_files files;
  // The nine values all differ, so a swapped entry or channel would show.
  const std::vector<zolt::test::bgr> palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  loaded block = load(files.add("eight.bmp", zolt::test::bmp_8(3, 1, palette, [](int32_t x, int32_t) {
                                  return static_cast<uint8_t>(x);
                                })));
  ASSERT_EQ(block.result, PRT_OK);
  EXPECT_EQ(block.stride, 4u);
  ASSERT_EQ(block.details.palette_entries, 3u);
  EXPECT_EQ(block.details.palette[2][0], 7);
  EXPECT_EQ(block.details.palette[2][2], 9);

  // A table cut by the end of the file counts only the entries that were read.
  bmp_layout layout;
  layout.bit_count = 8;
  layout.palette = palette;
  zolt::test::bytes cut = bmp_headers(layout);
  // Three entries take 12 bytes and 6 of them remain: one whole entry and half of the next. The
  // half does not count, and with the file ending there no pixel bytes are delivered.
  cut.resize(cut.size() - 6);
  block = load(files.add("cut-table.bmp", cut));
  ASSERT_EQ(block.result, PRT_OK);
  EXPECT_EQ(block.details.palette_entries, 1u);
  EXPECT_EQ(block.details.delivered, 0u);
}

TEST(BitmapReader, RefusesHugeClaimsAndChangedFilesBeforeAllocating) {
  image_files files;
  bmp_layout huge;
  // Even at one byte per pixel this claims about 2.1e15 bytes, far beyond 32 bits, so the size has
  // to be judged in wider arithmetic.
  huge.width = 1 << 20;
  huge.height = 2000000000;
  const zolt_wchar *path = files.add("huge.bmp", bmp_headers(huge));
  // Serves as a probe and not as a fault: if the load asked for memory at all, the injection would
  // fire and the flag below would be set.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(load(path).result, PRT_ERR_IMAGE_SIZE);
  EXPECT_FALSE(zolt_mem_failure_injected()) << "nothing may be allocated for it";
  zolt_mem_fail_nth(0);

  // A file that no longer has the admitted size or depth.
  bitmap_header admitted{};
  admitted.width = 1 << 20;
  admitted.height = 2000000000;
  // Width and height match the file and the depth alone differs. The result is a read error and
  // not the size error, so the comparison with the admitted header comes before the size limit.
  admitted.bit_count = 8;
  zolt_mem_fail_nth(1);
  EXPECT_EQ(load(path, &admitted).result, PRT_ERR_IMAGE_READ);
  EXPECT_FALSE(zolt_mem_failure_injected());
  zolt_mem_fail_nth(0);
  admitted.bit_count = 24;
  // Now the depth fits and the height alone differs, which is refused in the same way.
  admitted.height = 7;
  EXPECT_EQ(load(path, &admitted).result, PRT_ERR_IMAGE_READ);

  bmp_layout upside;
  upside.width = 4;
  // Rows stored from the top are announced by a negative height. The load treats that as an
  // unusable size and does not flip the picture.
  upside.height = -4;
  EXPECT_EQ(load(files.add("topdown.bmp", bmp_headers(upside, 64))).result, PRT_ERR_IMAGE_SIZE);
}

TEST(BitmapReader, OutOfMemoryForThePixelBlock) {
  image_files files;
  const zolt_wchar *path = files.add("one.bmp", zolt::test::pattern_picture(9, 9));
  // Compared after the failed load, so nothing taken before the pixel block may stay allocated.
  const int64_t before = zolt_mem_live_blocks();
  zolt_mem_fail_nth(1);
  EXPECT_EQ(load(path).result, PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(zolt_mem_live_blocks(), before);
}

}  // namespace
