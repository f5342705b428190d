// The raster bit-image command GS v 0 and its compressed-row header.
#pragma once

#include <cstdint>

#include "helper/command.h"

namespace zolt {

// 1D 76 30 m xL 00 yL yH and width_bytes x height dots; mode 0 to 3 or 48 to 51, width 1 to 128
// bytes, height 1 to 2303 dots.
int32_t generate_raster_image(const command_sink &sink, int32_t mode, int32_t width_bytes, int32_t height,
                              const uint8_t *dots) noexcept;

// The same 8 header bytes alone, for rows that follow compressed; the mode byte is not tested.
int32_t generate_compressed_raster_header(const command_sink &sink, int32_t mode, int32_t width_bytes,
                                          int32_t height) noexcept;

}  // namespace zolt
