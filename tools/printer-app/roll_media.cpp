#include "roll_media.h"

#include <algorithm>
#include <cstdio>

namespace zolt::app {
namespace {

struct roll_row {
  int width;
  int printable_width;
};

// Paper widths of the shop trade and the width a head made for wider paper prints on them.
constexpr roll_row rolls[] = {
    {5800, 4800},    // 58 mm: 384 dots at 203 dpi
    {8000, 7200},    // 80 mm: 576 dots
    {11200, 10400},  // 112 mm: 832 dots
    {21600, 21000},  // 216 mm: 1680 dots
};

std::string mm(int hundredths) {
  char text[32];
  if (hundredths % 100 == 0) {
    std::snprintf(text, sizeof text, "%d", hundredths / 100);
  } else {
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    // PWG names use the shortest decimal form.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    return s;
  }
  return text;
}

std::string roll_name(const char *prefix, int width, int length) {
  return std::string(prefix) + mm(width) + "x" + mm(length) + "mm";
}

}  // namespace

std::vector<roll_size> rolls_for(unsigned paper_width_mm, unsigned dots_per_line, unsigned dots_per_inch) {
  const int head = static_cast<int>(dots_per_line * 2540.0 / (dots_per_inch ? dots_per_inch : 203) + 0.5);
  const int paper = static_cast<int>(paper_width_mm) * 100;
  std::vector<roll_size> out;
  auto add = [&](int width, int printable) {
    const std::string name = "roll_receipt-" + mm(width) + "mm_";
    out.push_back({width, std::min(printable, width), roll_name(name.c_str(), width, default_receipt_length)});
  };
  for (const roll_row &r : rolls) {
    if (r.width < paper) add(r.width, std::min(r.printable_width, head));
  }
  // The printer's own roll, which its head spans.
  add(paper > 0 ? paper : head, head);
  return out;
}

std::string custom_min_name(const std::vector<roll_size> &sizes) {
  return roll_name("roll_min_", sizes.front().width, shortest_receipt);
}

std::string custom_max_name(const std::vector<roll_size> &sizes) {
  return roll_name("roll_max_", sizes.back().width, longest_receipt);
}

}  // namespace zolt::app
