// Character pictures from an outline font (FreeType), fitted into the printer's character cells:
// font A 12 x 24 dots, font B 9 x 17, double-byte characters 24 x 24.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "render/canvas.h"

namespace zolt::render {

class glyph_source {
 public:
  // Opens the first usable font: `path` when given, else the CJK font of the system.
  explicit glyph_source(const std::string &path = "");
  ~glyph_source();
  glyph_source(const glyph_source &) = delete;
  glyph_source &operator=(const glyph_source &) = delete;

  bool ready() const { return face_ != nullptr; }
  const std::string &font_path() const { return path_; }

  // The character drawn into a cell of w by h dots, centred in its width and standing on the
  // cell's baseline; a character the font lacks becomes an outlined box.
  const canvas &cell(char32_t code, int w, int h);

 private:
  canvas draw(char32_t code, int w, int h);

  struct library;
  std::unique_ptr<library> library_;
  void *face_ = nullptr;  // FT_Face
  std::string path_;
  std::map<std::tuple<char32_t, int, int>, canvas> cache_;
};

}  // namespace zolt::render
