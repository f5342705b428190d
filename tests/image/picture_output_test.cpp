// Every output form read back into dots and compared with what zolt_picture_render gives; the
// define forms; dots of the caller's; refusals that leave the helper as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "zolt/zolt_image.h"

namespace {

using zolt::test::bytes;

// Low byte first: 2C 01 reads as 0x012C = 300. There is no bounds check, so at + 1 must lie inside
// the buffer.
uint32_t le16(const bytes &b, size_t at) { return b[at] | b[at + 1] << 8; }

// Decodes one row and leaves `at` on the first byte of the next, which is how read_stream walks
// row after row without any length field in the stream. Pieces are taken whole, so a piece that
// crosses the row end makes the result longer than `want`, and a stream that ends early makes it
// shorter; the caller's size check catches both.
bytes unpack_bits(const bytes &b, size_t &at, size_t want) {
  bytes out;
  while (out.size() < want && at < b.size()) {
    const uint8_t header = b[at++];
    if (header <= 127) {
      out.insert(out.end(), b.begin() + long(at), b.begin() + long(at + header + 1));
      at += header + 1;
    } else {
      // A repeat header counts down from 257: FE gives 257 - 254 = 3 copies of the byte after it,
      // FF gives 2.
      out.insert(out.end(), 257 - header, b[at++]);
    }
  }
  return out;
}

// Reads a stream of one output form back into rows of `stride` bytes; fails the test on a byte
// that is not where the form puts it.
struct read_back {
  bytes rows;
  // Height in rows of each band, in stream order, so that a test can check the limit of the form.
  std::vector<uint32_t> bands;
};

// `stride` and `width` must be those of the rendered dots: they are compared with the sizes in the
// command headers and also set how many data bytes follow. The bands are joined into one block of
// rows, so the result compares with the picture however it was split.
read_back read_stream(const bytes &s, uint32_t form, uint32_t stride, int32_t width) {
  read_back out;
  size_t at = 0;
  // The length is tested before the comparison, so a short stream is reported and not read past
  // its end. `at` moves on even after a mismatch, which is why callers return at once on false.
  auto expect = [&](const bytes &what) {
    const bool same = at + what.size() <= s.size() && std::equal(what.begin(), what.end(), s.begin() + long(at));
    EXPECT_TRUE(same) << "at " << at << ": wanted " << zolt::test::to_hex(what);
    at += what.size();
    return same;
  };
  const bool columns = form == ZOLT_PICTURE_OUTPUT_COLUMN_24 || form == ZOLT_PICTURE_OUTPUT_COLUMN_8;
  // Column output is framed once for the whole picture: ESC 3 sets the line spacing to 24 before
  // the first stripe, and ESC 2 restores the default after the last.
  if (columns && !expect({0x1B, 0x33, 24})) return out;
  while (at < s.size()) {
    if (columns) {
      if (s[at] == 0x1B && at + 1 < s.size() && s[at + 1] == 0x32) {
        at += 2;
        break;
      }
      const uint32_t band = form == ZOLT_PICTURE_OUTPUT_COLUMN_24 ? 24 : 8;
      // ESC * names its density mode (33 for 24 dots, 1 for 8 dots), then the number of columns,
      // low byte first: 300 goes as 2C 01.
      if (!expect({0x1B, 0x2A, uint8_t(band == 24 ? 33 : 1), uint8_t(width), uint8_t(width >> 8)})) return out;
      bytes stripe(size_t(stride) * band, 0);
      for (int32_t x = 0; x < width; ++x) {
        for (uint32_t r = 0; r < band; ++r) {
          // Column data runs down each column, top dot in the high bit, while the result runs
          // along rows. With 24-dot bands, x = 10 and r = 17 are read from byte 10 * 3 + 2 = 32,
          // bit 6, and land in row 17, byte 1, mask 0x20.
          if ((s[at + size_t(x) * (band / 8) + r / 8] >> (7 - r % 8) & 1) != 0) stripe[r * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
      }
      at += size_t(width) * (band / 8);
      // The line feed prints the stripe and advances the paper, so each stripe needs its own.
      if (!expect({0x0A})) return out;
      out.rows.insert(out.rows.end(), stripe.begin(), stripe.end());
      out.bands.push_back(band);
    } else if (form == ZOLT_PICTURE_OUTPUT_GRAPHICS) {
      const bool long_frame = s[at + 1] == 0x38;
      // The long frame (1D 38 4C) has a four-byte length, the short one (1D 28 4C) a two-byte
      // length; hence 7 or 5 bytes before the parameters.
      const size_t p = long_frame ? s[at + 3] | s[at + 4] << 8 | s[at + 5] << 16 : le16(s, at + 3);
      at += long_frame ? 7 : 5;
      if (!expect({0x30, 0x70, 0x30, 0x01, 0x01, 0x31, uint8_t(width), uint8_t(width >> 8)})) return out;
      const uint32_t rows = le16(s, at);
      at += 2;
      // The length counts the parameters as well as the dots: the eight bytes matched above and
      // the two of the row count make the 10.
      EXPECT_EQ(p, size_t(stride) * rows + 10);
      out.rows.insert(out.rows.end(), s.begin() + long(at), s.begin() + long(at + size_t(stride) * rows));
      at += size_t(stride) * rows;
      out.bands.push_back(rows);
      // Storing graphics prints nothing by itself, so each band must be followed by the command
      // that prints the buffer.
      if (!expect({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32})) return out;
    } else {
      const bool compressed = form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED;
      if (!expect({0x1D, 0x76, 0x30, uint8_t(compressed ? 0x20 : 0), uint8_t(stride), uint8_t(stride >> 8)})) return out;
      const uint32_t rows = le16(s, at);
      at += 2;
      if (compressed) {
        for (uint32_t r = 0; r < rows; ++r) {
          // Runs end with their row, so each row has to decode to exactly `stride` bytes on its
          // own.
          const bytes row = unpack_bits(s, at, stride);
          EXPECT_EQ(row.size(), stride);
          out.rows.insert(out.rows.end(), row.begin(), row.end());
        }
      } else {
        out.rows.insert(out.rows.end(), s.begin() + long(at), s.begin() + long(at + size_t(stride) * rows));
        at += size_t(stride) * rows;
      }
      out.bands.push_back(rows);
    }
  }
  EXPECT_EQ(at, s.size()) << "bytes after the picture";
  return out;
}

// A photograph-like grey picture: shading, grain and a hard edge.
std::vector<uint8_t> scene(int32_t w, int32_t h) {
  std::vector<uint8_t> grey(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) grey[size_t(y) * w + x] = uint8_t(x > w * 2 / 3 ? 250 : (x * 3 + y * 5 + (x * y) % 31) % 256);
  return grey;
}

TEST(PictureOutput, EveryFormCarriesTheRenderedDots) {
  const int32_t w = 300, h = 1100;
  const std::vector<uint8_t> grey = scene(w, h);
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_GREY8, w, h, 0, grey.data());
  const uint32_t forms[] = {ZOLT_PICTURE_OUTPUT_RASTER, ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED, ZOLT_PICTURE_OUTPUT_GRAPHICS,
                            ZOLT_PICTURE_OUTPUT_COLUMN_24, ZOLT_PICTURE_OUTPUT_COLUMN_8};
  for (uint32_t model : {0x1001u, 0x1011u, 0x1101u}) {
    for (uint32_t form : forms) {
      SCOPED_TRACE("model " + std::to_string(model) + ", form " + std::to_string(form));
      zolt_picture_options options;
      zolt_picture_options_init(&options);
      options.output = form;
      auto helper = zolt::test::growable_helper(model);
      if (form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED && model != 0x1101u) {
        // The refused call must leave no bytes behind: the same helper is used below, and
        // read_stream would trip over them. Setting the capability then lets this model take the
        // compressed form too.
        EXPECT_EQ(zolt_helper_add_picture(helper.get(), &source, &options), PRT_ERR_MODEL_TYPE) << "reads no PackBits";
        helper->capabilities->raster_compression = 1;
      }
      zolt_dot_image dots{};
      ASSERT_EQ(zolt_picture_render(helper.get(), &source, &options, &dots), PRT_OK);
      ASSERT_EQ(zolt_helper_add_picture(helper.get(), &source, &options), PRT_OK);
      const read_back back = read_stream(zolt::test::data_of(helper.get()), form, dots.stride, dots.width);
      bytes expected(dots.rows, dots.rows + size_t(dots.stride) * dots.height);
      // Column stripes end on whole stripes: the rows below the picture are paper.
      expected.resize(back.rows.size() > expected.size() ? back.rows.size() : expected.size(), 0);
      // `expected` is only ever lengthened, so rows missing from the stream still fail here.
      EXPECT_TRUE(back.rows == expected);
      const uint32_t tallest = form == ZOLT_PICTURE_OUTPUT_GRAPHICS ? 1662 : form == ZOLT_PICTURE_OUTPUT_COLUMN_24 ? 24
                               : form == ZOLT_PICTURE_OUTPUT_COLUMN_8                                            ? 8
                                                                                                                 : 2303;
      for (uint32_t band : back.bands) EXPECT_LE(band, tallest);
      zolt_dot_image_release(&dots);
    }
  }
}

TEST(PictureOutput, TheModelChoosesUnlessTold) {
  std::vector<uint8_t> grey(64 * 64, 90);
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 64, 64, 0, grey.data());
  for (const auto &[model, mode] : {std::pair{0x1001u, 0x00}, std::pair{0x1101u, 0x20}, std::pair{0x1011u, 0x00}}) {
    auto helper = zolt::test::growable_helper(model);
    ASSERT_EQ(zolt_helper_add_picture(helper.get(), &source, nullptr), PRT_OK);
    // In a raster command the mode follows 1D 76 30, so it is byte 3; 0x20 marks PackBits rows.
    EXPECT_EQ(helper->buffer[3], mode) << std::hex << model;
  }
  // The raster scale of the options rides in the mode byte of plain raster bands.
  zolt_picture_options doubled;
  zolt_picture_options_init(&doubled);
  doubled.raster_mode = 3;
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_picture(helper.get(), &source, &doubled), PRT_OK);
  EXPECT_EQ(helper->buffer[3], 3);
}

TEST(PictureOutput, RefusalsLeaveTheHelperAsItWas) {
  std::vector<uint8_t> grey(100 * 100, 60);
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 100, 100, 0, grey.data());
  // A caller's buffer too small for the command: nothing of it, not even a band.
  bytes room(2000, 0xA5);
  auto caller = zolt::test::caller_helper(0x1001, room.data(), uint32_t(room.size()));
  // Ten bytes count as already written; the refusal must keep that length, and the filler shows
  // that no band was written before the room ran out.
  caller->data_length = 10;
  EXPECT_EQ(zolt_helper_add_picture(caller.get(), &source, nullptr), PRT_ERR_BUFFER);
  EXPECT_EQ(caller->data_length, 10u);
  EXPECT_EQ(room, bytes(2000, 0xA5));
  // A label printer has no raster commands.
  auto label = zolt::test::growable_helper(0x3102);
  EXPECT_EQ(zolt_helper_add_picture(label.get(), &source, nullptr), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(label->data_length, 0u);
  // Raster rows are at most 1024 dots: the 1680 dots of K1191 go as print-buffer graphics, unless
  // raster is asked for.
  auto wide = zolt::test::growable_helper(0x1191);
  zolt_picture_options raster;
  zolt_picture_options_init(&raster);
  raster.output = ZOLT_PICTURE_OUTPUT_RASTER;
  EXPECT_EQ(zolt_helper_add_picture(wide.get(), &source, &raster), PRT_ERR_IMAGE_SIZE);
  EXPECT_EQ(wide->data_length, 0u);
  ASSERT_EQ(zolt_helper_add_picture(wide.get(), &source, nullptr), PRT_OK);
  // At 210 bytes a row, a two-byte length reaches only 312 rows (312 * 210 + 10 = 65530); a taller
  // band needs the long frame.
  EXPECT_EQ(zolt::test::to_hex(bytes(wide->buffer, wide->buffer + 3)), "1D 38 4C");  // the long frame
  EXPECT_EQ(zolt::test::to_hex(bytes(wide->buffer + 7, wide->buffer + 10)), "30 70 30");
}

TEST(PictureOutput, DotsOfTheCallersOwnArePaddedToTheAlignment) {
  // 20 x 2 dots with rows of 4 bytes (a gap after each row), placed on 576 dots of paper.
  bytes rows = zolt::test::hex("FF FF F0 EE  80 00 10 EE");
  zolt_dot_image image{20, 2, 4, rows.data()};
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_dot_image(helper.get(), &image, nullptr), PRT_OK);
  const bytes stream = zolt::test::data_of(helper.get());
  ASSERT_EQ(stream.size(), 8u + 72 * 2);
  EXPECT_EQ(zolt::test::to_hex(bytes(stream.begin(), stream.begin() + 8)), "1D 76 30 00 48 00 02 00");
  // Centred: 278 dots of paper, then the 20 dots.
  bytes expected(144, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 20; ++x)
      if ((rows[y * 4 + x / 8] >> (7 - x % 8) & 1) != 0) expected[y * 72 + (278 + x) / 8] |= uint8_t(0x80 >> ((278 + x) % 8));
  EXPECT_EQ(bytes(stream.begin() + 8, stream.end()), expected);
  // The 75-byte row claimed here is longer than the 8 bytes behind it, so the width has to be
  // refused before any dots are read.
  zolt_dot_image too_wide{600, 1, 75, rows.data()};
  EXPECT_EQ(zolt_helper_add_dot_image(helper.get(), &too_wide, nullptr), PRT_ERR_IMAGE_SIZE);
  // Twenty dots need 3 bytes a row.
  zolt_dot_image short_stride{20, 2, 2, rows.data()};
  EXPECT_EQ(zolt_helper_add_dot_image(helper.get(), &short_stride, nullptr), PRT_ERR_PARAM);
}

TEST(PictureOutput, PicturesStoredInThePrinter) {
  std::vector<uint8_t> grey(40 * 10, 0);
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 40, 10, 0, grey.data());
  zolt_picture_options own;
  zolt_picture_options_init(&own);
  // Own size and left alignment keep the rows at 40 dots, 5 bytes, with no padding to the paper
  // width.
  own.width = ZOLT_PICTURE_OWN_SIZE;
  own.align = ZOLT_PICTURE_ALIGN_LEFT;
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_define_NV_picture(helper.get(), &source, &own, 0x41, 0x142), PRT_OK);
  // The length 3D is 61: 11 parameter bytes and 50 of dots. Grey 0 is black, so every dot is set.
  bytes expected = zolt::test::hex("1D 28 4C 3D 00 30 43 30 41 42 01 28 00 0A 00 31");
  expected.insert(expected.end(), 50, 0xFF);
  EXPECT_EQ(zolt::test::data_of(helper.get()), expected);
  // The fixed offsets below count from the start of the buffer, so each command needs an empty
  // helper.
  zolt_helper_reset_data_size(helper.get());
  ASSERT_EQ(zolt_helper_define_downloaded_picture(helper.get(), &source, &own, 0x20, 0x7E), PRT_OK);
  EXPECT_EQ(helper->buffer[6], 0x53);
  zolt_helper_reset_data_size(helper.get());
  ASSERT_EQ(zolt_helper_define_buffered_picture(helper.get(), &source, &own), PRT_OK);
  // The length is 3C, 60, as this form has ten parameter bytes, the same ten read_stream counts.
  EXPECT_EQ(zolt::test::to_hex(bytes(helper->buffer, helper->buffer + 15)), "1D 28 4C 3C 00 30 70 30 01 01 31 28 00 0A 00");
  // Taller than the print buffer takes, and key codes out of range.
  std::vector<uint8_t> tall(8 * 1700, 0);
  const zolt_picture_source high = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 8, 1700, 0, tall.data());
  zolt_helper_reset_data_size(helper.get());
  EXPECT_EQ(zolt_helper_define_buffered_picture(helper.get(), &high, &own), PRT_ERR_IMAGE_SIZE);
  // 0x1F is one below 0x20, which was accepted above.
  EXPECT_EQ(zolt_helper_define_NV_picture(helper.get(), &source, &own, 0x1F, 0x41), PRT_ERR_PARAM);
  EXPECT_EQ(helper->data_length, 0u);
}

}  // namespace
