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

void append(png_structp png, png_bytep data, png_size_t count) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  bool room = true;
  try {
    out->insert(out->end(), data, data + count);
  } catch (const std::bad_alloc &) {
    room = false;
  }
  if (!room) png_error(png, "out of memory");
}

void no_flush(png_structp) {}

// libpng reports errors through longjmp; keep every C++ object out of the frames it jumps over.
// The canvas rows are 1-bit grey as they stand, once inverted (a printed dot is black).
bool encode_rows(const canvas &picture, std::vector<uint8_t> &out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append, no_flush);
  // Receipts are mostly paper: the fastest level packs them nearly as well, in a fraction of the time.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 203 dots per inch, as pixels per metre.
  png_set_pHYs(png, info, 7992, 7992, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_invert_mono(png);
  // libpng copies each row before it transforms it: the canvas is only read.
  for (int y = 0; y < picture.height(); ++y) png_write_row(png, const_cast<png_bytep>(picture.row(y)));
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

bool encode_png(const canvas &picture, std::vector<uint8_t> &out, std::string *error) {
  out.clear();
  if (picture.empty()) return fail(error, "empty picture");
  if (!encode_rows(picture, out)) return fail(error, "PNG encoding failed (out of memory)");
  return true;
}

bool write_png(const std::string &path, const canvas &picture, std::string *error) {
  std::vector<uint8_t> encoded;
  if (!encode_png(picture, encoded, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  // A regular file only: not through a link at the last step, and never a device or a FIFO.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return fail(error, path + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(error, path + ": not a regular file");
  }
  size_t written = 0;
  int code = 0;
  while (written < encoded.size()) {
    const ssize_t n = ::write(fd, encoded.data() + written, encoded.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      code = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code == 0) return true;
  ::unlink(path.c_str());  // no picture at all rather than a cut one
  return fail(error, path + ": " + std::strerror(code));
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
