// Drivers from the catalogue, the rolls each takes and the options a shop sets.
#include <gtest/gtest.h>

#include <set>

#include "model_families.h"
#include "receipt_options.h"
#include "roll_media.h"
#include "zolt/zolt_catalogue.h"

namespace {

using namespace zolt::app;

// Holds the printer application's tables to the model catalogue: driver families must agree with
// the catalogue records they name, rolls must follow from paper and head width, and keywords and
// percentages must turn into the right settings. Each test builds its own inputs and shares no
// state with the others.
TEST(ModelFamilies, OneDriverPerReceiptFamilyWithItsHead) {
  const auto &families = receipt_families();
  ASSERT_FALSE(families.empty());
  std::set<std::string> names;
  for (const model_family &f : families) {
    EXPECT_TRUE(names.insert(f.driver_name).second) << f.driver_name << " twice";
    const zolt_model_info *first = zolt_model_find_id(f.model_id);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->features & ZOLT_MODEL_RECEIPT_COMMANDS, 0u) << f.driver_name;
    EXPECT_EQ(f.dots_per_line, first->dots_per_line) << f.driver_name;
    for (const std::string &name : f.model_names) EXPECT_EQ(zolt_model_find(name.c_str())->model_id, f.model_id);
  }
  const model_family *k1001 = family_by_driver("k1001");
  ASSERT_NE(k1001, nullptr);
  EXPECT_EQ(k1001->model_id, 0x1001u);
  EXPECT_EQ(k1001->dots_per_line, 576u);
  // Pointers are compared, not contents: both lookups must return the same table entry.
  EXPECT_EQ(family_by_model_name("ZOLT K1001-A"), k1001);
  EXPECT_GE(k1001->model_names.size(), 7u) << "every name of the family";
  // Label-only models print no receipts.
  EXPECT_EQ(family_by_model_name("N3103-B"), nullptr);
  EXPECT_EQ(family_by_driver("n3103"), nullptr);
}

TEST(RollMedia, EachHeadTakesTheRollsItReaches) {
  struct row {
    unsigned paper_mm, dots;
    std::vector<int> widths, printable;
  };
  // Widths are in hundredths of a millimetre. The last roll of a row prints as wide as the head:
  // 576 dots at 203 dpi are 576 * 2540 / 203 = 7207, rounded. Narrower rolls have set widths, so
  // 58 mm paper gives 4800 on that head but 4805 on a 384-dot one.
  const row rows[] = {
      {58, 384, {5800}, {4805}},
      {58, 432, {5800}, {5405}},
      {80, 576, {5800, 8000}, {4800, 7207}},
      {112, 864, {5800, 8000, 11200}, {4800, 7200, 10811}},
      {216, 1680, {5800, 8000, 11200, 21600}, {4800, 7200, 10400, 21021}},
  };
  for (const row &r : rows) {
    std::vector<int> widths, printable;
    for (const roll_size &roll : rolls_for(r.paper_mm, r.dots, 203)) {
      widths.push_back(roll.width);
      printable.push_back(roll.printable_width);
    }
    // Order counts in this comparison: rolls come narrowest first, and back() below relies on it
    // to get the widest.
    EXPECT_EQ(widths, r.widths) << r.dots << " dots";
    EXPECT_EQ(printable, r.printable) << r.dots << " dots";
  }
  const auto rolls = rolls_for(80, 576, 203);
  EXPECT_EQ(rolls.back().pwg_name, "roll_receipt-80mm_80x297mm");
  EXPECT_EQ(custom_min_name(rolls), "roll_min_58x25mm");
  EXPECT_EQ(custom_max_name(rolls), "roll_max_80x3000mm");
}

TEST(ReceiptOptions, KeywordsSetTheirOptionAndOthersAreRefused) {
  receipt_options o;
  EXPECT_TRUE(apply_keyword(o, "cut-after", "each-page"));
  EXPECT_EQ(o.cut, cut_moment::each_page);
  EXPECT_TRUE(apply_keyword(o, "cut-type", "full"));
  EXPECT_EQ(o.cut_type, cut_kind::full);
  EXPECT_TRUE(apply_keyword(o, "cash-drawer", "after-job"));
  EXPECT_EQ(o.drawer, drawer_moment::after_job);
  // A refused value must leave the option alone: cut still holds each_page when it is checked
  // again below.
  EXPECT_FALSE(apply_keyword(o, "cut-after", "sometimes"));
  EXPECT_FALSE(apply_keyword(o, "staple", "yes"));
  EXPECT_EQ(o.cut, cut_moment::each_page);
  // Defaults are the first keyword of each option.
  receipt_options defaults;
  for (const keyword_option &k : keyword_options()) EXPECT_TRUE(apply_keyword(defaults, k.name, k.keywords[0]));
  EXPECT_EQ(defaults.cut, cut_moment::job);
  EXPECT_EQ(defaults.cut_type, cut_kind::partial);
  EXPECT_EQ(defaults.drawer, drawer_moment::never);
}

TEST(ReceiptOptions, DarknessPercentMapsOntoThePrintersLevels) {
  EXPECT_EQ(darkness_level_of(0), -6);
  EXPECT_EQ(darkness_level_of(50), 0);
  EXPECT_EQ(darkness_level_of(100), 6);
  // Percentages outside 0 to 100 are clamped to the end levels.
  EXPECT_EQ(darkness_level_of(-20), -6);
  EXPECT_EQ(darkness_level_of(250), 6);
}

}  // namespace
