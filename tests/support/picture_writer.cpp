/*
 * Encodes pictures computed by callbacks into PNG and JPEG bytes held in memory, through libpng
 * and libjpeg. The PNG path packs samples into rows at the file's bit depth and hands them over as
 * one image; the RGB wrapper builds on it by splitting each packed colour into channels. Both JPEG
 * entry points share one compressor, which is fed a scanline at a time. A separate helper damages
 * the checksum of one chunk in a finished PNG.
 */
#include "support/picture_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <gtest/gtest.h>

namespace zolt::test {
namespace {

// libpng calls this for each piece of output. The io pointer is the vector given to
// png_set_write_fn, so that vector has to outlive the writing.
void append_bytes(png_structp png, png_bytep data, size_t count) {
  auto *out = static_cast<bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
// A vector has nothing to flush, but a null flush function would make libpng use its default,
// which treats the io pointer as a FILE.
void no_flush(png_structp) {}

}  // namespace

bytes png_file(const png_layout &layout, const std::function<uint32_t(int32_t, int32_t, int)> &sample) {
  bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call jumps back here with a non-zero value; the test is then marked
  // as failed and the result is empty.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not write the fixture";
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, uint32_t(layout.width), uint32_t(layout.height), layout.depth, layout.colour_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (layout.colour_type == PNG_COLOR_TYPE_PALETTE) {
    // Three bytes make an entry, and the division drops an incomplete one: 7 bytes give 2 entries.
    std::vector<png_color> colours(layout.palette.size() / 3);
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {layout.palette[3 * i], layout.palette[3 * i + 1], layout.palette[3 * i + 2]};
    }
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (!layout.transparency.empty()) {
      png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
    }
  } else if (!layout.transparency.empty()) {
    // Without a palette, tRNS names the one colour that is transparent. Grey and red both take the
    // first value because libpng reads the field that suits the colour type.
    png_color_16 value{};
    value.gray = value.red = layout.transparency[0];
    if (layout.transparency.size() >= 3) {
      value.green = layout.transparency[1];
      value.blue = layout.transparency[2];
    }
    png_set_tRNS(png, info, nullptr, 0, &value);
  }
  png_write_info(png, info);
  const int channels = layout.colour_type == 0 || layout.colour_type == 3 ? 1
                       : layout.colour_type == 4                           ? 2
                       : layout.colour_type == 2                           ? 3
                                                                           : 4;
  // Rounded up, because each PNG row starts on a byte boundary: 10 grey samples of 1 bit take (10
  // + 7) / 8 = 2 bytes.
  const size_t row_bytes = (size_t(layout.width) * channels * layout.depth + 7) / 8;
  std::vector<uint8_t> rows(row_bytes * layout.height, 0);
  for (int32_t y = 0; y < layout.height; ++y) {
    uint8_t *row = rows.data() + row_bytes * y;
    for (int32_t x = 0; x < layout.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const uint32_t value = sample(x, y, c);
        const size_t bit = (size_t(x) * channels + c) * layout.depth;
        if (layout.depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[bit / 8] = uint8_t(value >> 8);
          row[bit / 8 + 1] = uint8_t(value);
        } else {
          // The leftmost sample takes the highest bits. At depth 2, grey x = 1 starts at bit 2 and
          // is shifted left by 8 - 2 - 2 = 4. The OR relies on the rows starting as zeros.
          row[bit / 8] |= uint8_t((value & ((1u << layout.depth) - 1)) << (8 - layout.depth - bit % 8));
        }
      }
    }
  }
  // An interlaced image is written in several passes over the picture, so all rows are kept until
  // libpng has pointers to each of them.
  std::vector<png_bytep> pointers(layout.height);
  for (int32_t y = 0; y < layout.height; ++y) pointers[y] = rows.data() + row_bytes * y;
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bytes png_rgb(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)> &rgb) {
  png_layout layout;
  layout.width = width;
  layout.height = height;
  // The shift is 16, 8 and 0 for channels 0, 1 and 2, so 0x123456 gives 0x12, 0x34 and 0x56.
  return png_file(layout, [&](int32_t x, int32_t y, int c) { return rgb(x, y) >> (16 - 8 * c) & 0xFF; });
}

namespace {

// libjpeg's compressor over `components` samples a pixel, sample(x, y, c), stored as `stored`.
bytes compress_jpeg(int32_t width, int32_t height, int components, J_COLOR_SPACE given, J_COLOR_SPACE stored,
                    int quality, bool progressive, const std::function<uint8_t(int32_t, int32_t, int)> &sample) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char *memory = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory and grows it as needed; the caller
  // has to free it.
  jpeg_mem_dest(&jpeg, &memory, &size);
  jpeg.image_width = JDIMENSION(width);
  jpeg.image_height = JDIMENSION(height);
  jpeg.input_components = components;
  jpeg.in_color_space = given;
  // The defaults depend on the input colour space and overwrite the stored space and the quality,
  // so this stands between the two groups of settings.
  jpeg_set_defaults(&jpeg);
  jpeg_set_colorspace(&jpeg, stored);  // CMYK and YCCK get the Adobe marker
  jpeg_set_quality(&jpeg, quality, TRUE);
  // The scan script is chosen from the stored colour space and its components, so it comes after
  // jpeg_set_colorspace.
  if (progressive) jpeg_simple_progression(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<uint8_t> row(size_t(width) * size_t(components));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) row[size_t(x) * components + c] = sample(x, y, c);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&jpeg, &pointer, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  // The size is final only after jpeg_finish_compress, and destroying the compressor leaves this
  // buffer to be freed here.
  bytes out(memory, memory + size);
  std::free(memory);
  return out;
}

}  // namespace

bytes jpeg_file(int32_t width, int32_t height, bool grey, int quality,
                const std::function<uint32_t(int32_t, int32_t)> &rgb, bool progressive) {
  const J_COLOR_SPACE space = grey ? JCS_GRAYSCALE : JCS_YCbCr;
  return compress_jpeg(width, height, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB, space, quality, progressive,
                       [&](int32_t x, int32_t y, int c) { return uint8_t(rgb(x, y) >> (16 - 8 * c)); });
}

bytes jpeg_cmyk_file(int32_t width, int32_t height, bool ycck, int quality,
                     const std::function<uint32_t(int32_t, int32_t)> &cmyk) {
  return compress_jpeg(width, height, 4, JCS_CMYK, ycck ? JCS_YCCK : JCS_CMYK, quality, false,
                       [&](int32_t x, int32_t y, int c) { return uint8_t(cmyk(x, y) >> (24 - 8 * c)); });
}

bytes with_bad_crc(bytes png, const char *type) {
  // Chunks follow the 8-byte signature, each with 12 bytes around its data: length, type and CRC.
  // An IHDR at 8 with 13 data bytes has its CRC at 29, and the next chunk starts at 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(png.data() + at + 4, type, 4) == 0) {
      // XOR with a non-zero value changes the byte whatever it was, so the stored CRC cannot stay
      // the same.
      png[at + 8 + length] ^= 0x55;
      return png;
    }
    at += 12 + length;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return png;
}

}  // namespace zolt::test
