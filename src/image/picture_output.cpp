/*
 * Turns a finished image of one-bit dots into printer commands. append_dots refuses forms the
 * model or width cannot take, gets an upper bound from room_for, opens a staged room of that size,
 * lets write_dots fill it and keeps the result only once all bands are in. Graphics go out as
 * pairs of store and print commands, while the other forms are written inside one generate call.
 * room_for and write_dots must change together, because the bytes are placed on the strength of
 * that bound.
 */
#include "image/picture_output.h"

#include <cstring>

#include "helper/staged_room.h"
#include "image/define_graphics.h"
#include "image/packbits.h"
#include "image/raster_image.h"

namespace zolt {
namespace {

constexpr uint32_t catch_all_model = 0xFFFFFFFF;
constexpr graphics_limits buffer_graphics = limits_of(graphics_layout::print_buffer);

// A column_mode of zero also marks a form as not being column image; write_dots branches on it.
struct form_rules {
  uint32_t tallest_band;  // rows a command carries; stripes for column forms
  uint32_t column_mode;   // the m of ESC *, 0 for the other forms
};

form_rules rules_of(uint32_t form) noexcept {
  switch (form) {
    case ZOLT_PICTURE_OUTPUT_GRAPHICS: return {uint32_t(buffer_graphics.tallest), 0};
    case ZOLT_PICTURE_OUTPUT_COLUMN_24: return {24, 33};
    case ZOLT_PICTURE_OUTPUT_COLUMN_8: return {8, 1};
    default: return {uint32_t(raster_tallest), 0};
  }
}

// Rounds up, so a short last band is counted: 100 rows in bands of 24 give (100 + 23) / 24 = 5.
// The band must not be zero.
uint64_t bands_of(uint32_t height, uint32_t band) noexcept { return (uint64_t(height) + band - 1) / band; }

// Bytes each form needs at most for the whole image.
uint64_t room_for(const zolt_dot_image &dots, uint32_t form, uint32_t band) noexcept {
  const uint64_t stride = dots.stride;
  const uint64_t height = uint64_t(dots.height);
  const uint64_t bands = bands_of(uint32_t(dots.height), band);
  switch (form) {
    // PackBits can make a row longer than it was, so each row is counted at its worst case, not at
    // its stride.
    case ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED: return bands * raster_header_size + height * packbits_row_bound(stride);
    case ZOLT_PICTURE_OUTPUT_GRAPHICS: return bands * (17 + 7) + stride * height;  // long frame, print command
    case ZOLT_PICTURE_OUTPUT_COLUMN_24:
    case ZOLT_PICTURE_OUTPUT_COLUMN_8: {
      const uint64_t column_bytes = band / 8;
      // 3 bytes set the line spacing and 2 restore it; each stripe has a 5-byte header, its
      // columns and a line feed. With 24-dot stripes, 576 dots by 100 rows need 3 + 5 * (5 + 3 *
      // 576 + 1) + 2 = 8675 bytes.
      return 3 + bands * (5 + column_bytes * uint64_t(dots.width) + 1) + 2;
    }
    default: return bands * raster_header_size + stride * height;
  }
}

// One stripe of column image: for each column, band / 8 bytes, the top dot in the high bit.
void write_stripe(command_bytes &out, const zolt_dot_image &dots, uint32_t first, uint32_t band, uint32_t mode) noexcept {
  const uint32_t width = uint32_t(dots.width);
  // The width travels in 16 bits, which is why append_dots refuses column images wider than 0xFFFF
  // dots.
  out.bytes({0x1B, 0x2A}).byte(mode).le16(width);
  const uint32_t column_bytes = band / 8;
  uint8_t *at = out.place(size_t(width) * column_bytes);
  // Dots are only ORed in below, so the bytes must start clear; this also leaves the missing rows
  // of a short last stripe blank.
  std::memset(at, 0, size_t(width) * column_bytes);
  // The second test stops at the bottom of the image: with 100 rows, the stripe starting at row 96
  // reads 4 rows and leaves the other 20 white.
  for (uint32_t r = 0; r < band && first + r < uint32_t(dots.height); ++r) {
    const uint8_t *row = dots.rows + uint64_t(first + r) * dots.stride;
    // Rows of the image become bits down a column: row 10 of a stripe lands in byte 1 of its
    // column, under the mask 0x80 >> 2 = 0x20.
    const uint32_t byte = r / 8;
    const auto bit = static_cast<uint8_t>(0x80u >> (r % 8));
    for (uint32_t x = 0; x < width; ++x) {
      if ((row[x >> 3] >> (7 - (x & 7)) & 1) != 0) at[size_t(x) * column_bytes + byte] |= bit;
    }
  }
  // The line feed ends the stripe and advances the paper by the spacing that write_dots set
  // beforehand.
  out.byte(0x0A);
}

// Expects a band of at least 1, since the loops advance by it. An error from a graphics band ends
// the loop and is returned, so append_dots never reaches keep() and the bands already staged are
// not kept.
int32_t write_dots(const command_sink &sink, const zolt_dot_image &dots, uint32_t form, uint32_t band,
                   uint32_t raster_mode) noexcept {
  const uint32_t height = uint32_t(dots.height);
  int32_t result = PRT_OK;
  if (form == ZOLT_PICTURE_OUTPUT_GRAPHICS) {
    // Each band is stored in the print buffer and printed before the next is stored.
    for (uint32_t first = 0; first < height && result == PRT_OK; first += band) {
      // The last band takes what is left: 300 rows in bands of 128 go out as 128, 128 and 44.
      const uint32_t rows = height - first < band ? height - first : band;
      result = generate_define_graphics(sink, buffer_graphics_raster, 1, 1, dots.width, int32_t(rows),
                                        dots.rows + uint64_t(first) * dots.stride, dots.stride * rows);
      if (result == PRT_OK) {
        // The 7 asked for here is the exact length of the print command, and room_for counts the
        // same 7 for each band.
        result = generate(sink, CMD_CLASS_RECEIPT, 7, [] { return true; },
                          [](command_bytes &out) { out.bytes({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32}); });
      }
    }
    return result;
  }
  return generate(
      sink, CMD_CLASS_RECEIPT, room_for(dots, form, band), [] { return true; },
      [&](command_bytes &out) {
        const form_rules rules = rules_of(form);
        // Both column forms use 24, because the 8-dot form prints each dot three rows tall and 8 *
        // 3 is 24 as well.
        if (rules.column_mode != 0) out.bytes({0x1B, 0x33, 24});  // a stripe's height: 24 dots
        for (uint32_t first = 0; first < height; first += band) {
          const uint32_t rows = height - first < band ? height - first : band;
          const uint8_t *data = dots.rows + uint64_t(first) * dots.stride;
          if (rules.column_mode != 0) {
            write_stripe(out, dots, first, band, rules.column_mode);
          } else if (form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED) {
            write_raster_header(out, raster_compressed_mode, int32_t(dots.stride), int32_t(rows));
            for (uint32_t r = 0; r < rows; ++r) {
              // Asking for zero bytes gives the current write position without claiming anything.
              // The row is packed straight into it and place(count) then claims what was really
              // used, which works only because room_for reserved the worst case. Rows are packed
              // one at a time, so no run crosses from one row into the next.
              uint8_t *at = out.place(0);
              uint32_t count = 0;
              packbits_rows(data + uint64_t(r) * dots.stride, dots.stride, 1, at, &count);
              out.place(count);
            }
          } else {
            write_raster_header(out, int32_t(raster_mode), int32_t(dots.stride), int32_t(rows));
            out.data(data, size_t(dots.stride) * rows);
          }
        }
        if (rules.column_mode != 0) out.bytes({0x1B, 0x32});  // the default line spacing again
      });
}

}  // namespace

// Wider than the choice in output_form_of: a caller may ask for compressed rows on the catch-all
// model, while the automatic choice goes by model_compresses_raster alone.
bool takes_compressed_rows(const zolt_helper *helper) noexcept {
  return model_compresses_raster(helper) || helper->model_id == catch_all_model;
}

uint32_t output_form_of(const zolt_helper *helper, uint32_t asked, uint32_t stride) noexcept {
  // A form that was asked for is returned unchecked; append_dots is where an unsuitable one is
  // refused.
  if (asked != ZOLT_PICTURE_OUTPUT_AUTO) return asked;
  // Raster bands carry at most 128 bytes a row: wider paper takes print-buffer graphics.
  if (stride > uint32_t(raster_widest_bytes)) return ZOLT_PICTURE_OUTPUT_GRAPHICS;
  return model_compresses_raster(helper) ? ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED : ZOLT_PICTURE_OUTPUT_RASTER;
}

uint32_t band_limit(const zolt_helper *helper, uint32_t form) noexcept {
  const uint32_t tallest = rules_of(form).tallest_band;
  const bool raster = form == ZOLT_PICTURE_OUTPUT_RASTER || form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED;
  // The lower cap concerns raster commands only, so graphics and column forms keep their usual
  // height on that model too.
  return raster && helper->model_id == model_with_short_heights ? uint32_t(short_model_tallest) : tallest;
}

int32_t append_dots(zolt_helper *helper, const zolt_dot_image &dots, uint32_t form, uint32_t band,
                    uint32_t raster_mode) noexcept {
  // Compressed rows are sent only to models that read them (the catch-all model takes anything).
  if ((helper->command_class & CMD_CLASS_RECEIPT) == 0 ||
      (form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED && !takes_compressed_rows(helper))) {
    return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
  }
  const bool columns = form == ZOLT_PICTURE_OUTPUT_COLUMN_24 || form == ZOLT_PICTURE_OUTPUT_COLUMN_8;
  // Stripe height is fixed by the form, so the caller's band is replaced before room_for and
  // write_dots use it; both must see the same value.
  if (columns) band = rules_of(form).tallest_band;
  const bool raster = form == ZOLT_PICTURE_OUTPUT_RASTER || form == ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED;
  // Each form has its own width limit: raster counts bytes a row, graphics counts dots, and column
  // images are bound by their 16-bit width field.
  if ((raster && dots.stride > uint32_t(raster_widest_bytes)) ||
      (form == ZOLT_PICTURE_OUTPUT_GRAPHICS && dots.width > buffer_graphics.widest) ||
      (columns && dots.width > 0xFFFF)) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  const uint64_t needed = room_for(dots, form, band);
  staged_room room(helper);
  ZOLT_TRY(room.open(needed, needed + wrapper_headroom));
  ZOLT_TRY(write_dots(room.sink(), dots, form, band, raster_mode));
  // Must stay last: the early returns above leave without keeping what was staged, which gives the
  // all-or-nothing result.
  return room.keep();
}

}  // namespace zolt
