// NV, downloaded and buffered images: the fixed commands and the compatible definitions.
#include <gtest/gtest.h>

#include <functional>

#include "image_files.h"
#include "platform/memory.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::image_files;

// Checks the bytes of the commands that manage and print images kept in the printer, and of the
// two older commands that define them from bitmap files. The fixed commands run from a table of
// fixed_case entries, each on a fresh helper and again on a model without these commands. The
// definition tests write small bitmaps and compare the column data worked out by hand. Throughout,
// a refused call must leave the helper's data length as it was, so the tests check the length as
// well as the result code.
struct fixed_case {
  const char *name;
  // A std::function so that the table can hold library functions taking only the helper next to
  // lambdas that fix the other arguments.
  std::function<int32_t(zolt_helper *)> operation;
  const char *expected;  // null: refused with PRT_ERR_PARAM
  bool printer_input = true;  // false: exact bytes the printer refuses, compared but not replayed
};

TEST(StoredImages, FixedCommands) {
  // In the 1D 28 4C commands the two bytes after 4C count what follows, low byte first: 05 00
  // stands before 30 41 43 4C 52. Key codes run from 32 to 126, so 31 and 127 are refused. Only
  // the low byte of an argument is sent: 0x141 goes out as 41, 0x1FF as FF and 0x101 as 01. The
  // print modes are accepted as small numbers or as digits, such as 3 and 48, while 4 is refused.
  const fixed_case cases[] = {
      {"NV capacity", zolt_helper_transmit_NV_capacity, "1D 28 4C 02 00 30 30"},
      {"NV remaining", zolt_helper_transmit_NV_remaining_capacity, "1D 28 4C 02 00 30 33"},
      {"NV list", zolt_helper_transmit_NV_image_list, "1D 28 4C 04 00 30 40 4B 43"},
      {"NV delete all", zolt_helper_delete_all_NV_images, "1D 28 4C 05 00 30 41 43 4C 52"},
      {"NV delete one", [](zolt_helper *h) { return zolt_helper_delete_one_NV_images(h, 32, 126); },
       "1D 28 4C 04 00 30 42 20 7E"},
      {"NV delete 31", [](zolt_helper *h) { return zolt_helper_delete_one_NV_images(h, 31, 126); }, nullptr},
      {"NV delete 127", [](zolt_helper *h) { return zolt_helper_delete_one_NV_images(h, 32, 127); }, nullptr},
      {"NV print", [](zolt_helper *h) { return zolt_helper_add_NV_image(h, 0x141, 0x42, 3, 0); },
       "1D 28 4C 06 00 30 45 41 42 03 00", false},
      {"NV print kc", [](zolt_helper *h) { return zolt_helper_add_NV_image(h, 0x20, 0x7F, 1, 1); }, nullptr},
      {"FS p", [](zolt_helper *h) { return zolt_helper_add_NV_image_compatible(h, 1, 48); }, "1C 70 01 30"},
      {"FS p 255", [](zolt_helper *h) { return zolt_helper_add_NV_image_compatible(h, 0x1FF, 3); }, "1C 70 FF 03"},
      {"FS p n 0", [](zolt_helper *h) { return zolt_helper_add_NV_image_compatible(h, 0, 48); }, nullptr},
      {"FS p m 4", [](zolt_helper *h) { return zolt_helper_add_NV_image_compatible(h, 1, 4); }, nullptr},
      {"DL remaining", zolt_helper_transmit_downloaded_remaining_capacity, "1D 28 4C 02 00 30 34"},
      {"DL list", zolt_helper_transmit_downloaded_image_list, "1D 28 4C 04 00 30 50 4B 43"},
      {"DL delete all", zolt_helper_delete_all_downloaded_images, "1D 28 4C 05 00 30 51 43 4C 52"},
      {"DL delete one", [](zolt_helper *h) { return zolt_helper_delete_one_downloaded_images(h, 0x41, 0x42); },
       "1D 28 4C 04 00 30 52 41 42"},
      {"DL delete kc", [](zolt_helper *h) { return zolt_helper_delete_one_downloaded_images(h, 0x41, 0x1F); }, nullptr},
      {"DL print", [](zolt_helper *h) { return zolt_helper_add_downloaded_image(h, 0x41, 0x42, 2, 0x101); },
       "1D 28 4C 06 00 30 55 41 42 02 01"},
      {"buffered print", zolt_helper_add_buffered_image, "1D 28 4C 02 00 30 32"},
      {"GS /", [](zolt_helper *h) { return zolt_helper_add_downloaded_image_compatible(h, 51); }, "1D 2F 33"},
      {"GS / 4", [](zolt_helper *h) { return zolt_helper_add_downloaded_image_compatible(h, 4); }, nullptr},
  };
  for (const fixed_case &c : cases) {
    // A new helper for each case, so that a length of 0 after a refusal proves that nothing was
    // written.
    auto helper = zolt::test::growable_helper(0x1001);
    const int32_t result = c.operation(helper.get());
    if (c.expected == nullptr) {
      EXPECT_EQ(result, PRT_ERR_PARAM) << c.name;
      EXPECT_EQ(helper->data_length, 0u) << c.name;
    } else {
      EXPECT_EQ(result, PRT_OK) << c.name;
      if (c.printer_input) {
        EXPECT_STREAM(helper.get(), c.expected) << c.name;
      } else {
        EXPECT_BYTES(helper.get(), c.expected) << c.name;
      }
    }
    auto unknown = zolt::test::growable_helper(0x1004);
    // The entries with bad arguments run here too and must give the model code, so the model has
    // to be tested before the arguments.
    EXPECT_EQ(c.operation(unknown.get()), PRT_ERR_MODEL_TYPE) << c.name;
  }
}

TEST(StoredImages, FixedGraphicsCommandsDoNotGrowButGSSlashDoes) {
  auto helper = zolt::test::growable_helper(0x1001);
  // Setting the length by hand makes the buffer look nearly full: 2 of 256 bytes are free, fewer
  // than any command below needs. The shortest takes 3.
  helper->data_length = 256 - 2;
  EXPECT_EQ(zolt_helper_transmit_NV_capacity(helper.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_NV_image_compatible(helper.get(), 1, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_buffered_image(helper.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->capacity, 256u);
  ASSERT_EQ(zolt_helper_add_downloaded_image_compatible(helper.get(), 2), PRT_OK);
  // The 3-byte command is the one that grows the buffer, here by 128 bytes. It then occupies bytes
  // 254 to 256, across the old end.
  EXPECT_EQ(helper->capacity, 384u);
  EXPECT_EQ(zolt::test::to_hex(helper->buffer + 254, 3), "1D 2F 02");
  // The print command is 11 bytes long. With 10 free it is refused and with exactly 11 it is
  // taken, which catches a room test that is off by one in either direction.
  helper->data_length = 384 - 10;
  EXPECT_EQ(zolt_helper_add_NV_image(helper.get(), 0x41, 0x41, 1, 1), PRT_ERR_BUFFER);
  helper->data_length = 384 - 11;
  EXPECT_EQ(zolt_helper_add_NV_image(helper.get(), 0x41, 0x41, 1, 1), PRT_OK);
  EXPECT_EQ(zolt_helper_add_NV_image(nullptr, 0x41, 0x41, 1, 1), PRT_ERR_HANDLE);
}

TEST(CompatibleDownloaded, TenByTenIsTwoByTwoUnitsInColumns) {
  image_files files;
  // Column x is dark in row x only (a diagonal): column bytes 80 00, 40 00, ... 00 80, 00 40.
  const zolt_wchar *path = files.add("diagonal.bmp", zolt::test::bmp_24(10, 10, [](int32_t x, int32_t y) {
                                       return x == y ? zolt::test::black : zolt::test::white;
                                     }));
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_define_downloaded_image_compatible(helper.get(), path), PRT_OK);
  // Sizes are given in units of 8 dots, so 10 x 10 is rounded up to 16 x 16, sent as 02 02. The
  // data is 16 columns of 2 bytes, top dot in the highest bit. Column 8 is dark in row 8, the
  // first dot of its second byte, hence 00 80. The last 12 bytes are the 6 columns that pad the
  // width.
  EXPECT_STREAM(helper.get(),
                "1D 2A 02 02  80 00 40 00 20 00 10 00 08 00 04 00 02 00 01 00 00 80 00 40"
                "  00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(CompatibleDownloaded, HeightAbove2040IsRefusedAfterConversion) {
  image_files files;
  auto helper = zolt::test::growable_helper(0x1001);
  // The height is sent as one byte of 8-dot units, so 255 * 8 = 2040 is the most it can hold; 2041
  // rows would need 256 units. At one unit wide the data is 8 columns of 255 bytes after a 4-byte
  // header.
  ASSERT_EQ(zolt_helper_define_downloaded_image_compatible(helper.get(), files.add("2040.bmp", zolt::test::pattern_picture(8, 2040))),
            PRT_OK);
  EXPECT_EQ(helper->data_length, 4u + 255 * 8);
  // Emptied first, so that the length of 0 below shows that the refused definition left nothing
  // behind.
  zolt_helper_reset_data_size(helper.get());
  EXPECT_EQ(zolt_helper_define_downloaded_image_compatible(helper.get(), files.add("2041.bmp", zolt::test::pattern_picture(8, 2041))),
            PRT_ERR_PARAM);
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(zolt_helper_define_downloaded_image_compatible(helper.get(), files.missing("none.bmp")), PRT_ERR_IMAGE_OPEN);
}

// Gives each test its own two bitmaps. Members are initialized in the order they are declared, so
// files has to stay above first and second, which call it.
class CompatibleNV : public testing::Test {
 protected:
  image_files files;
  // 20 x 10: a dark top row; 8 x 8: a dark left column.
  const zolt_wchar *first = files.add("first.bmp", zolt::test::bmp_24(20, 10, [](int32_t, int32_t y) {
                                        return y == 0 ? zolt::test::black : zolt::test::white;
                                      }));
  const zolt_wchar *second = files.add("second.bmp", zolt::test::bmp_24(8, 8, [](int32_t x, int32_t) {
                                         return x == 0 ? zolt::test::black : zolt::test::white;
                                       }));
};

TEST_F(CompatibleNV, TwoImagesInColumnFormat) {
  auto helper = zolt::test::growable_helper(0x1001);
  const zolt_wchar *paths[] = {first, second};
  ASSERT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), paths, 2), PRT_OK);
  // First block: 3 x 2 units, 24 columns of 2 bytes; columns 0 to 19 carry the top row, 20 to 23 are 0.
  std::string expected = "1C 71 02  03 00 02 00 ";
  for (int x = 0; x < 20; ++x) expected += "80 00 ";
  for (int x = 20; x < 24; ++x) expected += "00 00 ";
  // 8 x 8 needs no padding: one unit each way and 8 columns of one byte. The dark left column
  // fills the first byte, FF.
  expected += " 01 00 01 00  FF 00 00 00 00 00 00 00";
  EXPECT_STREAM(helper.get(), expected);
}

TEST_F(CompatibleNV, AnyFailureCancelsTheWholeDefinition) {
  auto helper = zolt::test::growable_helper(0x1001);
  // The good image comes first in each list, so the failure arrives with one image already
  // accepted, and that one must be dropped too.
  const zolt_wchar *with_missing[] = {first, files.missing("none.bmp")};
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), with_missing, 2), PRT_ERR_IMAGE_OPEN);
  // 577 dots is one more than the model's 576.
  const zolt_wchar *with_wide[] = {first, files.add("wide.bmp", zolt::test::pattern_picture(577, 1))};
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), with_wide, 2), PRT_ERR_IMAGE_SIZE);
  zolt::test::bmp_layout one_bit;
  one_bit.bit_count = 1;
  const zolt_wchar *with_one_bit[] = {first, files.add("one.bmp", zolt::test::bmp_headers(one_bit, 4))};
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), with_one_bit, 2), PRT_ERR_IMAGE_READ);
  // One check covers the three failures above, as nothing in between resets the length.
  EXPECT_EQ(helper->data_length, 0u);
  auto unknown = zolt::test::growable_helper(0x1004);
  const zolt_wchar *both[] = {first, second};
  // Both images are good here, so only the model can be the reason for the refusal.
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(unknown.get(), both, 2), PRT_ERR_MODEL_TYPE);
}

TEST_F(CompatibleNV, CountFrom1To255) {
  auto helper = zolt::test::growable_helper(0x1001);
  // With no images the list pointer is null, so the count has to be refused before the list is
  // read.
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), nullptr, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), nullptr, -5), PRT_ERR_PARAM);
  auto unknown = zolt::test::growable_helper(0x1004);
  // The same bad count on a model without the command gives the model code, so the model is tested
  // first here as well.
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(unknown.get(), nullptr, 0), PRT_ERR_MODEL_TYPE);

  // The same path 256 times over: one file is enough, since only the number of images matters.
  std::vector<const zolt_wchar *> many(256, second);
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), many.data(), 256), PRT_ERR_PARAM)
      << "the count byte would wrap";
  ASSERT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), many.data(), 255), PRT_OK);
  // Three bytes of command and count, then 12 for each image: 4 of size and 8 of columns, 3063 in
  // all. That is far more than the 256 bytes a helper starts with, so the buffer must grow.
  EXPECT_EQ(helper->data_length, 3u + 255 * 12);
  EXPECT_EQ(helper->buffer[2], 0xFF);
  // The last block starts at 3 + 254 * 12 = 3051. Checking it shows that the data is whole to the
  // end, not only that the length is right.
  EXPECT_EQ(zolt::test::to_hex(helper->buffer + 3 + 254 * 12, 12), "01 00 01 00 FF 00 00 00 00 00 00 00");
  // More than 10 images fit: the working table is sized to the count.
  zolt_helper_reset_data_size(helper.get());
  // Without the reset this command would follow the first one, and buffer[2] would still hold the
  // FF of 255 images.
  ASSERT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), many.data(), 11), PRT_OK);
  EXPECT_EQ(helper->buffer[2], 11);
}

}  // namespace
