#include "support/bmp_writer.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace zolt_test {
namespace {

void le(bytes &out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bytes headers_of(const bmp_layout &layout, size_t pixel_bytes) {
  const uint32_t table = static_cast<uint32_t>(layout.palette.size()) * 4;
  const uint32_t offset = 14 + layout.header_size + table;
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
  le(out, 0, 4);  // no compression
  le(out, static_cast<uint32_t>(pixel_bytes), 4);
  le(out, 2835, 4);
  le(out, 2835, 4);
  le(out, layout.colours_used, 4);
  le(out, 0, 4);
  out.resize(14 + layout.header_size, 0);  // larger headers: the fields beyond the 40 are zero
  for (const bgr &colour : layout.palette) {
    out.push_back(colour.blue);
    out.push_back(colour.green);
    out.push_back(colour.red);
    out.push_back(0);
  }
  return out;
}

}  // namespace

uint32_t bmp_stride(int32_t width, uint16_t bit_count) {
  return static_cast<uint32_t>((uint64_t(width) * bit_count / 8 + 3) / 4 * 4);
}

bytes bmp_24(int32_t width, int32_t height, const std::function<bgr(int32_t, int32_t)> &pixel) {
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  const uint32_t stride = bmp_stride(width, 24);
  bytes out = headers_of(layout, size_t(stride) * height);
  for (int32_t stored = 0; stored < height; ++stored) {
    const int32_t y = height - 1 - stored;  // the first stored row is the bottom one
    const size_t start = out.size();
    for (int32_t x = 0; x < width; ++x) {
      const bgr colour = pixel(x, y);
      out.push_back(colour.blue);
      out.push_back(colour.green);
      out.push_back(colour.red);
    }
    out.resize(start + stride, 0);
  }
  return out;
}

bytes bmp_picture(const std::vector<std::string> &rows) {
  const auto height = static_cast<int32_t>(rows.size());
  const auto width = height == 0 ? 0 : static_cast<int32_t>(rows[0].size());
  return bmp_24(width, height, [&](int32_t x, int32_t y) { return rows[y][x] == '#' ? black : white; });
}

bytes bmp_8(int32_t width, int32_t height, const std::vector<bgr> &palette,
            const std::function<uint8_t(int32_t, int32_t)> &index) {
  bmp_layout layout;
  layout.width = width;
  layout.height = height;
  layout.bit_count = 8;
  layout.palette = palette;
  layout.colours_used = static_cast<uint32_t>(palette.size());
  const uint32_t stride = bmp_stride(width, 8);
  bytes out = headers_of(layout, size_t(stride) * height);
  for (int32_t stored = 0; stored < height; ++stored) {
    const size_t start = out.size();
    for (int32_t x = 0; x < width; ++x) out.push_back(index(x, height - 1 - stored));
    out.resize(start + stride, 0);
  }
  return out;
}

bytes bmp_headers(const bmp_layout &layout, size_t pixel_bytes, uint8_t fill) {
  bytes out = headers_of(layout, pixel_bytes);
  out.resize(out.size() + pixel_bytes, fill);
  return out;
}

temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zolt-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::write(const std::string &name, const bytes &content) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
  return file.string();
}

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

}  // namespace zolt_test
