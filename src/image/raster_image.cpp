// Printing an image at once: a bitmap file or the caller's dot rows as one raster bit-image command.
#include "image/raster_image.h"

#include <cstring>

#include "helper/fixed_command.h"
#include "helper/helper_internal.h"
#include "helper/staged_room.h"
#include "image/define_graphics.h"
#include "image/packbits.h"
#include "platform/memory.h"

namespace zolt {
namespace {

constexpr int32_t tallest_file = 65535;

constexpr fixed_command dot_density = command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31},
                                              {byte_in({{50, 51}}), byte_in({{50, 51}})});

// Appends compressed rows behind the header just written.
int32_t generate_compressed_rows(const command_sink &sink, const uint8_t *rows, uint32_t count) noexcept {
  return generate(
      sink, CMD_CLASS_RECEIPT, count, [] { return true; }, [&](command_bytes &out) { out.data(rows, count); });
}

int32_t add_compressed(zolt_helper *helper, mono_bitmap &dots, int32_t width_bytes, uint64_t size) noexcept {
  owned<uint8_t> packed(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(static_cast<size_t>(2 * size))));
  if (!packed) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  packbits_rows(dots.data, static_cast<uint32_t>(width_bytes), static_cast<uint32_t>(dots.height), packed.get(),
                &dots.byte_count);
  const uint32_t count = dots.byte_count;
  rollback_point rollback(helper);
  ZOLT_TRY(generate_compressed_raster_header(sink_of(helper), raster_compressed_mode, width_bytes, dots.height));
  // Grown by what is copied, so rows that compress to more than their raw size still fit.
  ZOLT_TRY(zolt_helper_reserve(helper, count));
  ZOLT_TRY(generate_compressed_rows(sink_of(helper), packed.get(), count));
  return rollback.commit();
}

// The file stays open from its headers on: `converter` has read them, and the size they give was
// admitted.
struct admitted_image {
  const zolt_wchar *path;
  dot_converter &converter;
  const bitmap_header &header;
  int32_t width_bytes() const noexcept { return (header.width + 7) / 8; }
  uint64_t size() const noexcept { return row_format_size(header.width, header.height); }
  // The rest of the checks, before the room is made, so the room is all the memory there is while
  // the file is read.
  int32_t open() const noexcept { return converter.open_pixels(); }
};

// The command made beside its place: the dots converted into a block of their own, then copied. It
// gives every refusal in the core order (the file's failures before the generator's), so the
// in-place forms hand over to it whenever the generator would refuse.
int32_t add_image_aside(zolt_helper *helper, const admitted_image &image, int32_t mode, bool compressed) noexcept {
  const uint64_t size = image.size();
  owned<uint8_t> data;
  ZOLT_TRY(convert_into_new_dots(image.path, image.header, dot_arrangement::rows, size, data));
  mono_bitmap dots{image.header.width, image.header.height, data.get(), 0};
  if (compressed) return add_compressed(helper, dots, image.width_bytes(), size);
  ZOLT_TRY(zolt_helper_reserve(helper, static_cast<uint32_t>(size + wrapper_headroom)));
  return generate_raster_image(sink_of(helper), mode, image.width_bytes(), image.header.height, dots.data);
}

// Straight into the command: the dots are converted where the command carries them. `declined` when
// the generator refuses, before anything was read.
int32_t add_raster_in_place(zolt_helper *helper, const admitted_image &image, int32_t mode, bool &declined) noexcept {
  dot_converter &converter = image.converter;
  ZOLT_TRY(image.open());
  staged_room room(helper);
  ZOLT_TRY(room.open(raster_header_size + image.size(), image.size() + wrapper_headroom));
  int32_t converted = PRT_OK;
  const int32_t generated =
      generate_raster_image_in_place(room.sink(), mode, image.width_bytes(), image.header.height,
                                     [&](uint8_t *dots) { converted = converter.convert(dot_arrangement::rows, dots); });
  declined = generated != PRT_OK;
  ZOLT_TRY(generated);
  ZOLT_TRY(converted);
  return room.keep();
}

// Compressed rows in place: the dots are converted into the command's room behind where the rows go,
// by as much as the rows can grow when encoded (`slack`), and each row is encoded forward over the
// rows already encoded. Should a row still reach one not yet encoded, it gives up (`declined`)
// before anything stays appended.
int32_t add_compressed_in_place(zolt_helper *helper, const admitted_image &image, bool &declined) noexcept {
  const int32_t width_bytes = image.width_bytes();
  const int32_t height = image.header.height;
  const uint64_t size = image.size();
  const uint64_t slack = (packbits_row_bound(uint64_t(width_bytes)) - uint64_t(width_bytes)) * uint64_t(height);
  const uint64_t needed = raster_header_size + slack + size;
  ZOLT_TRY(image.open());
  staged_room room(helper);
  ZOLT_TRY(room.open(needed, needed + wrapper_headroom));
  declined = true;
  if (room.sink().room() < needed ||
      generate_compressed_raster_header(room.sink(), raster_compressed_mode, width_bytes, height) != PRT_OK) {
    return PRT_OK;
  }
  declined = false;
  room.will_write(slack + size);
  uint8_t *rows = room.end();
  uint8_t *dots = rows + slack;
  ZOLT_TRY(image.converter.convert(dot_arrangement::rows, dots));

  uint8_t *out = rows;
  uint8_t piece[2 * raster_widest_bytes];
  const uint64_t most = packbits_row_bound(uint64_t(width_bytes));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t *row = dots + uint64_t(y) * uint64_t(width_bytes);
    uint32_t count = 0;
    // Straight into place while even the longest encoding ends before the row; through a piece of
    // its own when it could reach into the row being encoded.
    if (out + most <= row) {
      packbits_rows(row, static_cast<uint32_t>(width_bytes), 1, out, &count);
    } else {
      packbits_rows(row, static_cast<uint32_t>(width_bytes), 1, piece, &count);
      if (out + count > row + width_bytes) {
        declined = true;
        return PRT_OK;
      }
      std::memcpy(out, piece, count);
    }
    out += count;
  }
  std::memset(out, 0, static_cast<size_t>(dots + size - out));
  room.set_length(static_cast<uint32_t>(room.length() + (out - rows)));
  return room.keep();
}

}  // namespace

void write_raster_header(command_bytes &out, int32_t mode, int32_t width_bytes, int32_t height) noexcept {
  out.bytes({0x1D, 0x76, 0x30})
      .byte(static_cast<uint32_t>(mode))
      .byte(static_cast<uint32_t>(width_bytes))
      .byte(0)
      .le16(static_cast<uint32_t>(height));
}

int32_t generate_raster_image(const command_sink &sink, int32_t mode, int32_t width_bytes, int32_t height,
                              const uint8_t *dots) noexcept {
  const uint64_t size = raster_dot_bytes(width_bytes, height);
  return generate(
      sink, CMD_CLASS_RECEIPT, size + raster_header_size,
      [&] { return raster_mode(mode) && raster_size(width_bytes, height) && dots != nullptr; },
      [&](command_bytes &out) {
        write_raster_header(out, mode, width_bytes, height);
        out.data(dots, static_cast<size_t>(size));
      });
}

int32_t generate_compressed_raster_header(const command_sink &sink, int32_t mode, int32_t width_bytes,
                                          int32_t height) noexcept {
  return generate(
      sink, CMD_CLASS_RECEIPT, raster_header_size, [&] { return raster_size(width_bytes, height); },
      [&](command_bytes &out) { write_raster_header(out, mode, width_bytes, height); });
}

}  // namespace zolt

extern "C" {

int32_t zolt_helper_add_image(zolt_helper *helper, const zolt_wchar *path, int32_t mode) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // One open for the admission and the pixels (each open costs as much as several reads).
  zolt::dot_converter converter;
  ZOLT_TRY(converter.file.open_headers(path));
  const bitmap_header &header = converter.file.header();
  ZOLT_TRY(image_size_admit(helper, header.width, header.height));
  if (helper->model_id != zolt::model_with_short_heights && header.height > zolt::tallest_file) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  const zolt::admitted_image image{path, converter, header};
  const bool compressed = zolt::model_compresses_raster(helper);
  bool declined = false;
  const int32_t result = compressed ? zolt::add_compressed_in_place(helper, image, declined)
                                    : zolt::add_raster_in_place(helper, image, mode, declined);
  return declined ? zolt::add_image_aside(helper, image, mode, compressed) : result;
}

int32_t zolt_helper_add_memory_image(zolt_helper *helper, int32_t mode, int32_t width_bytes, int32_t height,
                                     const uint8_t *dots) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  return zolt::generate_raster_image(zolt::sink_of(helper), mode, width_bytes, height, dots);
}

int32_t zolt_helper_set_standard_dot_density_for_image(zolt_helper *helper, uint32_t density) noexcept {
  const auto value = static_cast<int32_t>(density);
  return zolt::add_fixed_in_place(helper, zolt::dot_density, value, value);
}

}  // extern "C"
