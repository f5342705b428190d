// The picture operations from the first byte to the command: sources, options, sizes, alignment,
// bands, and the rows of every command against the dots zolt_picture_render gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/picture_writer.h"
#include "zolt/zolt_image.h"

namespace {

using zolt::test::bytes;

// Tests picture printing at two depths: zolt_picture_render gives the finished dots, and
// zolt_helper_add_picture gives the command bytes that carry them. options_with starts from the
// library's defaults and applies one change, so a case differs from them only in what it names; it
// takes a plain function pointer, so the lambdas cannot capture. render puts dots and result code
// into a rendered, whose dots the tests read one by one or as whole rows. read_bands takes a
// command stream apart and joins its rows again, so that a picture cut into bands can be compared
// with the same picture rendered in one piece.
zolt_picture_options options_with(void (*change)(zolt_picture_options &)) {
  zolt_picture_options options;
  zolt_picture_options_init(&options);
  change(options);
  return options;
}

// Owns the dots of one render call and releases them in its destructor. A copy would hold the same
// rows pointer and release it a second time, so render fills an existing object by reference
// instead of returning one. The dots start zeroed, which gives the destructor defined values when
// a render is refused.
struct rendered {
  int32_t result = 0;
  zolt_dot_image dots{};
  ~rendered() { zolt_dot_image_release(&dots); }
  // Dots are packed eight to a byte with the leftmost in the top bit, and a set bit is a black
  // dot. Dot 37 of a row is in byte 37 / 8 = 4, at bit 7 - 37 % 8 = 2.
  bool dot(int32_t x, int32_t y) const { return (dots.rows[size_t(y) * dots.stride + x / 8] >> (7 - x % 8) & 1) != 0; }
  bytes rows() const { return bytes(dots.rows, dots.rows + size_t(dots.stride) * dots.height); }
};

// The helper supplies the model and is gone when this returns, while the dots are read afterwards.
// The result code is stored, not asserted, because some tests expect a refusal.
void render(uint32_t model, const zolt_picture_source &source, const zolt_picture_options *options, rendered &out) {
  auto helper = zolt::test::growable_helper(model);
  out.result = zolt_picture_render(helper.get(), &source, options, &out.dots);
}

// GS v 0 bands back into rows; fails the test on anything else.
struct raster_bands {
  std::vector<uint32_t> heights;
  uint32_t width_bytes = 0;
  bytes rows;
};

// Walks the stream band by band: an 8-byte header, then width times height bytes of rows. The rows
// of all bands are appended to one block, so the seams vanish, while heights keeps where the cuts
// were. width_bytes is that of the last band read.
raster_bands read_bands(const bytes &stream) {
  raster_bands out;
  for (size_t at = 0; at < stream.size();) {
    // The header must be there in full before its size bytes are read. ADD_FAILURE is used because
    // the fatal ASSERT macros need a function returning void; the break then ends the walk, as the
    // next band's start is unknown.
    if (at + 8 > stream.size() || stream[at] != 0x1D || stream[at + 1] != 0x76 || stream[at + 2] != 0x30) {
      ADD_FAILURE() << "not a raster band at " << at;
      break;
    }
    // Both sizes are sent low byte first: 48 00 is 72 bytes per row, and FF 08 is 2303 rows.
    const uint32_t width = stream[at + 4] | stream[at + 5] << 8;
    const uint32_t height = stream[at + 6] | stream[at + 7] << 8;
    out.width_bytes = width;
    out.heights.push_back(height);
    out.rows.insert(out.rows.end(), stream.begin() + long(at + 8), stream.begin() + long(at + 8 + width * height));
    at += 8 + size_t(width) * height;
  }
  return out;
}

TEST(Picture, GreyPixelsThresholdedKeepTheirEdgesExactly) {
  // A step from black to white at column 37, and rows of 1-bit pixels that must pass through as they are.
  std::vector<uint8_t> grey(100 * 20);
  // Column 37 is inside a byte, not on its border: byte 4 covers dots 32 to 39 and must come out
  // as F8. An edge at a multiple of 8 would not show a wrong bit order.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) grey[y * 100 + x] = x < 37 ? 30 : 220;
  // Own size rules out scaling, and left alignment adds no padding, so dot x is pixel x and the
  // edge can be checked exactly.
  const zolt_picture_options options = options_with([](zolt_picture_options &o) {
    o.dither = ZOLT_DITHER_THRESHOLD;
    o.width = ZOLT_PICTURE_OWN_SIZE;
    o.align = ZOLT_PICTURE_ALIGN_LEFT;
  });
  rendered step;
  render(0x1001, zolt_picture_pixels(ZOLT_PIXELS_GREY8, 100, 20, 100, grey.data()), &options, step);
  ASSERT_EQ(step.result, PRT_OK);
  ASSERT_EQ(step.dots.width, 100);
  ASSERT_EQ(step.dots.height, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) EXPECT_EQ(step.dot(x, y), x < 37) << x << "," << y;

  // One-bit rows with a stride wider than the row, as a raster page hands them over.
  const uint32_t stride = 8;
  // Five bytes of each row are pixels and three are filler. The filler is EE and not zero, so that
  // rows read without regard to the stride would give different bytes.
  std::vector<uint8_t> bits(stride * 3, 0xEE);
  const bytes pattern = zolt::test::hex("A5 0F F0 3C C3 81 7E 55 AA 00 FF 12 34 56 78");
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 5; ++i) bits[y * stride + i] = pattern[y * 5 + i];
  for (uint32_t format : {uint32_t{ZOLT_PIXELS_BLACK1}, uint32_t{ZOLT_PIXELS_WHITE1}}) {
    rendered ones;
    render(0x1001, zolt_picture_pixels(format, 40, 3, stride, bits.data()), &options, ones);
    ASSERT_EQ(ones.result, PRT_OK);
    ASSERT_EQ(ones.dots.stride, 5u);
    bytes expected = pattern;
    // A set bit means black in the output, so white-is-one pixels arrive inverted: A5 becomes 5A.
    // With 40 dots to a row there are no spare bits at the end that the inversion could touch.
    if (format == ZOLT_PIXELS_WHITE1)
      for (uint8_t &b : expected) b = uint8_t(~b);
    EXPECT_EQ(ones.rows(), expected);
  }
}

TEST(Picture, WidthAspectAndAlignmentPadding) {
  std::vector<uint8_t> black(200 * 50, 0);
  // A stride of 0 means rows packed without gaps, here 200 bytes each. The picture is black
  // throughout, so every unset dot in a row is padding.
  const zolt_picture_source source = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 200, 50, 0, black.data());
  struct size_case {
    uint32_t model;
    int32_t width, height;
    uint32_t align;
    int32_t dots_width, dots_height, first_dot, last_dot;
  };
  // The paper is 576 dots on 0x1001 and 384 on 0x1011. With height 0 the aspect is kept: 50 * 576
  // / 200 = 144 and 50 * 384 / 200 = 96; a given height of 80 overrides it. Centred, the left
  // padding is (576 - 200) / 2 = 188, so the picture covers dots 188 to 387; on the right it
  // starts at 376. Left alignment adds nothing, and the image stays 200 wide.
  const size_case cases[] = {
      {0x1001, ZOLT_PICTURE_PAPER_WIDTH, 0, ZOLT_PICTURE_ALIGN_CENTER, 576, 144, 0, 575},
      {0x1011, ZOLT_PICTURE_PAPER_WIDTH, 0, ZOLT_PICTURE_ALIGN_CENTER, 384, 96, 0, 383},
      {0x1001, ZOLT_PICTURE_OWN_SIZE, 0, ZOLT_PICTURE_ALIGN_CENTER, 576, 50, 188, 387},
      {0x1001, ZOLT_PICTURE_OWN_SIZE, 0, ZOLT_PICTURE_ALIGN_RIGHT, 576, 50, 376, 575},
      {0x1001, ZOLT_PICTURE_OWN_SIZE, 0, ZOLT_PICTURE_ALIGN_LEFT, 200, 50, 0, 199},
      {0x1001, 100, 0, ZOLT_PICTURE_ALIGN_LEFT, 100, 25, 0, 99},
      {0x1001, 100, 80, ZOLT_PICTURE_ALIGN_LEFT, 100, 80, 0, 99},
  };
  for (const size_case &c : cases) {
    zolt_picture_options options;
    zolt_picture_options_init(&options);
    options.width = c.width;
    options.height = c.height;
    options.align = c.align;
    rendered out;
    render(c.model, source, &options, out);
    ASSERT_EQ(out.result, PRT_OK);
    EXPECT_EQ(out.dots.width, c.dots_width);
    EXPECT_EQ(out.dots.height, c.dots_height);
    EXPECT_EQ(out.dots.stride, uint32_t(c.dots_width + 7) / 8);
    for (int32_t x = 0; x < out.dots.width; ++x) {
      EXPECT_EQ(out.dot(x, 0), x >= c.first_dot && x <= c.last_dot) << c.width << " align " << c.align << " x " << x;
    }
  }
  // Wider than the paper at its own size, or asked wider than the paper.
  zolt_picture_options own;
  zolt_picture_options_init(&own);
  own.width = ZOLT_PICTURE_OWN_SIZE;
  std::vector<uint8_t> wide(600 * 2, 0);
  rendered too_wide;
  render(0x1001, zolt_picture_pixels(ZOLT_PIXELS_GREY8, 600, 2, 0, wide.data()), &own, too_wide);
  EXPECT_EQ(too_wide.result, PRT_ERR_IMAGE_SIZE);
  // One dot more than the paper. The source is only 200 wide, so here it is the requested width
  // that is refused, not the picture's own.
  own.width = 577;
  rendered asked;
  render(0x1001, source, &own, asked);
  EXPECT_EQ(asked.result, PRT_ERR_IMAGE_SIZE);
}

TEST(Picture, OptionsAndSourcesAreChecked) {
  auto helper = zolt::test::growable_helper(0x1001);
  std::vector<uint8_t> grey(16, 0);
  const zolt_picture_source pixels = zolt_picture_pixels(ZOLT_PIXELS_GREY8, 4, 4, 0, grey.data());
  EXPECT_EQ(zolt_helper_add_picture(helper.get(), &pixels, nullptr), PRT_OK) << "NULL options are the defaults";
  // The length after one accepted picture. Everything below is refused and must leave it
  // unchanged, which the last line checks for all of them together.
  const uint32_t length = helper->data_length;
  using change = void (*)(zolt_picture_options &);
  // Each entry spoils one field of otherwise default options, so the refusal can come from that
  // field alone. Threshold is tried on both sides of its range, 0 and 256, and a band of 2304 rows
  // is one above the 2303 that fit. The last entry makes gamma a NaN, for which every ordered
  // comparison is false, so a test for "too small or too large" alone would let it through.
  const change refused[] = {
      [](zolt_picture_options &o) { o.size = 8; },          [](zolt_picture_options &o) { o.width = -2; },
      [](zolt_picture_options &o) { o.dither = 4; },        [](zolt_picture_options &o) { o.threshold = 0; },
      [](zolt_picture_options &o) { o.threshold = 256; },   [](zolt_picture_options &o) { o.contrast = -0.5f; },
      [](zolt_picture_options &o) { o.gamma = 0.0f; },      [](zolt_picture_options &o) { o.brightness = 2.0f; },
      [](zolt_picture_options &o) { o.align = 3; },         [](zolt_picture_options &o) { o.output = 6; },
      [](zolt_picture_options &o) { o.raster_mode = 4; },   [](zolt_picture_options &o) { o.band_height = 2304; },
      [](zolt_picture_options &o) { o.gamma = 0.0f / 0.0f; },
  };
  for (const change &c : refused) {
    const zolt_picture_options options = options_with(c);
    EXPECT_EQ(zolt_helper_add_picture(helper.get(), &pixels, &options), PRT_ERR_PARAM);
  }
  // In order: an unknown pixel format, no width, a stride of 3 for rows of 4 bytes, no pixels, and
  // a source whose first field is 99.
  const zolt_picture_source bad_sources[] = {
      zolt_picture_pixels(99, 4, 4, 0, grey.data()), zolt_picture_pixels(ZOLT_PIXELS_GREY8, 0, 4, 0, grey.data()),
      zolt_picture_pixels(ZOLT_PIXELS_GREY8, 4, 4, 3, grey.data()), zolt_picture_pixels(ZOLT_PIXELS_GREY8, 4, 4, 0, nullptr),
      zolt_picture_source{99, grey.data(), 16, 0, 0, 0, 0},
  };
  for (const zolt_picture_source &source : bad_sources) EXPECT_EQ(zolt_helper_add_picture(helper.get(), &source, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_picture(helper.get(), nullptr, nullptr), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_picture(nullptr, &pixels, nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(helper->data_length, length);
}

TEST(Picture, RasterBandsAcrossThe2303RowSeamCarryTheRenderedRows) {
  zolt::test::image_files files;
  // 600 x 3000 of a diagonal gradient: scaled to 576 dots it is 2880 rows, two bands.
  const bytes png = zolt::test::png_rgb(600, 3000, [](int32_t x, int32_t y) {
    const uint32_t v = uint32_t((x + y / 5) % 256);
    return v << 16 | (255 - v) << 8 | (v / 2);
  });
  const std::string path = files.dir().write("gradient.png", png);
  // The path stays in a named string because the pointer from c_str() must hold for every later
  // use of this source.
  const zolt_picture_source file = zolt_picture_file(path.c_str());
  rendered expected;
  render(0x1001, file, nullptr, expected);
  ASSERT_EQ(expected.result, PRT_OK);
  ASSERT_EQ(expected.dots.height, 2880);
  for (uint32_t model : {0x1001u, 0x1721u}) {
    auto helper = zolt::test::growable_helper(model);
    ASSERT_EQ(zolt_helper_add_picture(helper.get(), &file, nullptr), PRT_OK);
    const raster_bands bands = read_bands(zolt::test::data_of(helper.get()));
    // The heights must add up to the 2880 rendered rows: 2303 + 577 on 0x1001 and 900 * 3 + 180 on
    // 0x1721. The dots rendered for 0x1001 serve both models, since both rows are 576 dots, or 72
    // bytes.
    const std::vector<uint32_t> heights = model == 0x1721u ? std::vector<uint32_t>{900, 900, 900, 180}
                                                           : std::vector<uint32_t>{2303, 577};
    EXPECT_EQ(bands.heights, heights);
    EXPECT_EQ(bands.width_bytes, 72u);
    EXPECT_EQ(bands.rows, expected.rows());
  }
  // The same bytes in memory; and a chosen band height.
  auto helper = zolt::test::growable_helper(0x1001);
  const zolt_picture_source memory = zolt_picture_encoded(png.data(), png.size());
  const zolt_picture_options small = options_with([](zolt_picture_options &o) { o.band_height = 1000; });
  ASSERT_EQ(zolt_helper_add_picture(helper.get(), &memory, &small), PRT_OK);
  const raster_bands bands = read_bands(zolt::test::data_of(helper.get()));
  EXPECT_EQ(bands.heights, (std::vector<uint32_t>{1000, 1000, 880}));
  // The band height moves the cuts, 1000 + 1000 + 880 = 2880, but must not change a dot, so the
  // rows are still those of the default render.
  EXPECT_EQ(bands.rows, expected.rows());
}

}  // namespace
