// The graphics-definition family: frames, layouts, limits and the file pipeline.
#include <gtest/gtest.h>

#include "helper/helper_internal.h"
#include "image/define_graphics.h"
#include "image_files.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::image_files;

// The byte count comes from the vector itself, so a test changes k just by passing a longer or
// shorter vector; x and y are not adjusted to match it.
int32_t define(zolt_helper *helper, const zolt::graphics_member &member, uint32_t first, uint32_t second,
               int32_t x, int32_t y, const bytes &data) {
  return zolt::generate_define_graphics(zolt::sink_of(helper), member, first, second, x, y, data.data(),
                                        static_cast<uint32_t>(data.size()));
}

// Looks up each function number and compares layout and dot arrangement; 69 lies just past one
// pair of numbers and must give null, not a neighbouring member.
TEST(DefineGraphics, TheSixMembers) {
  struct member_case {
    uint32_t fn;
    zolt::graphics_layout layout;
    zolt::dot_arrangement arrangement;
  };
  const member_case cases[] = {
      {67, zolt::graphics_layout::keyed, zolt::dot_arrangement::rows},
      {68, zolt::graphics_layout::keyed, zolt::dot_arrangement::columns},
      {83, zolt::graphics_layout::keyed, zolt::dot_arrangement::rows},
      {84, zolt::graphics_layout::keyed, zolt::dot_arrangement::columns},
      {112, zolt::graphics_layout::print_buffer, zolt::dot_arrangement::rows},
      {113, zolt::graphics_layout::print_buffer, zolt::dot_arrangement::columns},
  };
  for (const member_case &c : cases) {
    const zolt::graphics_member *member = zolt::graphics_member_of(c.fn);
    // Has to be an ASSERT, because the next two checks dereference the pointer.
    ASSERT_NE(member, nullptr) << c.fn;
    EXPECT_EQ(member->layout, c.layout) << c.fn;
    EXPECT_EQ(member->arrangement, c.arrangement) << c.fn;
  }
  EXPECT_EQ(zolt::graphics_member_of(69), nullptr);
}

// Spells out one whole frame per layout. The keyed one carries 4 data bytes, so its length field
// is 4 + 11 = 15 (0F 00), and the key code 0x141 goes out as its low byte 41. The print-buffer one
// carries 10 columns of 1 byte, so its length is 10 + 10 = 20 (14 00), and its fixed 31 stands
// before the dimensions instead of after them.
TEST(DefineGraphics, KeyedAndPrintBufferLayouts) {
  auto helper = zolt::test::growable_helper(0x1001);
  // 10 x 2 dots: rows of 2 bytes for the raster members, columns of 1 byte for the column ones.
  ASSERT_EQ(define(helper.get(), zolt::nv_graphics_raster, 0x141, 0x42, 10, 2, hex("AA C0 00 80")), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 4C 0F 00 30 43 30 41 42 01 0A 00 02 00 31 AA C0 00 80");
  // The next comparison expects the second frame alone, so the first must be dropped from the
  // stream.
  zolt_helper_reset_data_size(helper.get());
  ASSERT_EQ(define(helper.get(), zolt::buffer_graphics_column, 2, 1, 10, 2, bytes(10, 0xC0)), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 4C 14 00 30 71 30 02 01 31 0A 00 02 00 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0");
}

TEST(DefineGraphics, ShortAndLongFrames) {
  // p = k + 11 (keyed) or k + 10 (print buffer); the long frame begins above 65535. 65522 bytes is
  // the largest size below 65525 that valid dimensions give (181 bytes x 362 rows), 65526 the
  // smallest above it (67 bytes x 978 rows).
  struct frame_case {
    const zolt::graphics_member *member;
    int32_t x, y;
    const char *frame;
  };
  // The short frame (1D 28) has a two-byte length, low byte first: 65522 + 11 = 65533 is FD FF.
  // The long frame (1D 38) has four bytes: 65526 + 11 = 65537 is 01 00 01 00, and 65526 + 10 =
  // 65536 is 00 00 01 00. The column case swaps width and height to reach the same 65522 bytes, as
  // 362 columns of 181 bytes.
  const frame_case cases[] = {
      {&zolt::downloaded_graphics_raster, 1448, 362, "1D 28 4C FD FF 30 53 30 20 7E 01 A8 05 6A 01 31"},
      {&zolt::downloaded_graphics_raster, 536, 978, "1D 38 4C 01 00 01 00 30 53 30 20 7E 01 18 02 D2 03 31"},
      {&zolt::nv_graphics_column, 362, 1448, "1D 28 4C FD FF 30 44 30 20 7E 01 6A 01 A8 05 31"},
      {&zolt::buffer_graphics_raster, 1448, 362, "1D 28 4C FC FF 30 70 30 01 01 31 A8 05 6A 01"},
      {&zolt::buffer_graphics_raster, 536, 978, "1D 38 4C 00 00 01 00 30 70 30 01 01 31 18 02 D2 03"},
  };
  for (const frame_case &c : cases) {
    const bytes dots(zolt::arrangement_size(c.member->arrangement, c.x, c.y), 0x3C);
    auto helper = zolt::test::growable_helper(0x1001);
    // The longest header in the table is 18 bytes, so 32 spare bytes hold header and dots
    // together.
    ASSERT_EQ(zolt_helper_reserve(helper.get(), static_cast<uint32_t>(dots.size() + 32)), PRT_OK);
    const bool keyed = c.member->layout == zolt::graphics_layout::keyed;
    ASSERT_EQ(define(helper.get(), *c.member, keyed ? 0x20 : 1, keyed ? 0x7E : 1, c.x, c.y, dots), PRT_OK)
        << c.frame;
    // The table lists only the header; the dots are appended here, so the comparison covers the
    // complete frame, including all 65 thousand data bytes.
    bytes expected = hex(c.frame);
    expected.insert(expected.end(), dots.begin(), dots.end());
    EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected)) << c.frame;
  }
}

// The table walks each argument across its limits with enough room and the right class. The checks
// after it then break several rules at once, so that the result code shows which test runs first.
TEST(DefineGraphics, TestsClassRoomThenParameters) {
  const bytes two(2, 0);
  struct argument_case {
    const zolt::graphics_member *member;
    uint32_t first, second;
    int32_t x, y;
    size_t k;
    int32_t result;
  };
  // Cases come mostly in pairs on both sides of a limit: key codes 32 to 126, keyed width up to
  // 8192 and height up to 2304. For the print buffer the height limit depends on the second
  // argument: 1662 dots with 1, and half of that, 831, with 2. In each row k matches the
  // dimensions, except in the one marked, where 8 x 2 dots need 2 bytes and 1 is given.
  const argument_case cases[] = {
      {&zolt::nv_graphics_raster, 31, 32, 8, 2, 2, PRT_ERR_PARAM},
      {&zolt::nv_graphics_raster, 32, 127, 8, 2, 2, PRT_ERR_PARAM},
      {&zolt::nv_graphics_raster, 32, 126, 8, 2, 2, PRT_OK},
      {&zolt::nv_graphics_raster, 32, 126, 8, 2, 1, PRT_ERR_PARAM},  // k is not the arrangement's size
      {&zolt::nv_graphics_raster, 32, 126, 0, 2, 2, PRT_ERR_PARAM},
      {&zolt::nv_graphics_column, 32, 126, 8193, 1, 8193, PRT_ERR_PARAM},
      {&zolt::nv_graphics_column, 32, 126, 8192, 1, 8192, PRT_OK},
      {&zolt::nv_graphics_raster, 32, 126, 8, 2305, 2305, PRT_ERR_PARAM},
      {&zolt::nv_graphics_raster, 32, 126, 8, 2304, 2304, PRT_OK},
      {&zolt::buffer_graphics_raster, 1, 1, 8, 1662, 1662, PRT_OK},
      {&zolt::buffer_graphics_raster, 1, 1, 8, 1663, 1663, PRT_ERR_PARAM},
      {&zolt::buffer_graphics_raster, 1, 2, 8, 831, 831, PRT_OK},
      {&zolt::buffer_graphics_raster, 1, 2, 8, 832, 832, PRT_ERR_PARAM},
      {&zolt::buffer_graphics_raster, 3, 1, 8, 2, 2, PRT_ERR_PARAM},
      {&zolt::buffer_graphics_raster, 1, 0, 8, 2, 2, PRT_ERR_PARAM},
      {&zolt::buffer_graphics_raster, 0x101, 0x102, 8, 2, 2, PRT_OK},  // low bytes
      {&zolt::buffer_graphics_column, 1, 1, 2048, 8, 2048, PRT_ERR_PARAM},
      {&zolt::buffer_graphics_column, 1, 1, 2047, 8, 2047, PRT_OK},
  };
  for (const argument_case &c : cases) {
    auto helper = zolt::test::growable_helper(0x1001);
    // The largest frame here carries about 8 KB of dots, so lack of room cannot be the reason for
    // a refusal.
    ASSERT_EQ(zolt_helper_reserve(helper.get(), 16384), PRT_OK);
    EXPECT_EQ(define(helper.get(), *c.member, c.first, c.second, c.x, c.y, bytes(c.k, 0x11)), c.result)
        << int(c.member->fn) << " " << c.first << " " << c.second << " " << c.x << "x" << c.y << " k " << c.k;
    if (c.result != PRT_OK) {
      // A refused command must not leave part of its header in the stream.
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
  // Room before parameters, class before room.
  uint8_t buffer[18] = {};
  // An 8 x 2 keyed frame takes 5 bytes of prefix and length, 11 of parameters and 2 of dots, 18 in
  // all, so 17 is one byte short. The key codes of 0 are invalid as well, yet the room error has
  // to win.
  auto small = zolt::test::caller_helper(0x1001, buffer, 17);
  EXPECT_EQ(define(small.get(), zolt::nv_graphics_raster, 0, 0, 8, 2, two), PRT_ERR_BUFFER);
  // The array really has 18 bytes, so the capacity can be raised to an exact fit; now only the bad
  // key codes are left to refuse.
  small->capacity = 18;
  EXPECT_EQ(define(small.get(), zolt::nv_graphics_raster, 0, 0, 8, 2, two), PRT_ERR_PARAM);
  // With no buffer and the wrong class, the class error must be the one reported. The key codes
  // are valid this time.
  small->buffer = nullptr;
  small->command_class = CMD_CLASS_LABEL;
  EXPECT_EQ(define(small.get(), zolt::nv_graphics_raster, 32, 32, 8, 2, two), PRT_ERR_MODEL_TYPE);
}

TEST(DefineGraphics, FilePipelineForEachOperation) {
  image_files files;
  const zolt_wchar *path = files.add("nine.bmp", zolt::test::bmp_picture({
                                                     "#...#...#",
                                                     ".#......#",
                                                     "..#.....#",
                                                 }));
  // The same 9 x 3 picture in both arrangements. By rows, the first line sets dots 0, 4 and 8,
  // giving 88 80. By columns, the last one is dark in all three rows, giving E0. That makes 6
  // bytes against 9, hence the different length fields below.
  const char *rows = "88 80 40 80 20 80";
  const char *columns = "80 40 20 00 80 00 00 00 E0";
  struct pipeline_case {
    int32_t (*operation)(zolt_helper *, const zolt_wchar *);
    std::string expected;
  };
  // The keyed operations take two key codes more than the table's pointer type allows, so
  // captureless lambdas bind them; the buffered ones fit directly. The first case passes 0x142 to
  // show that the low byte 42 is sent through the public call too.
  const pipeline_case cases[] = {
      {[](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image(h, p, 0x41, 0x142); },
       std::string("1D 28 4C 11 00 30 43 30 41 42 01 09 00 03 00 31 ") + rows},
      {[](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image_column(h, p, 0x41, 0x42); },
       std::string("1D 28 4C 14 00 30 44 30 41 42 01 09 00 03 00 31 ") + columns},
      {[](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image(h, p, 0x41, 0x42); },
       std::string("1D 28 4C 11 00 30 53 30 41 42 01 09 00 03 00 31 ") + rows},
      {[](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_define_downloaded_image_column(h, p, 0x41, 0x42);
       },
       std::string("1D 28 4C 14 00 30 54 30 41 42 01 09 00 03 00 31 ") + columns},
      {zolt_helper_define_buffered_image, std::string("1D 28 4C 10 00 30 70 30 01 01 31 09 00 03 00 ") + rows},
      {zolt_helper_define_buffered_image_column,
       std::string("1D 28 4C 13 00 30 71 30 01 01 31 09 00 03 00 ") + columns},
  };
  for (const pipeline_case &c : cases) {
    auto helper = zolt::test::growable_helper(0x1001);
    ASSERT_EQ(c.operation(helper.get(), path), PRT_OK) << c.expected;
    EXPECT_STREAM(helper.get(), c.expected);
  }
}

TEST(DefineGraphics, PipelineGrowsAndKeepsTheCoreOrder) {
  image_files files;
  // 536 x 978 in row format is 65526 bytes: the long frame, and a buffer grown to hold it.
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_define_downloaded_image(helper.get(), files.add("long.bmp", zolt::test::pattern_picture(536, 978)),
                                                0x20, 0x20),
            PRT_OK);
  // The long keyed header is 18 bytes: 3 of prefix, 4 of length and 11 of parameters.
  EXPECT_EQ(helper->data_length, 65526u + 18);
  EXPECT_EQ(zolt::test::to_hex(helper->buffer, 7), "1D 38 4C 01 00 01 00");

  struct order_case {
    const zolt_wchar *path;
    uint32_t model;
    uint32_t kc1;
    int32_t result;
  };
  // Wrong in two ways, 600 dots wide on a 576-dot model and 1 bit deep, so its result tells which
  // test comes first. The copy below is only 8 wide and leaves the depth as the sole fault.
  zolt::test::bmp_layout wide_one_bit;
  wide_one_bit.width = 600;
  wide_one_bit.height = 8;
  wide_one_bit.bit_count = 1;
  zolt::test::bmp_layout one_bit = wide_one_bit;
  one_bit.width = 8;
  // Expected order: open, size, depth, then the command's own tests. The class case also has the
  // bad key code 31, and the class still wins. A height of 2305 passes the size admission on model
  // 0x1001 and fails only against the command's limit of 2304, hence a parameter error; 901 rows
  // on 0x1721 already fail the admission.
  const order_case cases[] = {
      {files.missing("none.bmp"), 0x1001, 0, PRT_ERR_IMAGE_OPEN},
      {files.add("wide1.bmp", zolt::test::bmp_headers(wide_one_bit, 800)), 0x1001, 0, PRT_ERR_IMAGE_SIZE},
      {files.add("one.bmp", zolt::test::bmp_headers(one_bit, 64)), 0x1001, 0, PRT_ERR_IMAGE_READ},
      {files.add("kc.bmp", zolt::test::pattern_picture(8, 8)), 0x1001, 31, PRT_ERR_PARAM},
      {files.add("class.bmp", zolt::test::pattern_picture(8, 8)), 0x1004, 31, PRT_ERR_MODEL_TYPE},
      {files.add("tall.bmp", zolt::test::pattern_picture(8, 2305)), 0x1001, 0x41, PRT_ERR_PARAM},
      {files.add("tall-1721.bmp", zolt::test::pattern_picture(8, 901)), 0x1721, 0x41, PRT_ERR_IMAGE_SIZE},
  };
  for (const order_case &c : cases) {
    auto fresh = zolt::test::growable_helper(c.model);
    EXPECT_EQ(zolt_helper_define_NV_image(fresh.get(), c.path, c.kc1, 0x41), c.result);
    EXPECT_EQ(fresh->data_length, 0u);
  }
}

// Each row of 16 dots takes 2 bytes, and the short print-buffer header takes 5 + 10 = 15. One row
// more is still admitted as an image, so the refusal is a parameter error from the command, not an
// image size error, and the stream must stay empty.
TEST(DefineGraphics, BufferedImageHeightLimitsAfterConversion) {
  image_files files;
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_define_buffered_image(helper.get(), files.add("1662.bmp", zolt::test::pattern_picture(16, 1662))),
            PRT_OK);
  EXPECT_EQ(helper->data_length, 15u + 2 * 1662);
  zolt_helper_reset_data_size(helper.get());
  EXPECT_EQ(zolt_helper_define_buffered_image(helper.get(), files.add("1663.bmp", zolt::test::pattern_picture(16, 1663))),
            PRT_ERR_PARAM);
  EXPECT_EQ(helper->data_length, 0u);
}

TEST(DefineGraphics, CallerBufferIsNotGrown) {
  image_files files;
  const zolt_wchar *path = files.add("sixteen.bmp", zolt::test::pattern_picture(16, 16));
  bytes room(16 + 32, 0);
  // The frame needs 16 header bytes and 16 rows of 2 bytes, 48 in all. The capacity is one less
  // than the array holds, so a helper over a caller's buffer has to report the shortage; raising
  // it to 48 makes an exact fit succeed.
  auto caller = zolt::test::caller_helper(0x1001, room.data(), 16 + 32 - 1);
  EXPECT_EQ(zolt_helper_define_NV_image(caller.get(), path, 0x41, 0x41), PRT_ERR_BUFFER);
  caller->capacity = 16 + 32;
  EXPECT_EQ(zolt_helper_define_NV_image(caller.get(), path, 0x41, 0x41), PRT_OK);
  EXPECT_EQ(caller->data_length, 48u);
}

}  // namespace
