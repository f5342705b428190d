#include "render/line_characters.h"

#include <algorithm>
#include <iterator>

namespace zolt::render {
namespace {

// The lines leaving the middle of the cell, up, right, down and left: 0 none, 1 single, 2 double.
enum arm { up, right, down, left };
struct line_character {
  char32_t code;
  int arms[4];
};

// Sorted by code: the single lines and the single and double mixes the code tables hold.
const line_character characters[] = {
    {0x2500, {0, 1, 0, 1}}, {0x2502, {1, 0, 1, 0}}, {0x250C, {0, 1, 1, 0}}, {0x2510, {0, 0, 1, 1}},
    {0x2514, {1, 1, 0, 0}}, {0x2518, {1, 0, 0, 1}}, {0x251C, {1, 1, 1, 0}}, {0x2524, {1, 0, 1, 1}},
    {0x252C, {0, 1, 1, 1}}, {0x2534, {1, 1, 0, 1}}, {0x253C, {1, 1, 1, 1}}, {0x2550, {0, 2, 0, 2}},
    {0x2551, {2, 0, 2, 0}}, {0x2552, {0, 2, 1, 0}}, {0x2553, {0, 1, 2, 0}}, {0x2554, {0, 2, 2, 0}},
    {0x2555, {0, 0, 1, 2}}, {0x2556, {0, 0, 2, 1}}, {0x2557, {0, 0, 2, 2}}, {0x2558, {1, 2, 0, 0}},
    {0x2559, {2, 1, 0, 0}}, {0x255A, {2, 2, 0, 0}}, {0x255B, {1, 0, 0, 2}}, {0x255C, {2, 0, 0, 1}},
    {0x255D, {2, 0, 0, 2}}, {0x255E, {1, 2, 1, 0}}, {0x255F, {2, 1, 2, 0}}, {0x2560, {2, 2, 2, 0}},
    {0x2561, {1, 0, 1, 2}}, {0x2562, {2, 0, 2, 1}}, {0x2563, {2, 0, 2, 2}}, {0x2564, {0, 2, 1, 2}},
    {0x2565, {0, 1, 2, 1}}, {0x2566, {0, 2, 2, 2}}, {0x2567, {1, 2, 0, 2}}, {0x2568, {2, 1, 0, 1}},
    {0x2569, {2, 2, 0, 2}}, {0x256A, {1, 2, 1, 2}}, {0x256B, {2, 1, 2, 1}}, {0x256C, {2, 2, 2, 2}},
};

const line_character *find(char32_t code) {
  const auto *found = std::lower_bound(std::begin(characters), std::end(characters), code,
                                       [](const line_character &c, char32_t wanted) { return c.code < wanted; });
  return found != std::end(characters) && found->code == code ? found : nullptr;
}

// How far an arm runs in from its edge: to the middle, to the far or the near side of the
// crossing line's strokes.
enum class reach { middle, far_single, far_double, near };

class drawing {
 public:
  drawing(int w, int h) : out_(w, h), w_(w), h_(h), t_(std::max(1, h / 12)) {}

  // The arm's band: `wide` the three strokes of a double line, else the one stroke (a single line,
  // or the gap of a double one), from the cell's edge to where `how` says.
  void band(int which, reach how, bool wide, bool on) {
    const bool horizontal = which == right || which == left;
    const int length = horizontal ? w_ : h_, across = horizontal ? h_ : w_;
    const int along_stroke = (length - t_) / 2, across_stroke = (across - t_) / 2;
    const bool from_end = which == right || which == down;
    int inner = length / 2;
    if (how == reach::far_single) inner = from_end ? along_stroke : along_stroke + t_;
    if (how == reach::far_double) inner = from_end ? along_stroke - t_ : along_stroke + 2 * t_;
    if (how == reach::near) inner = from_end ? along_stroke + t_ : along_stroke;
    const int a0 = from_end ? inner : 0, a1 = from_end ? length : inner;
    const int b0 = wide ? across_stroke - t_ : across_stroke, b1 = b0 + (wide ? 3 * t_ : t_);
    if (horizontal) {
      out_.fill(a0, b0, a1 - a0, b1 - b0, on);
    } else {
      out_.fill(b0, a0, b1 - b0, a1 - a0, on);
    }
  }

  canvas &picture() { return out_; }

 private:
  canvas out_;
  int w_, h_, t_;
};

}  // namespace

bool is_line_character(char32_t code) { return find(code) != nullptr; }

canvas line_character_cell(char32_t code, int w, int h) {
  const line_character *c = find(code);
  if (c == nullptr) return {};
  drawing d(w, h);
  const int *arms = c->arms;
  auto crossing = [&](int which) { return std::max(arms[(which + 1) % 4], arms[(which + 3) % 4]); };
  auto through = [&](int which) { return arms[(which + 1) % 4] > 0 && arms[(which + 3) % 4] > 0; };
  auto to_far_side = [&](int which) {
    const int weight = crossing(which);
    return weight == 2 ? reach::far_double : weight == 1 ? reach::far_single : reach::middle;
  };
  // Double lines: their three strokes, less the gap between the outer two. A gap meets the gap of a
  // crossing double line, runs on to the opposite arm, or stops at the single line it ends on.
  for (int which = 0; which < 4; ++which)
    if (arms[which] == 2) d.band(which, to_far_side(which), true, true);
  for (int which = 0; which < 4; ++which) {
    if (arms[which] != 2) continue;
    const reach gap = crossing(which) == 2        ? reach::far_single
                      : arms[(which + 2) % 4] > 0 ? reach::middle
                      : crossing(which) == 1      ? reach::near
                                                  : reach::middle;
    d.band(which, gap, false, false);
  }
  // Single lines on top: through to the opposite arm, to the near stroke of a double line they end
  // on, or across the line they turn into.
  for (int which = 0; which < 4; ++which) {
    if (arms[which] != 1) continue;
    const reach how = arms[(which + 2) % 4] > 0                ? reach::middle
                      : through(which) && crossing(which) == 2 ? reach::near
                                                               : to_far_side(which);
    d.band(which, how, false, true);
  }
  return d.picture();
}

}  // namespace zolt::render
