// Drivers from the catalogue, the rolls each takes and the options a shop sets.
#include <gtest/gtest.h>

#include <set>

#include "model_families.h"
#include "receipt_options.h"
#include "roll_media.h"
#include "zolt/zolt.h"

namespace {

using namespace zolt_app;

TEST(ModelFamilies, OneDriverPerReceiptFamilyWithItsHead) {
  const auto &families = receipt_families();
  ASSERT_FALSE(families.empty());
  std::set<std::string> names;
  for (const model_family &f : families) {
    EXPECT_TRUE(names.insert(f.driver_name).second) << f.driver_name << " twice";
    zolt_helper *helper = nullptr;
    ASSERT_EQ(zolt_helper_creator2(&helper, f.model_id), PRT_OK);
    EXPECT_NE(helper->capabilities->class_word & CMD_CLASS_RECEIPT, 0u) << f.driver_name;
    EXPECT_EQ(f.dots_per_line, helper->capabilities->dots_per_line) << f.driver_name;
    zolt_helper_destroy(helper);
  }
  const model_family *k1001 = family_by_driver("k1001");
  ASSERT_NE(k1001, nullptr);
  EXPECT_EQ(k1001->model_id, 0x1001u);
  EXPECT_EQ(k1001->dots_per_line, 576u);
  EXPECT_EQ(family_by_model_name("ZOLT K1001-A"), k1001);
  // Label-only models print no receipts.
  EXPECT_EQ(family_by_model_name("N3103-B"), nullptr);
  EXPECT_EQ(family_by_driver("n3103"), nullptr);
}

TEST(RollMedia, EachHeadTakesTheRollsItReaches) {
  struct row {
    unsigned dots;
    std::vector<int> widths;
  };
  const row rows[] = {
      {384, {5800}},
      {432, {5800, 6000}},
      {576, {5800, 6000, 8000}},
      {1680, {5800, 6000, 8000, 11200, 21600}},
  };
  for (const row &r : rows) {
    std::vector<int> widths;
    for (const roll_size &roll : rolls_for(r.dots, 203)) widths.push_back(roll.width);
    EXPECT_EQ(widths, r.widths) << r.dots << " dots";
  }
  const auto rolls = rolls_for(576, 203);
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
  EXPECT_EQ(darkness_level_of(-20), -6);
  EXPECT_EQ(darkness_level_of(250), 6);
}

}  // namespace
