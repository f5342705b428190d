#include "render/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zolt::render {
namespace {

struct file_closer {
  void operator()(FILE *file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<FILE, file_closer>;

bool fail(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

// libpng reports errors through longjmp; keep every C++ object out of the frames it jumps over.
bool write_rows(FILE *file, int width, int height, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 203 dots per inch, as pixels per metre.
  png_set_pHYs(png, info, 7992, 7992, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool read_rows(FILE *file, std::vector<uint8_t> &grey, int &width, int &height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep *rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  const size_t stride = png_get_rowbytes(png, info);
  if (width <= 0 || height <= 0 || stride != static_cast<size_t>(width)) png_error(png, "unexpected layout");
  grey.resize(stride * static_cast<size_t>(height));
  rows = static_cast<png_bytep *>(png_malloc(png, sizeof(png_bytep) * static_cast<size_t>(height)));
  for (int y = 0; y < height; ++y) rows[y] = grey.data() + stride * static_cast<size_t>(y);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_free(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::string &path, const canvas &picture, std::string *error) {
  if (picture.empty()) return fail(error, "empty picture");
  const int width = picture.width(), height = picture.height();
  const size_t stride = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> packed(stride * static_cast<size_t>(height), 0xFF);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t *row = packed.data() + stride * static_cast<size_t>(y);
    rows[static_cast<size_t>(y)] = row;
    for (int x = 0; x < width; ++x)
      if (picture.dot(x, y)) row[x / 8] = static_cast<uint8_t>(row[x / 8] & ~(0x80 >> (x % 8)));
  }
  // A regular file only: not through a link at the last step, and never a device or a FIFO.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return fail(error, path + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(error, path + ": not a regular file");
  }
  file_handle file(::fdopen(fd, "wb"));
  if (!file) {
    const int code = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return fail(error, path + ": " + std::strerror(code));
  }
  errno = 0;
  bool written = write_rows(file.get(), width, height, rows.data());
  int code = errno;
  if (written && std::fflush(file.get()) != 0) {
    written = false;
    code = errno;
  }
  if (std::fclose(file.release()) != 0 && written) {
    written = false;
    code = errno;
  }
  if (written) return true;
  ::unlink(path.c_str());  // no picture at all rather than a cut one
  return fail(error, path + ": " + (code != 0 ? std::strerror(code) : "PNG encoding failed"));
}

bool read_png(const std::string &path, canvas &picture, std::string *error) {
  file_handle file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(error, path + ": " + std::strerror(errno));
  std::vector<uint8_t> grey;
  int width = 0, height = 0;
  if (!read_rows(file.get(), grey, width, height)) return fail(error, path + ": not a readable PNG");
  picture = canvas(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] < 128) picture.set(x, y);
  return true;
}

}  // namespace zolt::render
