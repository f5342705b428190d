// Dots to commands, in every form a printer may take: raster bit images in bands, compressed
// raster, graphics stored in the print buffer and printed, and column images in stripes.
#pragma once

#include <cstdint>

#include "zolt/zolt_image.h"

namespace zolt {

// Whether the model reads PackBits rows in raster bands.
bool takes_compressed_rows(const zolt_helper *helper) noexcept;

// The form the options ask for, or the model's when they leave it (ZOLT_PICTURE_OUTPUT_AUTO).
uint32_t output_form_of(const zolt_helper *helper, uint32_t asked, uint32_t stride) noexcept;

// Rows per command the form takes on the helper's model (the stripe height for column forms).
uint32_t band_limit(const zolt_helper *helper, uint32_t form) noexcept;

// Appends `dots` in `form`, `band` rows a command (1 to band_limit): all of it or nothing, and a
// failure leaves the helper exactly as it was. PRT_ERR_MODEL_TYPE without the receipt commands (or
// compressed rows for a model that does not read them),
// PRT_ERR_BUFFER when a caller's buffer is too small, PRT_ERR_IMAGE_SIZE when the dots are too wide
// for the form, PRT_ERR_NO_MEMORY.
int32_t append_dots(zolt_helper *helper, const zolt_dot_image &dots, uint32_t form, uint32_t band,
                    uint32_t raster_mode) noexcept;

}  // namespace zolt
