// The paper a receipt printer takes: rolls of a fixed width and any length. Sizes are in hundredths
// of millimetres, as IPP and PAPPL count them.
#pragma once

#include <string>
#include <vector>

namespace zolt::app {

struct roll_size {
  int width = 0;            // paper width
  int printable_width = 0;  // what the head reaches on that paper
  std::string pwg_name;     // fixed-length entry, e.g. "roll_receipt-80mm_80x297mm"
};

// Longest and shortest receipt a custom length may ask for.
constexpr int longest_receipt = 300000;  // 3 m
constexpr int shortest_receipt = 2500;   // 25 mm
// Length of the fixed-size entries: a page of this length is trimmed to its last printed row.
constexpr int default_receipt_length = 29700;

// The rolls a printer takes, narrowest first: the trade's narrower rolls and, last, the roll its
// head is made for (paper_width_mm, from the catalogue).
std::vector<roll_size> rolls_for(unsigned paper_width_mm, unsigned dots_per_line, unsigned dots_per_inch);
// PWG names of the custom range for those rolls ("roll_min_..." and "roll_max_...").
std::string custom_min_name(const std::vector<roll_size> &sizes);
std::string custom_max_name(const std::vector<roll_size> &sizes);

}  // namespace zolt::app
