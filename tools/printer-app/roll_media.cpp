#include "roll_media.h"

#include <cstdio>

namespace zolt_app {
namespace {

struct roll_row {
  int width;
  int printable_width;
};

// Paper widths of the shop trade and the width their printers print on them.
constexpr roll_row rolls[] = {
    {5800, 4800},    // 58 mm: 384 dots at 203 dpi
    {6000, 5400},    // 60 mm: 432 dots
    {8000, 7200},    // 80 mm: 576 dots
    {11200, 10400},  // 112 mm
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

std::vector<roll_size> rolls_for(unsigned dots_per_line, unsigned dots_per_inch) {
  const int head = static_cast<int>(dots_per_line * 2540.0 / (dots_per_inch ? dots_per_inch : 203) + 0.5);
  std::vector<roll_size> out;
  for (const roll_row &r : rolls) {
    // A roll narrower than the head is printed at its own printable width; 1 mm of rounding is
    // allowed so that 576 dots at 203 dpi (72.07 mm) takes the 72 mm roll.
    if (r.printable_width > head + 100) break;
    const std::string size = mm(r.width) + "mm";
    out.push_back({r.width, r.printable_width, roll_name(("roll_receipt-" + size + "_").c_str(), r.width,
                                                         default_receipt_length)});
  }
  if (out.empty() || out.back().printable_width + 100 < head) {
    // A head wider than every roll of the table prints on paper its own width.
    const int width = head;
    out.push_back({width, head, roll_name("roll_receipt-wide_", width, default_receipt_length)});
  }
  return out;
}

std::string custom_min_name(const std::vector<roll_size> &rolls) {
  return roll_name("roll_min_", rolls.front().width, shortest_receipt);
}

std::string custom_max_name(const std::vector<roll_size> &rolls) {
  return roll_name("roll_max_", rolls.back().width, longest_receipt);
}

}  // namespace zolt_app
