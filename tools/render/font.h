// Character pictures from outline fonts (FreeType), fitted into the printer's character cells:
// font A 12 x 24 dots, font B 9 x 17, double-byte characters 24 x 24.
//
// A chain of fonts: WenQuanYi Zen Hei Mono first (CJK, and Latin letters half as wide as a Chinese
// character, which is what a printer's 12-dot and 24-dot cells are), then DejaVu, VL Gothic and
// Noto for the Latin, Greek, Cyrillic, Hebrew, Arabic and Thai letters, the half-width katakana and
// the symbols it lacks. A glyph missing in
// one font is taken from the next; a character no font has is drawn as a box.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "render/canvas.h"

namespace zolt::render {

class glyph_source {
 public:
  // `path`, when given, is the first font of the chain; the system's fonts follow.
  explicit glyph_source(const std::string &path = "");
  ~glyph_source();
  glyph_source(const glyph_source &) = delete;
  glyph_source &operator=(const glyph_source &) = delete;

  bool ready() const { return !faces_.empty(); }
  // The fonts of the chain, first to last.
  const std::vector<std::string> &font_paths() const { return paths_; }
  // Whether some font of the chain has the character (space and U+FFFD count as had: they are
  // drawn as blank and as a box on purpose).
  bool has_glyph(char32_t code);

  // The character drawn into a cell of w by h dots, centred in its width and standing on the
  // cell's baseline; a character no font has, and U+FFFD, become an outlined box.
  const canvas &cell(char32_t code, int w, int h);

 private:
  canvas draw(char32_t code, int w, int h);
  // The first face with the character, with its glyph index; nullptr when none has it.
  void *face_for(char32_t code, unsigned &index);

  struct library;
  std::unique_ptr<library> library_;
  std::vector<void *> faces_;  // FT_Face
  std::vector<std::string> paths_;
  std::map<std::tuple<char32_t, int, int>, canvas> cache_;
};

}  // namespace zolt::render
