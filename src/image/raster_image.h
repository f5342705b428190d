// The raster bit-image command GS v 0 and its compressed-row header.
#pragma once

#include <cstdint>

#include "helper/command.h"

namespace zolt {

inline constexpr uint32_t raster_header_size = 8;
inline constexpr int32_t raster_widest_bytes = 128;
inline constexpr int32_t raster_tallest = 2303;
// The m of GS v 0 whose rows follow PackBits-compressed.
inline constexpr int32_t raster_compressed_mode = 0x20;
// The one model whose pictures are at most 900 rows tall.
inline constexpr uint32_t model_with_short_heights = 0x1721;
inline constexpr int32_t short_model_tallest = 900;

// The model reads compressed raster rows (its capability record says so).
inline bool model_compresses_raster(const zolt_helper *helper) noexcept {
  return helper->capabilities != nullptr && helper->capabilities->raster_compression == 1;
}

constexpr bool raster_mode(int32_t mode) noexcept { return (mode >= 0 && mode <= 3) || (mode >= 48 && mode <= 51); }

constexpr bool raster_size(int32_t width_bytes, int32_t height) noexcept {
  return width_bytes >= 1 && width_bytes <= raster_widest_bytes && height >= 1 && height <= raster_tallest;
}

constexpr uint64_t raster_dot_bytes(int32_t width_bytes, int32_t height) noexcept {
  return width_bytes > 0 && height > 0 ? uint64_t(width_bytes) * uint64_t(height) : 0;
}

// 1D 76 30 m xL 00 yL yH.
void write_raster_header(command_bytes &out, int32_t mode, int32_t width_bytes, int32_t height) noexcept;

// The raster generator whose dots are written in place: `fill(dots)` gets the command's room for
// width_bytes x height bytes once the class, room and argument tests have passed.
template <class Fill>
int32_t generate_raster_image_in_place(const command_sink &sink, int32_t mode, int32_t width_bytes, int32_t height,
                                       Fill &&fill) noexcept {
  const uint64_t size = raster_dot_bytes(width_bytes, height);
  return generate(
      sink, CMD_CLASS_RECEIPT, size + raster_header_size,
      [&] { return raster_mode(mode) && raster_size(width_bytes, height); },
      [&](command_bytes &out) {
        write_raster_header(out, mode, width_bytes, height);
        fill(out.place(static_cast<size_t>(size)));
      });
}

// 1D 76 30 m xL 00 yL yH and width_bytes x height dots; mode 0 to 3 or 48 to 51, width 1 to 128
// bytes, height 1 to 2303 dots.
int32_t generate_raster_image(const command_sink &sink, int32_t mode, int32_t width_bytes, int32_t height,
                              const uint8_t *dots) noexcept;

// The same 8 header bytes alone, for rows that follow compressed; the mode byte is not tested.
int32_t generate_compressed_raster_header(const command_sink &sink, int32_t mode, int32_t width_bytes,
                                          int32_t height) noexcept;

}  // namespace zolt
