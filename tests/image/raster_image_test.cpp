// Printing images at once: GS v 0 from a file or from the caller's dots, and the density command.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "image/dot_conversion.h"
#include "image/raster_image.h"
#include "image_files.h"
#include "image/packbits.h"
#include "platform/memory.h"
#include "platform/wide_file.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::image_files;

TEST(RasterImage, SixteenByTwoFromAFile) {
  image_files files;
  const zolt_wchar *path = files.add("sixteen.bmp", zolt::test::bmp_picture({
                                                        "#..............#",
                                                        "########........",
                                                    }));
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_image(helper.get(), path, 0), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 76 30 00 02 00 02 00 80 01 FF 00");
  ASSERT_EQ(zolt_helper_add_image(helper.get(), path, 51), PRT_OK);
  EXPECT_EQ(helper->buffer[15], 0x33);
}

TEST(RasterImage, GrowsTheBufferToFitTheDots) {
  image_files files;
  const zolt_wchar *path = files.add("wide.bmp", zolt::test::pattern_picture(576, 40));
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_image(helper.get(), path, 0), PRT_OK);
  EXPECT_EQ(helper->data_length, 8u + 72 * 40);
  EXPECT_GE(helper->capacity, helper->data_length + 32);

  // A caller's buffer is never grown: the generator's room test decides.
  bytes small(100);
  auto caller = zolt::test::caller_helper(0x1001, small.data(), static_cast<uint32_t>(small.size()));
  EXPECT_EQ(zolt_helper_add_image(caller.get(), path, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(caller->data_length, 0u);
}

TEST(RasterImage, LimitsAfterConversion) {
  image_files files;
  struct limit_case {
    uint32_t model;
    int32_t width, height, mode;
    int32_t result;
  };
  const limit_case cases[] = {
      {0x1001, 8, 8, 4, PRT_ERR_PARAM},        {0x1001, 8, 8, 47, PRT_ERR_PARAM},
      {0x1001, 8, 8, 256, PRT_ERR_PARAM},      {0x1001, 8, 8, 3, PRT_OK},
      {0x1191, 1100, 2, 0, PRT_ERR_PARAM},     {0x1191, 1024, 2, 0, PRT_OK},
      {0x1001, 8, 2303, 0, PRT_OK},            {0x1001, 8, 2304, 0, PRT_ERR_PARAM},
      {0x1001, 8, 65536, 0, PRT_ERR_IMAGE_SIZE}, {0x1721, 8, 901, 0, PRT_ERR_IMAGE_SIZE},
      {0x1001, 577, 2, 0, PRT_ERR_IMAGE_SIZE}, {0x1004, 8, 2, 0, PRT_ERR_MODEL_TYPE},
  };
  for (const limit_case &c : cases) {
    const zolt_wchar *path =
        files.add(std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp", zolt::test::pattern_picture(c.width, c.height));
    auto helper = zolt::test::growable_helper(c.model);
    EXPECT_EQ(zolt_helper_add_image(helper.get(), path, c.mode), c.result)
        << std::hex << c.model << std::dec << " " << c.width << "x" << c.height << " mode " << c.mode;
    if (c.result != PRT_OK) {
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

TEST(RasterImage, ResultCodeOrderForFilesWithSeveralFaults) {
  image_files files;
  auto helper = zolt::test::growable_helper(0x1001);
  // Missing file: -20, whatever it would have been.
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.missing("none.bmp"), 99), PRT_ERR_IMAGE_OPEN);
  // Too wide and of an unloadable depth: the size is looked at first.
  zolt::test::bmp_layout wide_one_bit;
  wide_one_bit.width = 2000;
  wide_one_bit.height = 4;
  wide_one_bit.bit_count = 1;
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.add("wide1.bmp", zolt::test::bmp_headers(wide_one_bit, 1024)), 99),
            PRT_ERR_IMAGE_SIZE);
  // Admitted size, unloadable depth, bad mode: the depth fails before the mode is looked at.
  zolt::test::bmp_layout one_bit = wide_one_bit;
  one_bit.width = 64;
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.add("one.bmp", zolt::test::bmp_headers(one_bit, 64)), 99),
            PRT_ERR_IMAGE_READ);
  // Negative height: refused by the admission.
  zolt::test::bmp_layout top_down;
  top_down.width = 8;
  top_down.height = -8;
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.add("down.bmp", zolt::test::bmp_headers(top_down, 256)), 0),
            PRT_ERR_IMAGE_SIZE);
  // A model without the receipt class still reads and converts, and fails only at the generator.
  auto unknown = zolt::test::growable_helper(0x1004);
  EXPECT_EQ(zolt_helper_add_image(unknown.get(), files.add("one-bit.bmp", zolt::test::bmp_headers(one_bit, 64)), 0),
            PRT_ERR_IMAGE_READ);
  EXPECT_EQ(zolt_helper_add_image(unknown.get(), files.add("ok.bmp", zolt::test::pattern_picture(8, 8)), 0),
            PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(helper->data_length, 0u);
}

// The size is admitted from the same open the pixels are read through: nothing can swap the file in
// between, and a failed open is the missing file's code wherever it happens.
TEST(RasterImage, TheFileIsOpenedOnce) {
  image_files files;
  // Small: with the countdown on, the file is read without a buffer, every byte an event.
  const zolt_wchar *path = files.add("once.bmp", zolt::test::pattern_picture(12, 5));
  for (const uint32_t model : {0x1001u, 0x1101u}) {
    int opens = 0;
    bool finished = false;
    for (uint64_t n = 1; n < 1000 && !finished; ++n) {
      auto helper = zolt::test::growable_helper(model);
      zolt_file_fail_nth(n);
      const int32_t result = zolt_helper_add_image(helper.get(), path, 0);
      const zolt_file_fault fault = zolt_file_fault_injected();
      zolt_file_fail_nth(0);
      finished = fault == zolt_file_fault_none;
      if (finished) {
        EXPECT_EQ(result, PRT_OK) << std::hex << model;
      }
      if (fault != zolt_file_fault_open) continue;
      ++opens;
      EXPECT_EQ(result, PRT_ERR_IMAGE_OPEN) << std::hex << model << " open " << opens;
    }
    EXPECT_TRUE(finished) << std::hex << model;
    EXPECT_EQ(opens, 1) << std::hex << model;
  }
}

TEST(RasterImage, CompressedRowsOnModel1101) {
  image_files files;
  const zolt_wchar *path = files.add("runs.bmp", zolt::test::bmp_picture({
                                                     std::string(24, '#'),
                                                     "########........########",
                                                 }));
  auto helper = zolt::test::growable_helper(0x1101);
  // The mode byte is 20 whatever the caller passed, even a mode the plain command refuses.
  ASSERT_EQ(zolt_helper_add_image(helper.get(), path, 99), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 76 30 20 03 00 02 00  FE FF  02 FF 00 FF");
}

TEST(RasterImage, CompressedRowsMatchPackBitsAndNeverOverrunTheBuffer) {
  image_files files;
  // One byte per row, every row different from its neighbour: the rows compress to twice their size.
  const zolt_wchar *narrow = files.add("narrow.bmp", zolt::test::bmp_24(8, 300, [](int32_t x, int32_t y) {
                                         return (x + y) % 2 == 0 ? zolt::test::black : zolt::test::white;
                                       }));
  auto helper = zolt::test::growable_helper(0x1101);
  ASSERT_EQ(zolt_helper_add_image(helper.get(), narrow, 0), PRT_OK);
  bytes expected = hex("1D 76 30 20 01 00 2C 01");
  for (int y = 0; y < 300; ++y) {
    expected.push_back(0x00);
    expected.push_back(y % 2 == 0 ? 0xAA : 0x55);
  }
  EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));

  // On a caller's buffer with room for the header but not the rows, nothing stays.
  bytes room(400, 0);
  auto caller = zolt::test::caller_helper(0x1101, room.data(), static_cast<uint32_t>(room.size()));
  ASSERT_EQ(zolt_helper_add_image(caller.get(), narrow, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(caller->data_length, 0u);
  EXPECT_EQ(room, bytes(400, 0)) << "the header is rolled back and zeroed";
  // The compressed header has the plain command's size limits.
  const zolt_wchar *tall = files.add("tall.bmp", zolt::test::pattern_picture(8, 2304));
  EXPECT_EQ(zolt_helper_add_image(helper.get(), tall, 0), PRT_ERR_PARAM);
}

// The command built in place carries exactly the dots and PackBits rows of the core steps, for
// tall files, for rows that grow by a third when compressed, and on a caller's buffer that just fits.
TEST(RasterImage, InPlaceGivesTheBytesOfTheConversion) {
  image_files files;
  // Bytes 0F F0 F0 0F F0 F0 ...: each one-byte literal costs a byte more, so the rows grow by a third.
  const auto growing = [](int32_t x, int32_t) {
    const uint8_t value = (x / 8) % 3 == 0 ? 0x0F : 0xF0;
    return (value >> (7 - x % 8) & 1) != 0 ? zolt::test::black : zolt::test::white;
  };
  const auto photo = [](int32_t x, int32_t y) {
    const auto grey = static_cast<uint8_t>((x * 5 + y * 3 + (x * y) % 17) & 0xFF);
    return zolt::test::bgr{grey, static_cast<uint8_t>(grey ^ 0x40), grey};
  };
  struct in_place_case {
    uint32_t model;
    int32_t width, height;
    std::function<zolt::test::bgr(int32_t, int32_t)> pixel;
  };
  const in_place_case cases[] = {
      {0x1001, 576, 2303, photo}, {0x1001, 13, 7, photo},   {0x1101, 384, 900, photo},
      {0x1101, 384, 200, growing}, {0x1101, 8, 300, photo}, {0x1101, 384, 1, growing},
  };
  for (const in_place_case &c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
    const zolt_wchar *path = files.add("in-place.bmp", zolt::test::bmp_24(c.width, c.height, c.pixel));
    const uint32_t width_bytes = static_cast<uint32_t>(c.width + 7) / 8;
    bytes dots(size_t{width_bytes} * c.height);
    mono_bitmap image{c.width, c.height, dots.data(), 0};
    ASSERT_EQ(bitmap_to_rows(path, &image), PRT_OK);
    const bool compressed = c.model == 0x1101;
    bytes expected = {0x1D, 0x76, 0x30, static_cast<uint8_t>(compressed ? 0x20 : 0), static_cast<uint8_t>(width_bytes),
                      0, static_cast<uint8_t>(c.height), static_cast<uint8_t>(c.height >> 8)};
    expected.reserve(expected.size() + 2 * dots.size());  // one allocation; also spares GCC 12 a false -Warray-bounds
    if (compressed) {
      bytes packed(dots.size() * 2);
      uint32_t count = 0;
      packbits_rows(dots.data(), width_bytes, static_cast<uint32_t>(c.height), packed.data(), &count);
      expected.insert(expected.end(), packed.begin(), packed.begin() + count);
    } else {
      expected.insert(expected.end(), dots.begin(), dots.end());
    }
    auto helper = zolt::test::growable_helper(c.model);
    ASSERT_EQ(zolt_helper_add_image(helper.get(), path, 0), PRT_OK);
    EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));
    EXPECT_TRUE(std::all_of(helper->buffer + helper->data_length, helper->buffer + helper->capacity,
                            [](uint8_t b) { return b == 0; }))
        << "the room after the command is zero";
    // A caller's buffer with room for the command alone takes it too.
    bytes room(expected.size() + 3, 0);
    auto caller = zolt::test::caller_helper(c.model, room.data(), static_cast<uint32_t>(room.size()));
    ASSERT_EQ(zolt_helper_add_image(caller.get(), path, 0), PRT_OK);
    EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(caller.get()), expected));
  }
}

TEST(RasterImage, HelperWithoutCapabilitiesAdmitsUpTo576Dots) {
  image_files files;
  auto helper = zolt::test::growable_helper(0x1004);
  helper->command_class = CMD_CLASS_RECEIPT;  // no catalogue row, but receipt commands allowed
  ASSERT_EQ(helper->capabilities, nullptr);
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.add("576.bmp", zolt::test::pattern_picture(576, 2)), 0), PRT_OK);
  EXPECT_EQ(helper->data_length, 8u + 144);
  EXPECT_EQ(zolt_helper_add_image(helper.get(), files.add("577.bmp", zolt::test::pattern_picture(577, 2)), 0),
            PRT_ERR_IMAGE_SIZE);
}

TEST(MemoryImage, NeedsItsRoomFreeAlready) {
  auto helper = zolt::test::growable_helper(0x1001);
  const bytes dots(249, 0x5A);
  EXPECT_EQ(zolt_helper_add_memory_image(helper.get(), 0, 3, 83, dots.data()), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->capacity, 256u) << "not grown";
  ASSERT_EQ(zolt_helper_add_memory_image(helper.get(), 1, 8, 31, dots.data()), PRT_OK);
  bytes expected = hex("1D 76 30 01 08 00 1F 00");
  expected.insert(expected.end(), 248, 0x5A);
  EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));
}

TEST(MemoryImage, ArgumentTests) {
  const bytes dots(16, 0xFF);
  struct memory_case {
    int32_t mode, width_bytes, height;
    bool with_dots;
    int32_t result;
  };
  const memory_case cases[] = {
      {0, 2, 2, true, PRT_OK},         {48, 1, 1, true, PRT_OK},        {4, 2, 2, true, PRT_ERR_PARAM},
      {0, 0, 2, true, PRT_ERR_PARAM},  {0, 2, 0, true, PRT_ERR_PARAM},  {0, -1, 4, true, PRT_ERR_PARAM},
      {0, 129, 1, true, PRT_ERR_PARAM}, {0, 100, 3, true, PRT_ERR_BUFFER}, {0, 2, 2, false, PRT_ERR_PARAM},
  };
  for (const memory_case &c : cases) {
    auto helper = zolt::test::growable_helper(0x1001);
    EXPECT_EQ(zolt_helper_add_memory_image(helper.get(), c.mode, c.width_bytes, c.height,
                                           c.with_dots ? dots.data() : nullptr),
              c.result)
        << c.mode << " " << c.width_bytes << " " << c.height;
  }
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_memory_image(helper.get(), 0, 2, 2, dots.data()), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 76 30 00 02 00 02 00 FF FF FF FF");
  auto unknown = zolt::test::growable_helper(0x1004);
  EXPECT_EQ(zolt_helper_add_memory_image(unknown.get(), 0, 2, 2, dots.data()), PRT_ERR_MODEL_TYPE);
}

TEST(DotDensity, FiftyOrFiftyOneWithoutGrowth) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_set_standard_dot_density_for_image(helper.get(), 51), PRT_OK);
  ASSERT_EQ(zolt_helper_set_standard_dot_density_for_image(helper.get(), 0x132), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 4C 04 00 30 31 33 33 1D 28 4C 04 00 30 31 32 32");
  EXPECT_EQ(zolt_helper_set_standard_dot_density_for_image(helper.get(), 52), PRT_ERR_PARAM);
  helper->data_length = 256 - 8;
  EXPECT_EQ(zolt_helper_set_standard_dot_density_for_image(helper.get(), 51), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->capacity, 256u);
}

}  // namespace
