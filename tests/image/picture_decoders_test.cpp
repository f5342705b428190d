// Every format and form the picture path reads, made by the tests (libpng and libjpeg write PNG and
// JPEG, the test BMP writer every BMP), decoded to the dots of the pattern they hold; and damaged
// and hostile files of each, refused with the image result codes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "image_files.h"
#include "support/allocation_faults.h"
#include "support/bmp_writer.h"
#include "support/bytes.h"
#include "support/picture_writer.h"
#include "zolt/zolt_image.h"

namespace {

using zolt::test::bmp_layout;
using zolt::test::bytes;

constexpr int32_t width = 37;
constexpr int32_t height = 23;

bool dark(int32_t x, int32_t y) { return (x * 7 + y * 3) % 5 < 2; }

// Threshold at one pixel a dot, left-aligned: the dots are the pattern itself.
zolt_picture_options exact() {
  zolt_picture_options options;
  zolt_picture_options_init(&options);
  options.dither = ZOLT_DITHER_THRESHOLD;
  options.width = ZOLT_PICTURE_OWN_SIZE;
  options.align = ZOLT_PICTURE_ALIGN_LEFT;
  return options;
}

int32_t decode(const bytes &file, zolt_dot_image &dots, const zolt_picture_options *options = nullptr) {
  auto helper = zolt::test::growable_helper(0x1191);  // 1680 dots: room for any fixture
  const zolt_picture_options plain = exact();
  const zolt_picture_source source = zolt_picture_encoded(file.data(), file.size());
  return zolt_picture_render(helper.get(), &source, options != nullptr ? options : &plain, &dots);
}

// The dots of a fixture against a pattern; the trace names the first wrong dot.
::testing::AssertionResult shows(const bytes &file, const std::function<bool(int32_t, int32_t)> &pattern,
                                 int32_t w = width, int32_t h = height) {
  zolt_dot_image dots{};
  const int32_t result = decode(file, dots);
  if (result != PRT_OK) return ::testing::AssertionFailure() << "result " << result;
  std::string wrong;
  if (dots.width != w || dots.height != h) {
    wrong = "size " + std::to_string(dots.width) + " x " + std::to_string(dots.height);
  }
  for (int32_t y = 0; y < h && wrong.empty(); ++y) {
    for (int32_t x = 0; x < w && wrong.empty(); ++x) {
      const bool set = (dots.rows[size_t(y) * dots.stride + x / 8] >> (7 - x % 8) & 1) != 0;
      if (set != pattern(x, y)) wrong = "dot " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  zolt_dot_image_release(&dots);
  if (!wrong.empty()) return ::testing::AssertionFailure() << wrong;
  return ::testing::AssertionSuccess();
}

TEST(PictureDecoders, EveryPngColourTypeAndDepth) {
  struct png_case {
    int colour_type;
    std::vector<int> depths;
  };
  const png_case cases[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const png_case &c : cases) {
    for (int depth : c.depths) {
      for (bool interlaced : {false, true}) {
        zolt::test::png_layout layout;
        layout.width = width;
        layout.height = height;
        layout.colour_type = c.colour_type;
        layout.depth = depth;
        layout.interlaced = interlaced;
        // Palette files: entry 0 white, 1 black, and a few more that are never used.
        layout.palette = {255, 255, 255, 0, 0, 0, 200, 10, 10, 10, 200, 10};
        if (depth == 1) layout.palette.resize(6);
        const uint32_t top = (1u << depth) - 1;
        const bytes file = zolt::test::png_file(layout, [&](int32_t x, int32_t y, int channel) -> uint32_t {
          if (c.colour_type == 3) return dark(x, y) ? 1 : 0;
          const bool alpha = (c.colour_type == 4 && channel == 1) || (c.colour_type == 6 && channel == 3);
          return alpha ? top : dark(x, y) ? 0 : top;
        });
        EXPECT_TRUE(shows(file, dark)) << "colour type " << c.colour_type << ", depth " << depth
                                       << (interlaced ? ", interlaced" : "");
      }
    }
  }
}

TEST(PictureDecoders, SixteenBitSamplesKeepTheirPrecision) {
  // Both shades are 128 in their high byte, one just below 128 / 255 and one just above: the
  // threshold at 128 tells them apart only when no sample was cut to 8 bits before decoding.
  constexpr uint32_t below = 128 * 257 - 100, above = 128 * 257 + 100;
  for (int colour_type : {0, 2, 4, 6}) {
    for (bool interlaced : {false, true}) {
      zolt::test::png_layout layout;
      layout.width = width;
      layout.height = height;
      layout.colour_type = colour_type;
      layout.depth = 16;
      layout.interlaced = interlaced;
      const bool has_alpha = colour_type == 4 || colour_type == 6;
      const int alpha_channel = colour_type == 4 ? 1 : 3;
      const bytes file = zolt::test::png_file(layout, [&](int32_t x, int32_t y, int channel) -> uint32_t {
        if (has_alpha && channel == alpha_channel) return 0xFFFF;
        return dark(x, y) ? below : above;
      });
      EXPECT_TRUE(shows(file, dark)) << "colour type " << colour_type << (interlaced ? ", interlaced" : "");
    }
  }
}

TEST(PictureDecoders, TransparencyIsPaper) {
  // RGBA: black everywhere, opaque only where the pattern is dark.
  zolt::test::png_layout rgba;
  rgba.width = width;
  rgba.height = height;
  rgba.colour_type = 6;
  EXPECT_TRUE(shows(zolt::test::png_file(rgba, [](int32_t x, int32_t y, int c) -> uint32_t {
                      return c == 3 ? (dark(x, y) ? 255 : 0) : 0;
                    }),
                    dark));
  // Half transparent black over white is mid-grey in linear light: Floyd-Steinberg gives half the dots.
  const bytes half = zolt::test::png_file(rgba, [](int32_t, int32_t, int c) -> uint32_t { return c == 3 ? 128 : 0; });
  zolt_dot_image dots{};
  zolt_picture_options diffused = exact();
  diffused.dither = ZOLT_DITHER_FLOYD_STEINBERG;
  ASSERT_EQ(decode(half, dots, &diffused), PRT_OK);
  int set = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) set += dots.rows[size_t(y) * dots.stride + x / 8] >> (7 - x % 8) & 1;
  zolt_dot_image_release(&dots);
  EXPECT_NEAR(double(set) / (width * height), 128.0 / 255, 0.03);
  // A palette entry made transparent by tRNS, and a grey value named by tRNS.
  zolt::test::png_layout palette;
  palette.width = width;
  palette.height = height;
  palette.colour_type = 3;
  palette.palette = {0, 0, 0, 0, 0, 0};
  palette.transparency = {0, 255};  // entry 0 transparent black, entry 1 opaque black
  EXPECT_TRUE(shows(zolt::test::png_file(palette, [](int32_t x, int32_t y, int) -> uint32_t { return dark(x, y) ? 1 : 0; }),
                    dark));
  zolt::test::png_layout grey;
  grey.width = width;
  grey.height = height;
  grey.colour_type = 0;
  grey.transparency = {7};
  EXPECT_TRUE(shows(zolt::test::png_file(grey, [](int32_t x, int32_t y, int) -> uint32_t { return dark(x, y) ? 0 : 7; }),
                    dark));
}

TEST(PictureDecoders, JpegGreyColourAndProgressive) {
  // Blocks of 8 x 8 on the JPEG grid, so that a high quality leaves every pixel on its side.
  const auto blocks = [](int32_t x, int32_t y) { return ((x / 8) * 3 + (y / 8)) % 4 < 2; };
  const auto colour = [&](int32_t x, int32_t y) -> uint32_t { return blocks(x, y) ? 0x102030 : 0xF0E0FF; };
  for (bool grey : {true, false}) {
    for (bool progressive : {false, true}) {
      EXPECT_TRUE(shows(zolt::test::jpeg_file(64, 48, grey, 95, colour, progressive), blocks, 64, 48))
          << (grey ? "grey" : "colour") << (progressive ? ", progressive" : "");
    }
  }
}

TEST(PictureDecoders, AdobeCmykAndYcckJpeg) {
  // Inverted inks as Adobe stores them: dark blocks are black ink alone or the three colour inks
  // alone, so that both the colour values and the black channel count; the rest is bare paper.
  const auto blocks = [](int32_t x, int32_t y) { return ((x / 8) * 3 + (y / 8)) % 4 < 2; };
  const auto inks = [&](int32_t x, int32_t y) -> uint32_t {
    if (!blocks(x, y)) return 0xFFFFFFFF;
    return (x / 8 + y / 8) % 2 == 0 ? 0xFFFFFF00 : 0x000000FF;
  };
  for (bool ycck : {false, true}) {
    EXPECT_TRUE(shows(zolt::test::jpeg_cmyk_file(64, 48, ycck, 95, inks), blocks, 64, 48)) << (ycck ? "YCCK" : "CMYK");
  }
}

TEST(PictureDecoders, EveryBmpDepthAndOrientation) {
  const std::vector<zolt::test::bgr> palette = {zolt::test::white, zolt::test::black, {10, 200, 10}};
  const auto index = [](int32_t x, int32_t y) { return uint8_t(dark(x, y) ? 1 : 0); };
  for (int32_t sign : {1, -1}) {
    SCOPED_TRACE(sign > 0 ? "bottom-up" : "top-down");
    for (uint16_t bits : {uint16_t{1}, uint16_t{4}, uint16_t{8}}) {
      EXPECT_TRUE(shows(zolt::test::bmp_indexed(width, sign * height, bits, palette, index), dark)) << bits;
    }
    // Direct colour: 5-5-5, 5-6-5 in bit fields, 8-8-8-unused, ten bits a channel in bit fields.
    struct direct_case {
      uint16_t bits;
      std::vector<uint32_t> masks;
      uint32_t dark_value, light_value;
    };
    const direct_case direct[] = {{16, {}, 0, 0x7FFF},
                                  {16, {0xF800, 0x07E0, 0x001F}, 0x0020, 0xFFFF},
                                  {32, {}, 0xFF000000, 0x00FFFFFF},
                                  {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x00100401, 0x3FFFFFFF}};
    for (const direct_case &c : direct) {
      EXPECT_TRUE(shows(zolt::test::bmp_direct(width, sign * height, c.bits, c.masks,
                                              [&](int32_t x, int32_t y) { return dark(x, y) ? c.dark_value : c.light_value; }),
                        dark))
          << c.bits << " bits, " << c.masks.size() << " masks";
    }
    bytes alpha = zolt::test::bmp_direct(width, sign * height, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                        [](int32_t x, int32_t y) { return dark(x, y) ? 0xFF000000u : 0x00000000u; });
    alpha[30] = 6;  // alpha bit fields: transparent black is paper
    EXPECT_TRUE(shows(alpha, dark));
    EXPECT_TRUE(shows(zolt::test::bmp_24(width, height,
                                        [](int32_t x, int32_t y) { return dark(x, y) ? zolt::test::black : zolt::test::white; }),
                      dark));
  }
}

bytes run_length(uint16_t bits, const bytes &stream, int32_t w = width, int32_t h = height) {
  bmp_layout layout;
  layout.width = w;
  layout.height = h;
  layout.bit_count = bits;
  layout.compression = bits == 8 ? zolt::test::bmp_rle8 : zolt::test::bmp_rle4;
  layout.palette = {zolt::test::white, zolt::test::black};
  return zolt::test::bmp_with_pixels(layout, stream);
}

TEST(PictureDecoders, RunLengthBmpWithDeltasAndLineEnds) {
  const auto index = [](int32_t x, int32_t y) { return uint8_t(dark(x, y) ? 1 : 0); };
  for (uint16_t bits : {uint16_t{8}, uint16_t{4}}) {
    EXPECT_TRUE(shows(run_length(bits, zolt::test::rle_encode(width, height, bits, index)), dark)) << bits;
  }
  // 6 x 3, stored bottom-up: a run of 2, a delta of (3, 1) that skips to the middle row, an early
  // end of line, and an absolute piece of 3 in the top row; skipped pixels are index 0 (paper).
  const auto expected = [](int32_t x, int32_t y) {
    return (y == 2 && x < 2) || (y == 1 && x == 3) || (y == 0 && x >= 1 && x <= 3 && x != 2);
  };
  EXPECT_TRUE(shows(run_length(8, zolt::test::hex("02 01  00 02 01 01  01 01  00 00  01 00  00 03 01 00 01 00  00 01"), 6, 3),
                    expected, 6, 3));
  EXPECT_TRUE(shows(run_length(4, zolt::test::hex("02 11  00 02 01 01  01 10  00 00  01 00  00 03 10 10  00 01"), 6, 3),
                    expected, 6, 3));
}

TEST(PictureDecoders, PngAndJpegInsideABmp) {
  const bytes png = zolt::test::png_rgb(width, height, [](int32_t x, int32_t y) { return dark(x, y) ? 0u : 0xFFFFFFu; });
  const auto blocks = [](int32_t x, int32_t y) { return ((x / 8) + (y / 8)) % 2 == 0; };
  const bytes jpeg = zolt::test::jpeg_file(32, 16, false, 95, [&](int32_t x, int32_t y) { return blocks(x, y) ? 0u : 0xFFFFFFu; });
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  layout.bit_count = 0;
  layout.compression = zolt::test::bmp_png;
  EXPECT_TRUE(shows(zolt::test::bmp_with_pixels(layout, png), dark));
  layout.compression = zolt::test::bmp_jpeg;
  EXPECT_TRUE(shows(zolt::test::bmp_with_pixels(layout, jpeg), blocks, 32, 16));
  // The kind must be the one the header names, and a BMP inside a BMP is not taken.
  zolt_dot_image dots{};
  EXPECT_EQ(decode(zolt::test::bmp_with_pixels(layout, png), dots), PRT_ERR_IMAGE_READ);
  layout.compression = zolt::test::bmp_png;
  EXPECT_EQ(decode(zolt::test::bmp_with_pixels(layout, zolt::test::bmp_picture({"#."})), dots), PRT_ERR_IMAGE_READ);
}

// Runs `attempt` in a child whose address space may grow by `room` bytes at most; its result code.
int32_t with_limited_memory(size_t room, const std::function<int32_t()> &attempt) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    FILE *maps = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (maps == nullptr || std::fscanf(maps, "%lu", &pages) != 1) _exit(250);
    std::fclose(maps);
    limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
    setrlimit(RLIMIT_AS, &limit);
    _exit(uint8_t(-attempt()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? -WEXITSTATUS(status) : -1000;
}

bool memory_is_watched() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  const char *preload = std::getenv("LD_PRELOAD");
  return preload == nullptr || std::string(preload).find("vgpreload") == std::string::npos;
#endif
}

struct hostile_case {
  std::string name;
  bytes file;
  int32_t result;
};

std::vector<hostile_case> hostile_files() {
  const bytes png = zolt::test::png_rgb(64, 64, [](int32_t x, int32_t y) { return uint32_t(x * y * 997); });
  bytes huge_png = png;  // IHDR width and height at 16 and 20
  for (int i : {16, 17, 18, 19, 20, 21, 22, 23}) huge_png[size_t(i)] = i % 4 == 1 ? 0xF0 : 0;
  bytes ihdr_crc_fixed = huge_png;
  {
    // Recompute the IHDR CRC so that only the size is hostile.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {
      crc ^= ihdr_crc_fixed[i];
      for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFF;
    for (int k = 0; k < 4; ++k) ihdr_crc_fixed[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  }
  const bytes jpeg = zolt::test::jpeg_file(64, 64, false, 80, [](int32_t x, int32_t y) { return uint32_t(x * 5 + y * 7); });
  bytes huge_jpeg = jpeg;
  for (size_t i = 2; i + 9 < huge_jpeg.size(); ++i) {
    if (huge_jpeg[i] == 0xFF && huge_jpeg[i + 1] == 0xC0) {  // SOF0: height at +5, width at +7
      huge_jpeg[i + 5] = huge_jpeg[i + 7] = 0xEA;  // 60000, under libjpeg's own 65500
      huge_jpeg[i + 6] = huge_jpeg[i + 8] = 0x60;
      break;
    }
  }
  const bytes bmp = zolt::test::bmp_24(64, 64, [](int32_t x, int32_t) { return x % 2 ? zolt::test::black : zolt::test::white; });
  bmp_layout vast;
  vast.width = 60000;
  vast.height = 60000;
  bmp_layout long_one = vast;
  long_one.width = 1000;
  const auto cut = [](bytes b, size_t keep) {
    b.resize(keep);
    return b;
  };
  const auto index = [](int32_t x, int32_t y) { return uint8_t((x + y) % 2); };
  return {
      {"png cut short", cut(png, png.size() / 2), PRT_ERR_IMAGE_READ},
      {"png cut in its signature", cut(png, 5), PRT_ERR_IMAGE_READ},
      {"png with a bad IDAT CRC", zolt::test::with_bad_crc(png, "IDAT"), PRT_ERR_IMAGE_READ},
      {"png with a bad IHDR CRC", huge_png, PRT_ERR_IMAGE_READ},
      {"png of 61440 x 61440", ihdr_crc_fixed, PRT_ERR_IMAGE_SIZE},
      {"jpeg cut short", cut(jpeg, jpeg.size() / 2), PRT_ERR_IMAGE_READ},
      {"jpeg of 60000 x 60000", huge_jpeg, PRT_ERR_IMAGE_SIZE},
      {"bmp cut in its pixels", cut(bmp, bmp.size() - 100), PRT_ERR_IMAGE_READ},
      {"bmp cut in its header", cut(bmp, 30), PRT_ERR_IMAGE_READ},
      {"bmp of 60000 x 60000", zolt::test::bmp_headers(vast), PRT_ERR_IMAGE_SIZE},
      {"bmp of 1000 x 60000", zolt::test::bmp_headers(long_one, 4096), PRT_ERR_IMAGE_SIZE},
      {"rle8 run past its row", run_length(8, zolt::test::hex("07 01 00 00 00 01"), 6, 2), PRT_ERR_IMAGE_READ},
      {"rle4 absolute piece past its row", run_length(4, zolt::test::hex("00 07 11 11 11 10 00 01"), 6, 2), PRT_ERR_IMAGE_READ},
      {"rle8 past the image", run_length(8, zolt::test::hex("02 01 00 00 02 01 00 00 02 01 00 01"), 2, 2), PRT_ERR_IMAGE_READ},
      {"rle8 delta beyond the image", run_length(8, zolt::test::hex("00 02 01 05 00 01"), 6, 2), PRT_ERR_IMAGE_READ},
      {"rle8 stream cut short", cut(run_length(8, zolt::test::rle_encode(6, 4, 8, index), 6, 4), 70), PRT_ERR_IMAGE_READ},
      {"rle4 with no end code", run_length(4, zolt::test::hex("06 10 00 00 06 01"), 6, 2), PRT_ERR_IMAGE_READ},
      {"empty file", {}, PRT_ERR_IMAGE_READ},
      {"not a picture", zolt::test::hex("47 49 46 38 39 61 01 00 01 00"), PRT_ERR_IMAGE_LOAD},
  };
}

TEST(PictureDecoders, DamagedAndHostileFilesAreRefused) {
  const bool watched = memory_is_watched();
  for (const hostile_case &c : hostile_files()) {
    const int64_t live = zolt_mem_live_blocks();
    zolt_dot_image dots{};
    EXPECT_EQ(decode(c.file, dots), c.result) << c.name;
    EXPECT_EQ(dots.rows, nullptr) << c.name;
    EXPECT_EQ(zolt_mem_live_blocks(), live) << c.name;
    // Nothing near the size a hostile header claims is asked for: the same call with at most 64 MiB
    // more address space ends the same way.
    if (watched) {
      EXPECT_EQ(with_limited_memory(size_t{64} << 20, [&] {
                  zolt_dot_image limited{};
                  return decode(c.file, limited);
                }),
                c.result)
          << c.name;
    }
  }
  // Under the sanitizers and valgrind the address space cannot be limited: there the results alone
  // are checked.
  if (!watched) RecordProperty("memory_limit", "not checked under sanitizers or valgrind");
}

TEST(PictureDecoders, FilesByPathAndTheirOpenFailures) {
  zolt::test::image_files files;
  const bytes png = zolt::test::png_rgb(width, height, [](int32_t x, int32_t y) { return dark(x, y) ? 0u : 0xFFFFFFu; });
  const std::string path = files.dir().write("pattern.png", png);
  auto helper = zolt::test::growable_helper(0x1191);
  const zolt_picture_options options = exact();
  // A picture is told by its bytes: the same file under a misleading name reads the same.
  const std::string misnamed = files.dir().write("pattern.bmp", png);
  for (const std::string &name : {path, misnamed}) {
    const zolt_picture_source utf8 = zolt_picture_file(name.c_str());
    const std::u16string wide = zolt::test::wide(name);
    const zolt_picture_source utf16 = zolt_picture_file_wide(wide.c_str());
    for (const zolt_picture_source *source : {&utf8, &utf16}) {
      zolt_dot_image dots{};
      ASSERT_EQ(zolt_picture_render(helper.get(), source, &options, &dots), PRT_OK) << name;
      EXPECT_EQ(dots.width, width);
      zolt_dot_image_release(&dots);
    }
  }
  const std::string missing = (files.dir().path() / "none.png").string();
  const zolt_picture_source none = zolt_picture_file(missing.c_str());
  const std::string folder = files.dir().path().string();
  const zolt_picture_source directory = zolt_picture_file(folder.c_str());
  const zolt_picture_source empty = zolt_picture_file("");
  for (const zolt_picture_source *source : {&none, &directory, &empty}) {
    EXPECT_EQ(zolt_helper_add_picture(helper.get(), source, nullptr), PRT_ERR_IMAGE_OPEN);
  }
  EXPECT_EQ(helper->data_length, 0u);
}

}  // namespace
