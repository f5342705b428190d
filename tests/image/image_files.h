// Bitmap fixtures on disk for the image tests.
#pragma once

#include <deque>
#include <string>

#include "support/bmp_writer.h"
#include "zolt/zolt_export.h"

namespace zolt_test {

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

}  // namespace zolt_test
