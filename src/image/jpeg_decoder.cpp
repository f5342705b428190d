/*
 * Decodes a JPEG one row at a time into linear luminance. Opening connects libjpeg to the byte
 * source and the error handlers, reads the header, refuses sizes over the ceiling, and only then
 * starts decompression and allocates the row buffer. Reading needs a successful open and gives one
 * row a call, in libjpeg's scanline order. Errors from libjpeg, and input that runs out, come back
 * by longjmp to the setjmp of whichever of the two methods is running.
 */
#include "image/jpeg_decoder.h"

#include "helper/command.h"
#include "image/linear_light.h"
#include "zolt/zolt_image.h"

namespace zolt {
namespace {

// Enough for progressive files of the largest admitted size (libjpeg holds their coefficients).
constexpr long decoder_memory = long{512} << 20;

// The cast works because manager is the first member of failure_exit. libjpeg requires that
// error_exit does not return, hence the jump.
void on_error(j_common_ptr jpeg) { longjmp(reinterpret_cast<jpeg_decoder::failure_exit *>(jpeg->err)->back, 1); }
void on_message(j_common_ptr, int) {}

void start_input(j_decompress_ptr) {}

boolean fill_input(j_decompress_ptr jpeg) {
  auto *in = reinterpret_cast<jpeg_decoder::input *>(jpeg->src);
  const size_t got = in->bytes->read(in->buffer, sizeof in->buffer);
  // A file that ends early is damage: libjpeg would otherwise make up grey for the rest.
  if (got == 0) on_error(reinterpret_cast<j_common_ptr>(jpeg));
  in->manager.next_input_byte = in->buffer;
  in->manager.bytes_in_buffer = got;
  return TRUE;
}

void skip_input(j_decompress_ptr jpeg, long count) {
  auto *in = reinterpret_cast<jpeg_decoder::input *>(jpeg->src);
  // A skip may run past the buffer: with 1000 bytes left and a count of 20000, it drops the 1000,
  // refills and goes on. A count of zero or less does nothing, as libjpeg expects.
  while (count > 0) {
    if (in->manager.bytes_in_buffer == 0) fill_input(jpeg);
    const long step = count < long(in->manager.bytes_in_buffer) ? count : long(in->manager.bytes_in_buffer);
    in->manager.next_input_byte += step;
    in->manager.bytes_in_buffer -= size_t(step);
    count -= step;
  }
}

void end_input(j_decompress_ptr) {}

// Adobe's CMYK JPEGs store the inks inverted: each value is how much paper shows.
void cmyk_to_linear(const uint8_t *pixels, int32_t count, float *out) noexcept {
  const float *lin = srgb_to_linear_table();
  for (int32_t x = 0; x < count; ++x, pixels += 4) {
    const uint32_t k = pixels[3];
    // Black scales the other inks before the table lookup: 200 with k = 128 gives index 200 * 128
    // / 255 = 100. The index cannot pass 255.
    const float r = lin[pixels[0] * k / 255];
    const float g = lin[pixels[1] * k / 255];
    const float b = lin[pixels[2] * k / 255];
    out[x] = luminance_red * r + luminance_green * g + luminance_blue * b;
  }
}

}  // namespace

jpeg_decoder::jpeg_decoder() noexcept = default;

jpeg_decoder::~jpeg_decoder() {
  if (created_) jpeg_destroy_decompress(&jpeg_);
}

int32_t jpeg_decoder::open(byte_source &source) noexcept {
  jpeg_.err = jpeg_std_error(&errors_.manager);
  errors_.manager.error_exit = on_error;
  errors_.manager.emit_message = on_message;
  if (setjmp(errors_.back)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  jpeg_create_decompress(&jpeg_);
  created_ = true;
  // Creation clears the struct but keeps err, so the memory limit and the source can be set only
  // after it.
  jpeg_.mem->max_memory_to_use = decoder_memory;
  input_.bytes = &source;
  input_.manager.init_source = start_input;
  input_.manager.fill_input_buffer = fill_input;
  input_.manager.skip_input_data = skip_input;
  input_.manager.resync_to_restart = jpeg_resync_to_restart;
  input_.manager.term_source = end_input;
  jpeg_.src = &input_.manager;
  jpeg_read_header(&jpeg_, TRUE);
  if (jpeg_.image_width > ZOLT_PICTURE_MAX_SIDE || jpeg_.image_height > ZOLT_PICTURE_MAX_SIDE ||
      uint64_t{jpeg_.image_width} * jpeg_.image_height > ZOLT_PICTURE_MAX_PIXELS) {
    return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  cmyk_ = jpeg_.jpeg_color_space == JCS_CMYK || jpeg_.jpeg_color_space == JCS_YCCK;
  jpeg_.out_color_space = cmyk_ ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_start_decompress(&jpeg_);
  started_ = true;
  width_ = static_cast<int32_t>(jpeg_.output_width);
  height_ = static_cast<int32_t>(jpeg_.output_height);
  return allocate(row_, uint64_t(width_) * uint64_t(jpeg_.output_components)) ? PRT_OK : ZOLT_FAIL(PRT_ERR_NO_MEMORY);
}

int32_t jpeg_decoder::read_row(float *out) noexcept {
  if (!started_ || jpeg_.output_scanline >= jpeg_.output_height) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  // The jump target set in open is dead once open has returned, so each call sets its own before
  // entering libjpeg.
  if (setjmp(errors_.back)) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  JSAMPROW row = row_.get();
  if (jpeg_read_scanlines(&jpeg_, &row, 1) != 1) return ZOLT_FAIL(PRT_ERR_IMAGE_READ);
  if (cmyk_) {
    cmyk_to_linear(row_.get(), width_, out);
  } else {
    grey8_to_linear(row_.get(), width_, out);
  }
  return PRT_OK;
}

}  // namespace zolt
