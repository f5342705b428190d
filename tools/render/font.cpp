#include "render/font.h"

#include "render/line_characters.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zolt::render {
namespace {

// The chain: a font file and, for a collection, the family to take from it (empty: its first face).
struct chain_font {
  const char *path;
  const char *family;
};
const chain_font system_fonts[] = {
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "WenQuanYi Zen Hei Mono"},
    {"/usr/share/fonts/wqy-zenhei/wqy-zenhei.ttc", "WenQuanYi Zen Hei Mono"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", ""},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
    {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", ""},  // half-width katakana
    {"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", ""},
    {"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", ""},
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", ""},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", ""},
    {"/usr/share/fonts/truetype/noto/NotoSansSymbols-Regular.ttf", ""},
    {"/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf", ""},
};

}  // namespace

struct glyph_source::library {
  FT_Library handle = nullptr;
  ~library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

glyph_source::glyph_source(const std::string &path) : library_(std::make_unique<library>()) {
  if (FT_Init_FreeType(&library_->handle) != 0) return;
  std::vector<chain_font> chain;
  if (!path.empty()) chain.push_back({path.c_str(), ""});
  chain.insert(chain.end(), std::begin(system_fonts), std::end(system_fonts));
  for (const chain_font &font : chain) {
    if (std::find(paths_.begin(), paths_.end(), font.path) != paths_.end()) continue;  // one collection, once
    FT_Face face = nullptr;
    if (FT_New_Face(library_->handle, font.path, -1, &face) != 0) continue;
    const FT_Long faces = face->num_faces;
    FT_Done_Face(face);
    FT_Face chosen = nullptr;  // the family asked for, else the collection's first face
    for (FT_Long index = 0; index < faces; ++index) {
      if (FT_New_Face(library_->handle, font.path, index, &face) != 0) continue;
      if (font.family[0] == '\0' || (face->family_name && std::strcmp(face->family_name, font.family) == 0)) {
        if (chosen) FT_Done_Face(chosen);
        chosen = face;
        break;
      }
      if (!chosen) {
        chosen = face;
      } else {
        FT_Done_Face(face);
      }
    }
    if (chosen == nullptr) continue;
    faces_.push_back(chosen);
    paths_.emplace_back(font.path);
  }
}

glyph_source::~glyph_source() {
  for (void *face : faces_) FT_Done_Face(static_cast<FT_Face>(face));
}

void *glyph_source::face_for(char32_t code, unsigned &index) {
  for (void *face : faces_) {
    index = FT_Get_Char_Index(static_cast<FT_Face>(face), code);
    if (index != 0) return face;
  }
  return nullptr;
}

bool glyph_source::has_glyph(char32_t code) {
  unsigned index = 0;
  return code == U' ' || code == 0x3000 || code == 0xFFFD || is_line_character(code) ||
         face_for(code, index) != nullptr;
}

const canvas &glyph_source::cell(char32_t code, int w, int h) {
  const auto key = std::make_tuple(code, w, h);
  auto found = cache_.find(key);
  if (found == cache_.end()) found = cache_.emplace(key, draw(code, w, h)).first;
  return found->second;
}

canvas glyph_source::draw(char32_t code, int w, int h) {
  canvas out(w, h);
  auto box = [&] {
    out.fill(1, 2, w - 2, 1);
    out.fill(1, h - 3, w - 2, 1);
    out.fill(1, 2, 1, h - 4);
    out.fill(w - 2, 2, 1, h - 4);
  };
  if (code == U' ' || code == 0x3000) return out;
  if (is_line_character(code)) return line_character_cell(code, w, h);
  unsigned index = 0;
  auto *face = code == 0xFFFD ? nullptr : static_cast<FT_Face>(face_for(code, index));
  if (!face) {
    box();
    return out;
  }
  // The font's whole height (ascender to descender) fills the cell's height; a full-width character
  // fills the cell's width, a half-width one half of an em.
  const bool full_width = w >= h;
  const double extent = static_cast<double>(face->ascender - face->descender);
  const double em = face->units_per_EM;
  const auto pixel_height = static_cast<FT_UInt>(std::max(1.0, h * em / extent));
  const auto pixel_width = static_cast<FT_UInt>(std::max(1, full_width ? w : 2 * w));
  auto load = [&](FT_UInt width, FT_Int32 hinting) {
    FT_Set_Pixel_Sizes(face, width, pixel_height);
    return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | hinting) == 0;
  };
  auto left_edge = [&] { return (w - static_cast<int>(face->glyph->advance.x >> 6)) / 2 + face->glyph->bitmap_left; };
  if (!load(pixel_width, FT_LOAD_TARGET_MONO)) {
    box();
    return out;
  }
  // A letter wider than a half-width cell (the CJK font's Cyrillic and Greek are proportional, wider
  // than its Latin) is narrowed to fit, as a printer's font has every character of its code tables
  // in the one cell: drawn at full size, its sides would be cut off. The font's own hints, made for
  // its proportions, drop strokes of a narrowed letter; the auto-hinter keeps them.
  const int ink = static_cast<int>(face->glyph->bitmap.width);
  const bool narrowed = !full_width && ink > 0 && (left_edge() < 0 || left_edge() + ink > w);
  const auto fitting = static_cast<FT_UInt>(std::max(1, static_cast<int>(pixel_width) * std::max(w - 2, 1) / ink));
  if (narrowed && !load(fitting, FT_LOAD_FORCE_AUTOHINT)) {
    box();
    return out;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  const int baseline = static_cast<int>(h * face->ascender / extent + 0.5);
  // A narrowed letter has its ink centred.
  const int left = narrowed ? (w - static_cast<int>(bitmap.width)) / 2 : left_edge();
  const int top = baseline - slot->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char *bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col)
      if (bits[col / 8] & (0x80 >> (col % 8))) out.set(left + static_cast<int>(col), top + static_cast<int>(row));
  }
  return out;
}

}  // namespace zolt::render
