// The model catalogue and the capability records built from it.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/capabilities.h"
#include "foundation/catalogue.h"
#include "support/allocation_faults.h"

namespace {

// Checks the contents and order of the model table, the searches by name and by id, and the
// capability records made from a model id. The searches hand out pointers into the table, so rows
// are compared and stepped through without freeing anything, while a created record has to be
// given to model_capabilities_free. A record is asked for by id alone, so where rows share an id
// the first one speaks for them, and several checks hold the rows to that.
TEST(Catalogue, HasItsRowsInOrderWithTheCatchAllLast) {
  size_t count = 0;
  const model_entry *rows = zolt::catalogue_rows(&count);
  ASSERT_EQ(count, 106u);
  EXPECT_EQ(rows[0].model_id, 0x1001u);
  EXPECT_STREQ(rows[0].model_name, "K1001-A");
  EXPECT_STREQ(rows[104].model_name, "V3201-B");
  const model_entry &last = rows[105];
  EXPECT_EQ(last.model_id, 0xFFFFFFFFu);
  EXPECT_STREQ(last.vendor, "Unknown");
  EXPECT_STREQ(last.model_name, "unknown");
  EXPECT_STREQ(last.short_name, "");
  EXPECT_EQ(last.class_flags, 0xFFFFFFFFu);
  EXPECT_EQ(last.dots_per_line, 0u);
}

// The usual short name is vendor and model name, and the description adds the kind of device. The
// exceptions go row by row, not by family: K1003-C loses its hyphen in the short name but keeps it
// in the description, and N3103-A drops the N in both while N3103-B keeps it.
TEST(Catalogue, ShortNamesAndDescriptionsFollowTheRuleAndItsExceptions) {
  struct row_case {
    const char *name, *short_name, *description;
  };
  const row_case cases[] = {
      {"K1001-B", "Pelvo K1001-B", "Pelvo K1001-B Receipt Printer"},
      {"K1003-C", "Jaxtol K1003C", "Jaxtol K1003-C Receipt Printer"},
      {"K1006-A", "Jaxtol K1006A", "Jaxtol K1006-A Receipt Printer"},
      {"B1955-A", "Ebrun B1955-A", "Ebrun B1955-A Receipt Control Board"},
      {"B1956-A", "Ebrun B1956-A", "Ebrun B1956-A Receipt Control Board"},
      {"N3102-A", "ZOLT 3102-A", "ZOLT 3102-A Label Printer"},
      {"N3103-A", "ZOLT 3103-A", "ZOLT 3103-A Label Printer"},
      {"N3103-B", "ZOLT N3103-B", "ZOLT N3103-B Label Printer"},
      {"N3105-A", "ZOLT 3105-A", "ZOLT 3105-A Label Printer"},
      {"N1102-B", "ZOLT N1102-B", "ZOLT N1102-B Label Printer"},
      {"W1103-A", "Ostrak W1103-A", "Ostrak W1103-A Mobile Printer"},
      {"B1562-B", "ZOLT B1562-B", "ZOLT B1562-B Label Control Board"},
      {"V3201-B", "Rendal V3201-B", "Rendal V3201-B Label/Receipt Printer"},
  };
  for (const row_case &c : cases) {
    const model_entry *row = model_find_by_name(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_STREQ(row->short_name, c.short_name);
    EXPECT_STREQ(row->description, c.description);
  }
}

// Case, a trailing space and a missing suffix each make a name fail. The catch-all row is found
// only by its own name "unknown"; it is not a fallback for names that match nothing.
TEST(Catalogue, NamesAreComparedExactly) {
  const model_entry *unknown = model_find_by_name("unknown");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->model_id, 0xFFFFFFFFu);
  for (const char *name : {"Unknown", "k1001-a", "K1001-A ", "", "K1001"}) {
    EXPECT_EQ(model_find_by_name(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(model_find_by_name(nullptr), nullptr);
}

TEST(Catalogue, SearchesReturnTheFirstMatch) {
  size_t count = 0;
  const model_entry *rows = zolt::catalogue_rows(&count);
  // K1151-B stands twice; the search by name returns the first of the two.
  const model_entry *first = model_find_by_name("K1151-B");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->model_id, 0x1151u);
  // The result points into the table, so its neighbours can be read: first[1] is the second
  // K1151-B and first[-1] is K1151-A.
  EXPECT_EQ(first[1].model_id, 0x1151u);
  EXPECT_STREQ(first[1].model_name, "K1151-B");
  EXPECT_LT(first, &rows[count - 1]);
  EXPECT_STREQ(first[-1].model_name, "K1151-A");

  // The first row of an id decides its class flags, whichever name was used.
  EXPECT_STREQ(model_find_by_id(0x9601)->model_name, "V9601-A");
  EXPECT_EQ(model_find_by_id(0x9601)->class_flags, 0x3u);
  // The search by name reaches the row's own flags, 0x1, while the search by id stops at V9601-A
  // with 0x3. The two can therefore disagree about the same model.
  EXPECT_EQ(model_find_by_name("V9601-B")->class_flags, 0x1u);
  EXPECT_EQ(model_find_by_id(0x9602)->class_flags, 0x3u);
  // An id without a row gives null, not the catch-all row.
  EXPECT_EQ(model_find_by_id(0x1004), nullptr);
}

TEST(Catalogue, EveryIdHasOneKindOfRowsAndModelNamesAreKnown) {
  size_t count = 0;
  const model_entry *rows = zolt::catalogue_rows(&count);
  std::set<uint32_t> ids;
  for (size_t i = 0; i < count; ++i) {
    ids.insert(rows[i].model_id);
    EXPECT_EQ(rows[i].usb_vendor_id, 0u);
    // Compares each row with the first row of its id. They must agree on the width, because a
    // record made from the id cannot tell which of the rows was meant.
    EXPECT_EQ(model_find_by_id(rows[i].model_id)->dots_per_line, rows[i].dots_per_line);
  }
  // The 106 rows share 34 ids, the catch-all's among them.
  EXPECT_EQ(ids.size(), 34u);
}

// The expected values that vary by model; those common to the tested models are written out in the
// loop below.
struct capability_case {
  uint32_t model_id;
  uint8_t option_1, option_2, option_3, option_4, option_5, page_mode, raster;
  const char *info_text;
  float vertical_unit;
};

TEST(Capabilities, DefaultsAndOverridesByModel) {
  const capability_case cases[] = {
      {0x1001, 1, 23, 2, 3, 1, 1, 0, "576,936", 0.0625f}, {0x1002, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f},
      {0x1006, 1, 22, 2, 3, 1, 1, 0, "576,936", 0.0625f}, {0x1003, 1, 24, 2, 3, 1, 1, 0, "576,936", 0.0625f},
      {0x1011, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},          {0x1021, 0, 0, 2, 3, 0, 0, 0, "", 0.125f},
      {0x1101, 0, 0, 2, 0, 0, 0, 1, "", 0.125f},          {0x1102, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},
      {0x1191, 0, 0, 2, 0, 0, 1, 0, "", 0.125f},          {0x1541, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},
      {0x1562, 0, 0, 5, 0, 0, 1, 0, "", 0.125f},          {0x1955, 1, 5, 5, 3, 0, 0, 0, "", 0.0625f},
      {0x3001, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},          {0xFFFFFFFF, 0, 0, 2, 0, 0, 0, 0, "", 0.125f},
  };
  for (const capability_case &c : cases) {
    model_capabilities *record = nullptr;
    ASSERT_EQ(model_capabilities_create(c.model_id, &record), PRT_OK);
    SCOPED_TRACE(testing::Message() << std::hex << c.model_id);
    EXPECT_EQ(record->size, 84u);
    EXPECT_EQ(record->model_id, c.model_id);
    EXPECT_EQ(record->option_1, c.option_1);
    EXPECT_EQ(record->option_2, c.option_2);
    EXPECT_EQ(record->option_3, c.option_3);
    EXPECT_EQ(record->option_4, c.option_4);
    EXPECT_EQ(record->option_5, c.option_5);
    EXPECT_EQ(record->page_mode_supported, c.page_mode);
    EXPECT_EQ(record->raster_compression, c.raster);
    EXPECT_STREQ(record->info_text, c.info_text);
    // Exact comparison works here because 0.0625 and 0.125 are powers of two and have no rounding
    // error as floats.
    EXPECT_EQ(record->vertical_unit_mm, c.vertical_unit);
    EXPECT_EQ(record->horizontal_unit_mm, 0.125f);
    EXPECT_EQ(record->option_6, 1);
    EXPECT_EQ(record->option_7, 1);
    EXPECT_EQ(record->dots_per_mm, 8);
    // Eight dots per mm times 25.4 is 203.2 dots per inch, held as the whole number 203. The
    // horizontal unit of 0.125 mm is one such dot.
    EXPECT_EQ(record->dots_per_inch, 203u);
    EXPECT_STREQ(record->bar_code_types, "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE");
    EXPECT_EQ(record->dots_per_line, model_find_by_id(c.model_id)->dots_per_line);
    EXPECT_EQ(model_capabilities_free(record), PRT_OK);
  }
}

TEST(Capabilities, ClassWordCarriesTheIdsLowByte) {
  model_capabilities *record = nullptr;
  ASSERT_EQ(model_capabilities_create(0x1101, &record), PRT_OK);
  EXPECT_EQ(record->class_word, 0x00010401u);
  EXPECT_STREQ(record->model_name, "K1101-A");
  EXPECT_STREQ(record->short_name, "ZOLT K1101-A");
  model_capabilities_free(record);
  ASSERT_EQ(model_capabilities_create(0xFFFFFFFF, &record), PRT_OK);
  // The catch-all id leaves every bit of the class word set, so a test for any class bit succeeds.
  EXPECT_EQ(record->class_word, 0xFFFFFFFFu);
  model_capabilities_free(record);
}

TEST(Capabilities, FailuresLeaveNothing) {
  // Starts as a pointer that is not null, so the null seen after the failed call shows that create
  // cleared it.
  model_capabilities *record = reinterpret_cast<model_capabilities *>(0x1);
  EXPECT_EQ(model_capabilities_create(0x1004, &record), PRT_ERR_UNKNOWN_MODEL);
  EXPECT_EQ(record, nullptr);
  // Counted before the allocation fault is armed, so that an equal count afterwards shows the
  // failed create kept no block.
  const int64_t live = zolt_mem_live_blocks();
  zolt_mem_fail_nth(1);
  EXPECT_EQ(model_capabilities_create(0x1001, &record), PRT_ERR_NO_MEMORY);
  // Switches the fault off again before anything else allocates.
  zolt_mem_fail_nth(0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(zolt_mem_live_blocks(), live);
  // Freeing null is reported as a bad handle instead of being passed over.
  EXPECT_EQ(model_capabilities_free(nullptr), PRT_ERR_HANDLE);
}

}  // namespace
