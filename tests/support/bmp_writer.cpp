/*
 * Builds bitmap files in memory and helps tests put them on disk. The public writers fill or take
 * a bmp_layout, headers_of() turns it into bytes, and the pixels are appended behind: row by row
 * through with_rows(), from ready bytes, or as one repeated value. rle_encode() yields only a
 * pixel stream, to be joined to headers by bmp_with_pixels() under a layout with the matching
 * compression. temp_dir stores such bytes as files, and wide() converts their paths.
 */
#include "support/bmp_writer.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace zolt::test {
namespace {

// Low byte first, as the format wants: 0x4D42 in two bytes becomes 42 4D.
void le(bytes &out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Bytes of masks that follow the header because it has no room for them.
uint32_t masks_after_header(const bmp_layout &layout) {
  // A 40-byte header has room for no mask, 52 bytes for three and 56 for four. Masks are never
  // split: four masks with a 52-byte header all follow it, as 16 bytes.
  const size_t room = layout.header_size > 40 ? (layout.header_size - 40) / 4 : 0;
  return layout.masks.size() > room ? static_cast<uint32_t>(layout.masks.size()) * 4 : 0;
}

// The pixel count only goes into the size fields; no pixels are written here. With a 40-byte
// header, no masks and two colours the pixels start at 14 + 40 + 8 = 62.
bytes headers_of(const bmp_layout &layout, size_t pixel_bytes) {
  const uint32_t table = static_cast<uint32_t>(layout.palette.size()) * 4;
  const uint32_t offset = 14 + layout.header_size + masks_after_header(layout) + table;
  bytes out;
  le(out, layout.signature, 2);
  le(out, static_cast<uint32_t>(offset + pixel_bytes), 4);
  le(out, 0, 2);
  le(out, 0, 2);
  le(out, offset, 4);
  le(out, layout.header_size, 4);
  le(out, static_cast<uint32_t>(layout.width), 4);
  le(out, static_cast<uint32_t>(layout.height), 4);
  le(out, 1, 2);
  le(out, layout.bit_count, 2);
  le(out, layout.compression, 4);
  le(out, static_cast<uint32_t>(pixel_bytes), 4);
  le(out, 2835, 4);
  le(out, 2835, 4);
  le(out, layout.colours_used, 4);
  le(out, 0, 4);
  // The fields above make 54 bytes, so a header_size below 40 cuts them short here instead of
  // padding them.
  out.resize(14 + layout.header_size, 0);  // larger headers: the fields beyond the 40 are zero
  if (masks_after_header(layout) == 0) {
    for (size_t i = 0; i < layout.masks.size(); ++i) {
      // 54 is the 14-byte file header plus the 40 bytes of fields, so the second mask starts at
      // byte 58.
      for (int k = 0; k < 4; ++k) out[54 + 4 * i + k] = static_cast<uint8_t>(layout.masks[i] >> (8 * k));
    }
  } else {
    for (uint32_t mask : layout.masks) le(out, mask, 4);
  }
  for (const bgr &colour : layout.palette) {
    out.push_back(colour.blue);
    out.push_back(colour.green);
    out.push_back(colour.red);
    // A colour table entry takes four bytes, the last one unused; headers_of() counts four per
    // colour in the offset too.
    out.push_back(0);
  }
  return out;
}

}  // namespace

uint32_t bmp_stride(int32_t width, uint16_t bit_count) {
  // Three pixels of 24 bits are 72 bits; (72 + 31) / 32 gives 3 words, so 12 bytes. The product is
  // taken in 64 bits because a large width would overflow 32.
  return static_cast<uint32_t>((uint64_t(width) * bit_count + 31) / 32 * 4);
}

// The headers, then each stored row filled by fill(y, row) with y counted from the top (stored
// bottom-up unless the layout's height is negative), each row padded to its stride with zeros.
static bytes with_rows(const bmp_layout &layout, const std::function<void(int32_t y, uint8_t *row)> &fill) {
  const int32_t rows = layout.height < 0 ? -layout.height : layout.height;
  const uint32_t stride = bmp_stride(layout.width, layout.bit_count);
  bytes out = headers_of(layout, size_t(stride) * rows);
  for (int32_t stored = 0; stored < rows; ++stored) {
    const size_t start = out.size();
    // Growing may move the buffer, so the row pointer is taken afresh after it. The zeros are the
    // row's padding, and bmp_indexed() relies on them when it ORs its pixels in.
    out.resize(start + stride, 0);
    // With a height of 3 the first stored row is y = 2; with -3 it is y = 0.
    fill(layout.height < 0 ? stored : rows - 1 - stored, out.data() + start);
  }
  return out;
}

bytes bmp_24(int32_t width, int32_t height, const std::function<bgr(int32_t, int32_t)> &pixel) {
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  return with_rows(layout, [&](int32_t y, uint8_t *row) {
    for (int32_t x = 0; x < width; ++x, row += 3) {
      const bgr colour = pixel(x, y);
      row[0] = colour.blue;
      row[1] = colour.green;
      row[2] = colour.red;
    }
  });
}

bytes bmp_picture(const std::vector<std::string> &rows) {
  const auto height = static_cast<int32_t>(rows.size());
  const auto width = height == 0 ? 0 : static_cast<int32_t>(rows[0].size());
  // The width comes from the first row, so no other row may be shorter.
  return bmp_24(width, height, [&](int32_t x, int32_t y) { return rows[y][x] == '#' ? black : white; });
}

bytes bmp_indexed(int32_t width, int32_t height, uint16_t bit_count, const std::vector<bgr> &palette,
                  const std::function<uint8_t(int32_t, int32_t)> &index) {
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  layout.bit_count = bit_count;
  layout.palette = palette;
  layout.colours_used = static_cast<uint32_t>(palette.size());
  return with_rows(layout, [&](int32_t y, uint8_t *row) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t bit = static_cast<uint32_t>(x) * bit_count;
      // An index too large for the depth is cut down, so it cannot spill into the neighbouring
      // pixel's bits.
      const uint32_t value = index(x, y) & ((1u << bit_count) - 1);
      // The leftmost pixel takes the highest bits: at 4 bits, x = 0 is shifted by 4 and x = 1 by
      // 0, both into byte 0.
      row[bit / 8] |= static_cast<uint8_t>(value << (8 - bit_count - bit % 8));
    }
  });
}

bytes bmp_direct(int32_t width, int32_t height, uint16_t bit_count, const std::vector<uint32_t> &masks,
                 const std::function<uint32_t(int32_t, int32_t)> &pixel) {
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  layout.bit_count = bit_count;
  layout.masks = masks;
  layout.compression = masks.empty() ? bmp_uncompressed : bmp_bit_fields;
  return with_rows(layout, [&](int32_t y, uint8_t *row) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t value = pixel(x, y);
      for (int k = 0; k < bit_count / 8; ++k) *row++ = static_cast<uint8_t>(value >> (8 * k));
    }
  });
}

// Each step writes either a run of equal pixels or an absolute piece of unequal ones. At 8 bits a
// single row 5 5 5 7 8 9 becomes 03 05, then 00 03 07 08 09 00, then 00 01.
bytes rle_encode(int32_t width, int32_t height, uint16_t bit_count,
                 const std::function<uint8_t(int32_t, int32_t)> &index) {
  bytes out;
  const uint8_t mask = bit_count == 4 ? 0x0F : 0xFF;
  for (int32_t stored = 0; stored < height; ++stored) {
    const int32_t y = height - 1 - stored;
    int32_t x = 0;
    while (x < width) {
      const uint8_t value = index(x, y) & mask;
      int32_t run = 1;
      while (x + run < width && run < 255 && (index(x + run, y) & mask) == value) ++run;
      int32_t literal = 0;
      // The piece stops before a pixel that equals its successor, so that the next step can start
      // a run there.
      while (run == 1 && x + literal < width && literal < 255 &&
             (x + literal + 1 >= width || (index(x + literal, y) & mask) != (index(x + literal + 1, y) & mask))) {
        ++literal;
      }
      // After a zero byte the counts 0, 1 and 2 are escape codes, so an absolute piece needs at
      // least three pixels. Shorter ones go out as runs of one.
      if (run == 1 && literal >= 3) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(literal));
        size_t written = 0;
        for (int32_t k = 0; k < literal; ++k) {
          const uint8_t v = index(x + k, y) & mask;
          if (bit_count == 8) {
            out.push_back(v);
            ++written;
          } else if (k % 2 == 0) {
            // At 4 bits two pixels share a byte, the first in the high half: 7 8 9 is stored as 78
            // 90, two bytes that need no padding.
            out.push_back(static_cast<uint8_t>(v << 4));
            ++written;
          } else {
            out.back() |= v;
          }
        }
        if (written % 2 != 0) out.push_back(0);  // absolute pieces end on a 16-bit boundary
        x += literal;
      } else {
        out.push_back(static_cast<uint8_t>(run));
        // A 4-bit run alternates between the two halves of its byte, so both hold the same value.
        out.push_back(bit_count == 8 ? value : static_cast<uint8_t>(value << 4 | value));
        x += run;
      }
    }
    out.push_back(0);
    out.push_back(stored + 1 == height ? 1 : 0);
  }
  return out;
}

bytes bmp_8(int32_t width, int32_t height, const std::vector<bgr> &palette,
            const std::function<uint8_t(int32_t, int32_t)> &index) {
  return bmp_indexed(width, height, 8, palette, index);
}

// The size fields follow the actual length of `pixels`, while width, height and compression are
// taken from the layout unchecked, so the two may disagree.
bytes bmp_with_pixels(const bmp_layout &layout, const bytes &pixels) {
  bytes out = headers_of(layout, pixels.size());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

bytes bmp_headers(const bmp_layout &layout, size_t pixel_bytes, uint8_t fill) {
  bytes out = headers_of(layout, pixel_bytes);
  out.resize(out.size() + pixel_bytes, fill);
  return out;
}

temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zolt-test-XXXXXX").string();
  // mkdtemp() replaces the X characters in place, so `pattern` holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // The overload with an error code is used because a destructor must not throw.
  std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::write(const std::string &name, const bytes &content) const {
  const std::filesystem::path file = path_ / name;
  // `name` may contain subdirectories.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file.string();
}

// Expects well-formed UTF-8, as malformed bytes are not reported. F0 9F 98 80 gives 0x1F600, which
// is beyond 16 bits and becomes the pair D83D DE00.
std::u16string wide(const std::string &utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    uint32_t code = lead;
    int extra = 0;
    if (lead >= 0xF0) {
      code = lead & 0x07;
      extra = 3;
    } else if (lead >= 0xE0) {
      code = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xC0) {
      code = lead & 0x1F;
      extra = 1;
    }
    ++i;
    // The size test keeps a sequence cut off at the end from being read past the text.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) code = code << 6 | (utf8[i] & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

}  // namespace zolt::test
