// Bitmap fixtures on disk for the image tests.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "support/bmp_writer.h"
#include "zolt/zolt_export.h"
#include "zolt/zolt_helper.h"

namespace zolt::test {

// A temporary directory whose files are handed out by wide path.
class image_files {
 public:
  // Writes the file and returns its UTF-16 path (kept alive by this object).
  const zolt_wchar *add(const std::string &name, const bytes &content) {
    paths_.push_back(wide(dir_.write(name, content)));
    return paths_.back().c_str();
  }
  const zolt_wchar *missing(const std::string &name) {
    paths_.push_back(wide((dir_.path() / name).string()));
    return paths_.back().c_str();
  }
  std::string narrow(const std::string &name) const { return (dir_.path() / name).string(); }
  const temp_dir &dir() const { return dir_; }

 private:
  temp_dir dir_;
  std::deque<std::u16string> paths_;  // stable addresses
};

// A picture of width x height with a pattern that makes every bit position differ.
inline bytes pattern_picture(int32_t width, int32_t height) {
  return bmp_24(width, height, [](int32_t x, int32_t y) { return (x * 7 + y * 3) % 5 < 2 ? black : white; });
}

struct image_operation {
  const char *name;
  std::function<int32_t(zolt_helper *, const zolt_wchar *)> run;
};

// Every operation that takes a bitmap file, add_image first.
inline const image_operation file_operations[] = {
    {"add_image", [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_add_image(h, p, 0); }},
    {"define_NV", [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image(h, p, 0x41, 0x41); }},
    {"define_NV_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image_column(h, p, 0x41, 0x41); }},
    {"define_downloaded",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image(h, p, 0x41, 0x41); }},
    {"define_downloaded_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image_column(h, p, 0x41, 0x41); }},
    {"define_downloaded_compatible", zolt_helper_define_downloaded_image_compatible},
    {"define_buffered", zolt_helper_define_buffered_image},
    {"define_buffered_column", zolt_helper_define_buffered_image_column},
    {"define_NV_compatible",
     [](zolt_helper *h, const zolt_wchar *p) {
       const zolt_wchar *paths[] = {p, p, p};
       return zolt_helper_define_NV_image_compatible(h, paths, 3);
     }},
};

}  // namespace zolt::test
