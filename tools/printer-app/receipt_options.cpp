/*
 * Maps keyword values to fields of receipt_options through one table, which serves both for
 * listing the choices and for applying them. A keyword's position in its list is the index into
 * the matching value array above it, so the two must be reordered or extended together.
 */
#include "receipt_options.h"

#include <cmath>

namespace zolt::app {
namespace {

// In the order of the keywords below.
constexpr cut_moment cut_moments[] = {cut_moment::job, cut_moment::each_page, cut_moment::never};
constexpr cut_kind cut_kinds[] = {cut_kind::partial, cut_kind::full};
constexpr bool thresholds[] = {false, true};
constexpr drawer_moment drawer_moments[] = {drawer_moment::never, drawer_moment::before_job,
                                            drawer_moment::after_job};

}  // namespace

// Built on the first call and shared afterwards. The lambdas capture nothing, which lets them be
// stored as plain function pointers. For example, "each-page" is at index 1 of "cut-after", and
// cut_moments[1] is each_page, although the enum itself numbers it 0.
const std::vector<keyword_option> &keyword_options() {
  static const std::vector<keyword_option> options = {
      {"cut-after",
       {"job", "each-page", "never"},
       [](receipt_options &o, size_t i) { o.cut = cut_moments[i]; }},
      {"cut-type",
       {"partial", "full"},
       [](receipt_options &o, size_t i) { o.cut_type = cut_kinds[i]; }},
      {"cash-drawer",
       {"none", "before-job", "after-job"},
       [](receipt_options &o, size_t i) { o.drawer = drawer_moments[i]; }},
      {"dithering",
       {"floyd-steinberg", "threshold"},
       [](receipt_options &o, size_t i) { o.threshold = thresholds[i]; }},
  };
  return options;
}

bool apply_keyword(receipt_options &options, const std::string &name, const std::string &keyword) {
  for (const keyword_option &option : keyword_options()) {
    if (name != option.name) continue;
    for (size_t i = 0; i < option.keywords.size(); ++i) {
      if (keyword == option.keywords[i]) {
        option.choose(options, i);
        return true;
      }
    }
    // The name matched but the keyword did not, so the search ends here with the options
    // unchanged.
    return false;
  }
  return false;
}

int darkness_level_of(int configured_percent) {
  if (configured_percent < 0) configured_percent = 0;
  if (configured_percent > 100) configured_percent = 100;
  // The percentage is rounded to one of the steps 0 to 12 and then shifted down by 6: 0 gives -6,
  // 50 gives 0, 75 gives 3 and 100 gives 6.
  return static_cast<int>(std::lround(configured_percent * (darkness_levels - 1) / 100.0)) - darkness_levels / 2;
}

}  // namespace zolt::app
