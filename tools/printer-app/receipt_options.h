// What a shop chooses per printer or per job, as IPP attributes: when and how to cut, when to open
// the drawer, how dark to print. Each option is a keyword attribute with a table of its values.
#pragma once

#include <string>
#include <vector>

namespace zolt::app {

enum class cut_moment { each_page, job, never };
enum class cut_kind { partial, full };
enum class drawer_moment { never, before_job, after_job };

struct receipt_options {
  cut_moment cut = cut_moment::job;
  cut_kind cut_type = cut_kind::partial;
  drawer_moment drawer = drawer_moment::never;
  int darkness_level = 0;  // -6 (lightest) .. +6; 0 leaves the printer's own setting
  bool set_darkness = false;
  // Grey is dithered (Floyd-Steinberg: photographs and logos keep their tones) unless the printer or
  // the job asks for a threshold: dots where the page is darker than half (crisp text, bar codes).
  bool threshold = false;
};

// One vendor attribute: its IPP name, its keywords (the first is the default) and what choosing the
// keyword at `index` sets.
struct keyword_option {
  const char *name;
  std::vector<const char *> keywords;
  void (*choose)(receipt_options &options, size_t index);
};

// "cut-after" (job, each-page, never), "cut-type" (partial, full), "cash-drawer" (none,
// before-job, after-job), "dithering" (floyd-steinberg, threshold).
const std::vector<keyword_option> &keyword_options();

// Applies one attribute value; false when the name or keyword is not ours (the option stays).
bool apply_keyword(receipt_options &options, const std::string &name, const std::string &keyword);

// print-darkness levels the printer takes, and the level of PAPPL's 0..100 darkness scale.
constexpr int darkness_levels = 13;
int darkness_level_of(int configured_percent);

}  // namespace zolt::app
