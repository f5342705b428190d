// A job's commands: what the options put around the pages, exactly; and a page drawn by the
// virtual printer dot for dot as the page was, with nothing in the stream it does not understand.
#include "receipt_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/render_sink.h"
#include "support/bytes.h"
#include "vprinter/interpreter.h"

namespace {

using namespace zolt::app;
using zolt::test::hex;
using zolt::test::to_hex;

constexpr uint32_t k1001 = 0x1001;

std::string start_of(const receipt_options &options) {
  command_bytes out;
  std::string error;
  EXPECT_TRUE(append_job_start(k1001, options, out, error)) << error;
  return to_hex(out);
}

std::string end_of(const receipt_options &options) {
  command_bytes out;
  std::string error;
  EXPECT_TRUE(append_page_end(k1001, options, out, error)) << error;
  EXPECT_TRUE(append_job_end(k1001, options, out, error)) << error;
  return to_hex(out);
}

TEST(ReceiptCommands, JobStartResetsSetsDarknessAndOpensTheDrawerWhenAsked) {
  receipt_options plain;
  EXPECT_EQ(start_of(plain), "1B 40");
  receipt_options dark;
  dark.set_darkness = true;
  dark.darkness_level = -2;
  dark.drawer = drawer_moment::before_job;
  EXPECT_EQ(start_of(dark), "1B 40 1D 28 4B 02 00 31 FE 1B 70 00 3C 78");
}

TEST(ReceiptCommands, CutAndDrawerFollowTheOptions) {
  struct row {
    cut_moment cut;
    cut_kind kind;
    drawer_moment drawer;
    const char *bytes;
  };
  const row rows[] = {
      {cut_moment::job, cut_kind::partial, drawer_moment::never, "1D 56 42 00"},
      {cut_moment::job, cut_kind::full, drawer_moment::after_job, "1D 56 41 00 1B 70 00 3C 78"},
      {cut_moment::each_page, cut_kind::partial, drawer_moment::never, "1D 56 42 00"},
      {cut_moment::never, cut_kind::full, drawer_moment::before_job, ""},
  };
  for (const row &r : rows) {
    receipt_options o;
    o.cut = r.cut;
    o.cut_type = r.kind;
    o.drawer = r.drawer;
    EXPECT_EQ(end_of(o), r.bytes);
  }
}

// A page of grey rows with a pattern on every row, taller than one raster band.
page_image patterned_page(unsigned width, unsigned height) {
  page_image page;
  std::string error;
  EXPECT_TRUE(page.start({width, height, width, 203, raster_tone::grey_eight_bit}, width, 203, error)) << error;
  std::vector<uint8_t> row(width);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) row[x] = ((x * 7 + y * 3) % 11 < 4) ? 30 : 220;
    EXPECT_TRUE(page.add_row(y, row.data(), error)) << error;
  }
  return page;
}

// The job's stream interpreted and drawn by the virtual printer; no problem may be reported.
zolt::render::receipt_picture drawn_job(const page_image &page, const receipt_options &options) {
  command_bytes job;
  std::string error;
  EXPECT_TRUE(append_job_start(k1001, options, job, error)) << error;
  EXPECT_TRUE(append_page(k1001, page, options, job, error)) << error;
  EXPECT_TRUE(append_job_end(k1001, options, job, error)) << error;

  zolt::vprinter::printer_setup setup;
  EXPECT_TRUE(zolt::vprinter::setup_for_model("K1001-A", setup));
  zolt::render::render_sink pictures(setup);
  std::vector<zolt::render::receipt_picture> drawn;
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { drawn.push_back(done.receipt); });
  zolt::vprinter::interpreter printer(setup, pictures);
  printer.begin_stream("job");
  printer.feed(job);
  printer.end_stream();
  EXPECT_EQ(printer.problems(), 0u);
  EXPECT_EQ(drawn.size(), 1u);
  return drawn.empty() ? zolt::render::receipt_picture{} : drawn.front();
}

TEST(ReceiptCommands, ABiLevelPageIsDrawnDotForDot) {
  const page_image page = patterned_page(576, 700);
  receipt_options options;
  options.threshold = true;
  const auto drawn = drawn_job(page, options).picture;
  ASSERT_GE(drawn.height(), 700);
  size_t differing = 0;
  for (unsigned y = 0; y < 700; ++y) {
    for (unsigned x = 0; x < 576; ++x) {
      if (drawn.dot(static_cast<int>(x), static_cast<int>(y)) != (page.row(y)[x] < 128)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0u);
}

TEST(ReceiptCommands, AGreyPageKeepsTheDarknessOfEveryArea) {
  // Bands of grey from paper to black; each 8 x 8 block of dots is as dark as the light it stands
  // for (sRGB decoded), within 6 %.
  page_image page;
  std::string error;
  ASSERT_TRUE(page.start({576, 256, 576, 203, raster_tone::grey_eight_bit}, 576, 203, error));
  std::vector<uint8_t> row(576);
  for (unsigned y = 0; y < 256; ++y) {
    for (unsigned x = 0; x < 576; ++x) row[x] = static_cast<uint8_t>((x / 64) * 255 / 8);
    ASSERT_TRUE(page.add_row(y, row.data(), error));
  }
  const auto drawn = drawn_job(page, receipt_options{}).picture;
  ASSERT_GE(drawn.height(), 256);
  double worst = 0;
  for (int by = 8; by < 248; by += 8) {
    for (int bx = 0; bx < 576; bx += 8) {
      const double v = page.row(by)[bx] / 255.0;
      const double light = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      int dots = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) dots += drawn.dot(x, y);
      worst = std::max(worst, std::fabs(dots / 64.0 - (1.0 - light)));
    }
  }
  EXPECT_LE(worst, 0.06);
}

TEST(ReceiptCommands, AFailedPageLeavesTheJobAsItWas) {
  // A page wider than the model's paper is refused whole.
  const page_image page = patterned_page(1680, 3);
  command_bytes job = hex("1B 40");
  std::string error;
  EXPECT_FALSE(append_page(k1001, page, receipt_options{}, job, error));
  EXPECT_EQ(to_hex(job), "1B 40");
  EXPECT_NE(error.find("picture"), std::string::npos) << error;
}

TEST(ReceiptCommands, ModelsWithCompressedRasterGetIt) {
  // K1101 takes compressed raster (mode byte 0x20 after GS v 0).
  const page_image page = patterned_page(384, 40);
  command_bytes job;
  std::string error;
  ASSERT_TRUE(append_page(0x1101, page, receipt_options{}, job, error)) << error;
  ASSERT_GE(job.size(), 4u);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(job.begin(), job.begin() + 4)), "1D 76 30 20");
}

}  // namespace
