// Printing an image at once: a bitmap file or the caller's dot rows as one raster bit-image command.
#include "image/raster_image.h"

#include "helper/fixed_command.h"
#include "helper/helper_internal.h"
#include "image/define_graphics.h"
#include "image/packbits.h"
#include "platform/memory.h"

namespace zolt {
namespace {

constexpr uint32_t header_size = 8;
constexpr int32_t compressed_mode = 0x20;
constexpr uint32_t model_with_short_heights = 0x1721;
constexpr int32_t tallest_file = 65535;

constexpr fixed_command dot_density = command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x31},
                                              {byte_in({{50, 51}}), byte_in({{50, 51}})});

constexpr bool raster_mode(int32_t mode) noexcept { return (mode >= 0 && mode <= 3) || (mode >= 48 && mode <= 51); }

constexpr bool raster_size(int32_t width_bytes, int32_t height) noexcept {
  return width_bytes >= 1 && width_bytes <= 128 && height >= 1 && height <= 2303;
}

uint64_t dot_bytes(int32_t width_bytes, int32_t height) noexcept {
  return width_bytes > 0 && height > 0 ? uint64_t(width_bytes) * uint64_t(height) : 0;
}

void write_header(command_bytes &out, int32_t mode, int32_t width_bytes, int32_t height) noexcept {
  out.bytes({0x1D, 0x76, 0x30})
      .byte(static_cast<uint32_t>(mode))
      .byte(static_cast<uint32_t>(width_bytes))
      .byte(0)
      .le16(static_cast<uint32_t>(height));
}

// Appends compressed rows behind the header just written.
int32_t generate_compressed_rows(const command_sink &sink, const uint8_t *rows, uint32_t count) noexcept {
  return generate(
      sink, CMD_CLASS_RECEIPT, count, [] { return true; }, [&](command_bytes &out) { out.data(rows, count); });
}

int32_t add_compressed(zolt_helper *helper, mono_bitmap &dots, int32_t width_bytes, uint64_t size) noexcept {
  owned<uint8_t> packed(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(static_cast<size_t>(2 * size))));
  if (!packed) return PRT_ERR_NO_MEMORY;
  packbits_rows(dots.data, static_cast<uint32_t>(width_bytes), static_cast<uint32_t>(dots.height), packed.get(),
                &dots.byte_count);
  const uint32_t count = dots.byte_count;
  rollback_point rollback(helper);
  ZOLT_TRY(generate_compressed_raster_header(sink_of(helper), compressed_mode, width_bytes, dots.height));
  // Grown by what is copied, so rows that compress to more than their raw size still fit.
  ZOLT_TRY(zolt_helper_reserve(helper, count));
  ZOLT_TRY(generate_compressed_rows(sink_of(helper), packed.get(), count));
  return rollback.commit();
}

}  // namespace

int32_t generate_raster_image(const command_sink &sink, int32_t mode, int32_t width_bytes, int32_t height,
                              const uint8_t *dots) noexcept {
  const uint64_t size = dot_bytes(width_bytes, height);
  return generate(
      sink, CMD_CLASS_RECEIPT, size + header_size,
      [&] { return raster_mode(mode) && raster_size(width_bytes, height) && dots != nullptr; },
      [&](command_bytes &out) {
        write_header(out, mode, width_bytes, height);
        out.data(dots, static_cast<size_t>(size));
      });
}

int32_t generate_compressed_raster_header(const command_sink &sink, int32_t mode, int32_t width_bytes,
                                          int32_t height) noexcept {
  return generate(
      sink, CMD_CLASS_RECEIPT, header_size, [&] { return raster_size(width_bytes, height); },
      [&](command_bytes &out) { write_header(out, mode, width_bytes, height); });
}

}  // namespace zolt

extern "C" {

int32_t zolt_helper_add_image(zolt_helper *helper, const zolt_wchar *path, int32_t mode) noexcept {
  if (helper == nullptr) return PRT_ERR_HANDLE;
  bitmap_header header{};
  ZOLT_TRY(zolt::read_admitted_header(helper, path, header));
  const int32_t width = header.width;
  const int32_t height = header.height;
  if (helper->model_id != zolt::model_with_short_heights && height > zolt::tallest_file) return PRT_ERR_IMAGE_SIZE;

  const int32_t width_bytes = (width + 7) / 8;
  const uint64_t size = zolt::row_format_size(width, height);
  zolt::owned<uint8_t> data;
  ZOLT_TRY(zolt::convert_into_new_dots(path, header, zolt::dot_arrangement::rows, size, data));
  mono_bitmap dots{width, height, data.get(), 0};

  const bool compressed = helper->capabilities != nullptr && helper->capabilities->raster_compression == 1;
  if (compressed) return zolt::add_compressed(helper, dots, width_bytes, size);
  ZOLT_TRY(zolt_helper_reserve(helper, static_cast<uint32_t>(size + zolt::wrapper_headroom)));
  return zolt::generate_raster_image(zolt::sink_of(helper), mode, width_bytes, height, dots.data);
}

int32_t zolt_helper_add_memory_image(zolt_helper *helper, int32_t mode, int32_t width_bytes, int32_t height,
                                     const uint8_t *dots) noexcept {
  if (helper == nullptr) return PRT_ERR_HANDLE;
  return zolt::generate_raster_image(zolt::sink_of(helper), mode, width_bytes, height, dots);
}

int32_t zolt_helper_set_standard_dot_density_for_image(zolt_helper *helper, uint32_t density) noexcept {
  const auto value = static_cast<int32_t>(density);
  return zolt::add_fixed_in_place(helper, zolt::dot_density, value, value);
}

}  // extern "C"
