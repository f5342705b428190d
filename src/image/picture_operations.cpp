// The helper-level picture operations: sources, options, dots, and the picture forms of the print
// and define operations.
#include <cstring>

#include "helper/staged_room.h"
#include "image/define_graphics.h"
#include "image/picture_output.h"
#include "image/picture_pipeline.h"

namespace zolt {
namespace {

// The options read and the picture rendered for the helper's model: what every picture operation
// does first.
int32_t plan_and_render(const zolt_helper *helper, const zolt_picture_source *source,
                        const zolt_picture_options *options, picture_plan &plan, owned_dots &dots) noexcept {
  // The helper is tested before the source, so a call with both null reports the handle error.
  // Options are read before rendering, so refused options end the call before render_picture is
  // reached.
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (source == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(read_picture_options(options, plan));
  return render_picture(helper, *source, plan, dots);
}

// The form and band height of the plan on the helper's model.
int32_t plan_output(const zolt_helper *helper, const picture_plan &plan, uint32_t stride, uint32_t &form,
                    uint32_t &band) noexcept {
  // The form is settled first because the band limit depends on it, and the form in turn depends
  // on the row length in bytes.
  form = output_form_of(helper, plan.output, stride);
  const uint32_t limit = band_limit(helper, form);
  // A band height over the limit is refused, not lowered to fit. A height of 0 asks for the
  // tallest band the form allows.
  if (plan.band_height > limit) return ZOLT_FAIL(PRT_ERR_PARAM);
  band = plan.band_height == 0 ? limit : plan.band_height;
  return PRT_OK;
}

int32_t append(zolt_helper *helper, const zolt_dot_image &dots, const picture_plan &plan) noexcept {
  uint32_t form = 0, band = 0;
  ZOLT_TRY(plan_output(helper, plan, dots.stride, form, band));
  return append_dots(helper, dots, form, band, plan.raster_mode);
}

// Caller's dots, checked, and padded to the alignment when narrower than the paper (or with rows
// longer than their dots): a copy in the library's own layout.
int32_t aligned_copy(const zolt_helper *helper, const zolt_dot_image &image, const picture_plan &plan,
                     owned_dots &out, const zolt_dot_image *&use) noexcept {
  // A negative width is counted as 0 here, since converting it to unsigned would give a huge row
  // length; the next test then refuses it.
  const uint64_t row_bytes = (uint64_t(image.width > 0 ? image.width : 0) + 7) / 8;
  if (image.rows == nullptr || image.width < 1 || image.height < 1 || image.stride < row_bytes) return ZOLT_FAIL(PRT_ERR_PARAM);
  const int32_t paper = paper_width(helper);
  if (image.width > paper || image.height > ZOLT_PICTURE_MAX_SIDE) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  // The placement gives the full row width, total, and the number of blank dots before the
  // picture, pad.
  const placement place = place_on_paper(plan.align, paper, image.width);
  use = &image;
  // Rows that already have the right width and no spare bytes are used where they are. In that
  // case use points at the caller's image and out stays empty, so the caller's rows must last as
  // long as use does.
  if (place.total == image.width && image.stride == row_bytes) return PRT_OK;
  ZOLT_TRY(out.make(place.total, image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t *from = image.rows + uint64_t(y) * image.stride;
    uint8_t *to = out.rows.get() + uint64_t(y) * out.image.stride;
    for (int32_t x = 0; x < image.width; ++x) {
      // Dots are moved one at a time because pad need not be a multiple of 8. With pad = 5, dot 10
      // is read from byte 1, bit 5, and goes to position 15, the lowest bit of byte 1. Only set
      // dots are written, so the loop relies on the new rows starting out clear, and bits beyond
      // the width in the source are not copied.
      if ((from[x >> 3] >> (7 - (x & 7)) & 1) != 0) {
        const uint32_t at = uint32_t(place.pad + x);
        to[at >> 3] |= static_cast<uint8_t>(0x80u >> (at & 7));
      }
    }
  }
  use = &out.image;
  return PRT_OK;
}

// Renders the picture, checks it against the limits of the member's layout and writes the
// definition into staged room. The two last arguments go to the generator untouched: key codes for
// NV and downloaded graphics, 1 and 1 for the buffered one.
int32_t define_picture(zolt_helper *helper, const zolt_picture_source *source, const zolt_picture_options *options,
                       const graphics_member &member, uint32_t first, uint32_t second) noexcept {
  picture_plan plan;
  owned_dots dots;
  ZOLT_TRY(plan_and_render(helper, source, options, plan, dots));
  const graphics_limits limits = limits_of(member.layout);
  if (dots.image.width > limits.widest || dots.image.height > limits.tallest) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  // The product is taken in 64 bits, and only after the limits have been checked; the generator
  // receives it as 32 bits.
  const uint64_t size = uint64_t(dots.image.stride) * uint64_t(dots.image.height);
  staged_room room(helper);
  ZOLT_TRY(room.open(size + 18, size + wrapper_headroom));
  ZOLT_TRY(generate_define_graphics(room.sink(), member, first, second, dots.image.width, dots.image.height,
                                    dots.image.rows, static_cast<uint32_t>(size)));
  // Reached only when the generator has succeeded; an earlier failure returns without calling
  // keep.
  return room.keep();
}

}  // namespace
}  // namespace zolt

extern "C" {

// The source holds the caller's pointer, not a copy of the text, so the path must stay valid until
// the source has been used. The other source builders below do the same with their data.
zolt_picture_source zolt_picture_file(const char *utf8_path) noexcept {
  zolt_picture_source source{};
  source.kind = ZOLT_PICTURE_FILE;
  source.data = utf8_path;
  return source;
}

zolt_picture_source zolt_picture_file_wide(const zolt_wchar *path) noexcept {
  zolt_picture_source source{};
  source.kind = ZOLT_PICTURE_FILE_WIDE;
  source.data = path;
  return source;
}

zolt_picture_source zolt_picture_encoded(const void *bytes, size_t size) noexcept {
  zolt_picture_source source{};
  source.kind = ZOLT_PICTURE_ENCODED;
  source.data = bytes;
  source.size = size;
  return source;
}

// Nothing is checked here; the values are only recorded for the operation that later reads the
// source.
zolt_picture_source zolt_picture_pixels(uint32_t format, int32_t width, int32_t height, uint32_t stride,
                                        const void *pixels) noexcept {
  zolt_picture_source source{};
  source.kind = ZOLT_PICTURE_PIXELS;
  source.data = pixels;
  source.format = format;
  source.width = width;
  source.height = height;
  source.stride = stride;
  return source;
}

void zolt_picture_options_init(zolt_picture_options *options) noexcept {
  if (options == nullptr) return;
  *options = zolt_picture_options{};
  // The reset above clears the whole struct, so size and the defaults have to be set after it, and
  // a caller's own settings after this call.
  options->size = sizeof(zolt_picture_options);
  options->width = ZOLT_PICTURE_PAPER_WIDTH;
  options->dither = ZOLT_DITHER_FLOYD_STEINBERG;
  options->threshold = 128;
  options->contrast = 1.0f;
  options->gamma = 1.0f;
  options->align = ZOLT_PICTURE_ALIGN_CENTER;
  options->output = ZOLT_PICTURE_OUTPUT_AUTO;
}

int32_t zolt_picture_render(const zolt_helper *helper, const zolt_picture_source *source,
                            const zolt_picture_options *options, zolt_dot_image *out) noexcept {
  // A null out is reported here only when there is a helper; with both null, plan_and_render
  // reports the handle error first, as in the other operations.
  if (helper != nullptr && out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  zolt::picture_plan plan;
  zolt::owned_dots dots;
  ZOLT_TRY(zolt::plan_and_render(helper, source, options, plan, dots));
  *out = dots.image;
  // The rows now belong to out, so dots gives them up; otherwise they would be freed on return and
  // out would point at freed memory. The caller frees them with zolt_dot_image_release. On failure
  // out is left as it was.
  dots.rows.release();
  return PRT_OK;
}

void zolt_dot_image_release(zolt_dot_image *image) noexcept {
  if (image == nullptr) return;
  // The struct is cleared after the rows are freed, so releasing the same image again does not
  // free them twice.
  zolt_mem_release(image->rows);
  *image = zolt_dot_image{};
}

int32_t zolt_helper_add_picture(zolt_helper *helper, const zolt_picture_source *source,
                                const zolt_picture_options *options) noexcept {
  zolt::picture_plan plan;
  zolt::owned_dots dots;
  ZOLT_TRY(zolt::plan_and_render(helper, source, options, plan, dots));
  return zolt::append(helper, dots.image, plan);
}

int32_t zolt_helper_add_dot_image(zolt_helper *helper, const zolt_dot_image *image,
                                  const zolt_picture_options *options) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (image == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  zolt::picture_plan plan;
  ZOLT_TRY(zolt::read_picture_options(options, plan));
  // The copy has to outlive the append below, because use may point into it.
  zolt::owned_dots copy;
  const zolt_dot_image *use = nullptr;
  ZOLT_TRY(zolt::aligned_copy(helper, *image, plan, copy, use));
  return zolt::append(helper, *use, plan);
}

int32_t zolt_helper_define_NV_picture(zolt_helper *helper, const zolt_picture_source *source,
                                      const zolt_picture_options *options, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt::define_picture(helper, source, options, zolt::nv_graphics_raster, kc1, kc2);
}

int32_t zolt_helper_define_downloaded_picture(zolt_helper *helper, const zolt_picture_source *source,
                                              const zolt_picture_options *options, uint32_t kc1,
                                              uint32_t kc2) noexcept {
  return zolt::define_picture(helper, source, options, zolt::downloaded_graphics_raster, kc1, kc2);
}

int32_t zolt_helper_define_buffered_picture(zolt_helper *helper, const zolt_picture_source *source,
                                            const zolt_picture_options *options) noexcept {
  return zolt::define_picture(helper, source, options, zolt::buffer_graphics_raster, 1, 1);
}

}  // extern "C"
