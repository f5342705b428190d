/*
 * Renders a picture, from raw pixels or an encoded file, into one-bit dots sized for the printer's
 * paper. with_picture opens the source and passes it as picture_rows to the callback in
 * render_picture, which plans the size and then pulls one row at a time through scaling and
 * dithering into owned_dots. The decoders live on the stack of the functions that call back, so
 * the rows are valid only during the callback. Plans are expected to come from
 * read_picture_options, as rendering itself checks only the resulting size.
 */
#include "image/picture_pipeline.h"

#include <cmath>
#include <cstring>

#include "helper/command.h"
#include "image/bmp_decoder.h"
#include "image/byte_source.h"
#include "image/jpeg_decoder.h"
#include "image/picture_format.h"
#include "image/picture_scale.h"
#include "image/pixel_rows.h"
#include "image/png_decoder.h"

namespace zolt {
namespace {

// A NaN fails both comparisons and so counts as out of range, which keeps it out of the tone
// settings.
bool in_range(float value, float low, float high) noexcept { return value >= low && value <= high; }

// Decodes the bytes by their format and hands the rows to `use`. A BMP that carries a PNG or JPEG
// goes on with that picture, which must be of the kind the BMP says (and no BMP again).
template <class Use>
int32_t with_decoded(byte_source &bytes, Use &&use, bool inside_bmp = false,
                     picture_format expected = picture_format::unknown) noexcept {
  uint8_t head[format_signature_bytes] = {};
  // Peeking leaves the bytes in place, so the decoder chosen below still reads the picture from
  // its first byte.
  const size_t got = bytes.peek(head, sizeof head);
  // Tested before the format, so that a failed read is not reported as an unknown kind of picture.
  if (bytes.failed()) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  const picture_format format = sniff_format(head, got);
  if (inside_bmp && format != expected) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  switch (format) {
    case picture_format::png: {
      png_decoder decoder;
      ZOLT_TRY(decoder.open(bytes));
      return use(decoder);
    }
    case picture_format::jpeg: {
      jpeg_decoder decoder;
      ZOLT_TRY(decoder.open(bytes));
      return use(decoder);
    }
    case picture_format::bmp: {
      bmp_decoder decoder;
      ZOLT_TRY(decoder.open(bytes));
      if (decoder.embedded() == picture_format::unknown) return use(decoder);
      // An embedded length of zero is treated as not given, and the size of the whole source
      // stands in as the limit.
      const uint64_t length = decoder.embedded_length() != 0 ? decoder.embedded_length() : bytes.size();
      // The source has to be narrowed before the recursive call, whose peek must see the signature
      // of the embedded picture and not that of the BMP.
      if (!bytes.narrow(decoder.embedded_start(), length)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
      return with_decoded(bytes, use, true, decoder.embedded());
    }
    // Bytes that begin no known signature give PRT_ERR_IMAGE_LOAD, which lets a caller tell a
    // foreign format from a damaged or empty file.
    default:
      // The start of a signature and nothing after it is a file cut short.
      return ZOLT_FAIL(got == 0 || signature_prefix(head, got) ? PRT_ERR_IMAGE_READ : PRT_ERR_IMAGE_LOAD);
  }
}

template <class Use>
int32_t with_picture(const zolt_picture_source &source, Use &&use) noexcept {
  // Raw pixels have no signature to look for, so they bypass the format detection and are
  // described by the source's own fields.
  if (source.kind == ZOLT_PICTURE_PIXELS) {
    pixel_rows rows;
    ZOLT_TRY(rows.open(source));
    return use(rows);
  }
  byte_source bytes;
  ZOLT_TRY(bytes.open(source));
  return with_decoded(bytes, use);
}

// Holds pad + width <= total, given that plan_geometry has already refused a width beyond the
// paper.
struct geometry {
  int32_t width;   // scaled picture
  int32_t height;
  int32_t pad;     // paper dots to its left
  int32_t total;   // dots a row, padding included
};

int32_t plan_geometry(const zolt_helper *helper, const picture_plan &plan, int32_t from_width, int32_t from_height,
                      geometry &out) noexcept {
  const int32_t paper = paper_width(helper);
  const int64_t width = plan.width == ZOLT_PICTURE_PAPER_WIDTH ? paper
                        : plan.width == ZOLT_PICTURE_OWN_SIZE  ? from_width
                                                               : plan.width;
  // A picture too wide is refused, not shrunk: at its own size, 600 dots fail on 576-dot paper.
  if (width > paper) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  int64_t height = plan.height;
  // Zero height keeps the proportions: a 1000 x 500 source at 576 wide becomes 500 * 576 / 1000 =
  // 288 rows.
  if (height == 0) height = std::llround(double(from_height) * double(width) / double(from_width));
  // 8-dot column images print each dot three rows tall.
  if (plan.output == ZOLT_PICTURE_OUTPUT_COLUMN_8) height = (height + 1) / 3;
  // Very flat pictures can round to nothing: 2000 x 1 at 576 wide gives 0.288, which rounds to 0
  // and is raised to one row.
  if (height < 1) height = 1;
  if (height > ZOLT_PICTURE_MAX_SIDE) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  const placement place = place_on_paper(plan.align, paper, out.width);
  out.pad = place.pad;
  out.total = place.total;
  return PRT_OK;
}

}  // namespace

int32_t read_picture_options(const zolt_picture_options *options, picture_plan &plan) noexcept {
  // The reset comes first, so both NULL options and rejected ones leave the plan at its defaults;
  // no field is copied until all checks have passed.
  plan = picture_plan{};
  if (options == nullptr) return PRT_OK;
  const zolt_picture_options &o = *options;
  if (o.size != sizeof(zolt_picture_options)) return ZOLT_FAIL(PRT_ERR_PARAM);
  // The width has only a lower bound here, because its upper one depends on the model's paper and
  // is applied in plan_geometry.
  const bool valid = o.width >= ZOLT_PICTURE_PAPER_WIDTH && o.height >= 0 && o.height <= ZOLT_PICTURE_MAX_SIDE &&
                     o.dither <= ZOLT_DITHER_THRESHOLD && o.threshold >= 1 && o.threshold <= 255 &&
                     in_range(o.contrast, 0.0f, 4.0f) && in_range(o.brightness, -1.0f, 1.0f) &&
                     in_range(o.gamma, 0.1f, 10.0f) && o.align <= ZOLT_PICTURE_ALIGN_RIGHT &&
                     o.output <= ZOLT_PICTURE_OUTPUT_COLUMN_8 && o.raster_mode <= 3 && o.invert <= 1 &&
                     o.band_height <= 0xFFFF;
  if (!valid) return ZOLT_FAIL(PRT_ERR_PARAM);
  plan.width = o.width;
  plan.height = o.height;
  plan.tone.method = o.dither;
  plan.tone.threshold = o.threshold;
  plan.tone.contrast = o.contrast;
  plan.tone.brightness = o.brightness;
  plan.tone.gamma = o.gamma;
  plan.tone.invert = o.invert != 0;
  plan.align = o.align;
  plan.output = o.output;
  plan.band_height = o.band_height;
  plan.raster_mode = o.raster_mode;
  return PRT_OK;
}

int32_t paper_width(const zolt_helper *helper) noexcept {
  const model_capabilities *capabilities = helper->capabilities;
  return capabilities != nullptr && capabilities->dots_per_line > 0 ? static_cast<int32_t>(capabilities->dots_per_line)
                                                                   : 576;
}

placement place_on_paper(uint32_t align, int32_t paper, int32_t width) noexcept {
  // With 576-dot paper and a width of 400, 176 dots are spare: the pad is 88 when centred, 176 on
  // the right and 0 on the left, where the row stays 400 dots long.
  const int32_t spare = paper - width;
  if (align == ZOLT_PICTURE_ALIGN_LEFT) return {0, width};
  return {align == ZOLT_PICTURE_ALIGN_RIGHT ? spare : spare / 2, paper};
}

int32_t owned_dots::make(int32_t width, int32_t height) noexcept {
  image.width = width;
  image.height = height;
  // Rounds up to whole bytes, so 401 dots take 51; the sum is done in 64 bits so that adding 7
  // cannot overflow.
  image.stride = static_cast<uint32_t>((int64_t(width) + 7) / 8);
  const uint64_t size = uint64_t(image.stride) * uint64_t(height);
  // Set bits are the printed dots, so whatever is not written later stays blank paper.
  rows.reset(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(static_cast<size_t>(size))));
  // Only borrows the memory that `rows` owns, so the image must not be used after its owned_dots
  // is gone.
  image.rows = rows.get();
  return rows ? PRT_OK : ZOLT_FAIL(PRT_ERR_NO_MEMORY);
}

int32_t render_picture(const zolt_helper *helper, const zolt_picture_source &source, const picture_plan &plan,
                       owned_dots &out) noexcept {
  return with_picture(source, [&](picture_rows &rows) noexcept -> int32_t {
    geometry size{};
    // Planned first, so an impossible size is refused before anything is allocated for scaling or
    // dots.
    ZOLT_TRY(plan_geometry(helper, plan, rows.width(), rows.height(), size));
    scaled_rows scaled;
    ZOLT_TRY(scaled.open(rows, size.width, size.height));
    ditherer dots;
    ZOLT_TRY(dots.open(plan.tone, size.width));
    owned<float> light;
    // Covers the scaled picture only; the padding reaches the ditherer as an offset into the
    // output row.
    if (!allocate(light, uint64_t(size.width))) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
    ZOLT_TRY(out.make(size.total, size.height));
    for (int32_t y = 0; y < size.height; ++y) {
      // A row that fails part way leaves `out` allocated and partly filled, so its dots count only
      // when the result is PRT_OK.
      ZOLT_TRY(scaled.read_row(light.get()));
      dots.row(light.get(), out.rows.get() + uint64_t(y) * out.image.stride, uint32_t(size.pad));
    }
    return PRT_OK;
  });
}

}  // namespace zolt
