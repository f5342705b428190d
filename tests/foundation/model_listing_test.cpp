// The catalogue as users search it: every row with its record, widths in mm, features, suggestions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/capabilities.h"
#include "foundation/catalogue.h"
#include "zolt/zolt_catalogue.h"

namespace {

// Compares the public model listing with the internal catalogue and the capability records, then
// checks its searches and its spelling suggestions. The first test walks the rows by index and
// ties listing entry i to catalogue row i; the later ones check chosen entries against written-out
// values and positions. Entries are borrowed and never freed here, while the records made for
// comparison are freed within the loop. Suggestions are gathered through a helper that turns the
// returned names into strings.
TEST(ModelListing, EveryRowAgreesWithTheCatalogueAndTheRecordTheHelperGets) {
  size_t count = 0;
  const model_entry *rows = zolt::catalogue_rows(&count);
  ASSERT_EQ(zolt_model_count(), count);
  // The index one past the last entry gives null, so a caller can also walk the list until null.
  EXPECT_EQ(zolt_model_at(static_cast<uint32_t>(count)), nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    const zolt_model_info *model = zolt_model_at(i);
    ASSERT_NE(model, nullptr) << i;
    SCOPED_TRACE(model->model_name);
    EXPECT_EQ(model->model_name, rows[i].model_name);  // the catalogue's own texts, not copies
    EXPECT_EQ(model->description, rows[i].description);
    EXPECT_EQ(model->model_id, rows[i].model_id);
    EXPECT_EQ(model->class_flags, rows[i].class_flags);
    EXPECT_EQ(model->dots_per_line, rows[i].dots_per_line);
    model_capabilities *record = nullptr;
    ASSERT_EQ(model_capabilities_create(rows[i].model_id, &record), PRT_OK);
    // Both sides are reduced to true or false first, since a feature bit and a record field may
    // hold different nonzero values.
    EXPECT_EQ((model->features & ZOLT_MODEL_PAGE_MODE) != 0, record->page_mode_supported != 0);
    EXPECT_EQ((model->features & ZOLT_MODEL_RASTER_COMPRESSION) != 0, record->raster_compression != 0);
    // Taken from the record's class word, which belongs to the id, and not from the row's own
    // class_flags.
    EXPECT_EQ((model->features & ZOLT_MODEL_RECEIPT_COMMANDS) != 0, (record->class_word & CMD_CLASS_RECEIPT) != 0);
    EXPECT_EQ(model->vertical_unit_mm, record->vertical_unit_mm);
    EXPECT_STREQ(model->bar_code_types, record->bar_code_types);
    EXPECT_STREQ(model->code_pages, record->code_pages);
    EXPECT_EQ(model->dots_per_mm, record->dots_per_mm);
    model_capabilities_free(record);
    // Descriptions end with the kind.
    const std::string description = model->description, kind = model->kind;
    // For "Pelvo K1001-B Receipt Printer", 29 characters less the 15 of the kind start the
    // comparison at 14. The catch-all's kind is empty, so there the empty end of the text is
    // compared and matches.
    EXPECT_EQ(description.substr(description.size() - kind.size()), kind);
  }
}

TEST(ModelListing, WidthsKindsAndFeaturesOfChosenRows) {
  // The paper width is a roll size, not the printable width rounded: 48 mm and 54 mm both go with
  // 58 mm paper. At eight dots per mm, 72 mm is 576 dots, and the catch-all's zero dots give zero
  // for both widths.
  struct model_case {
    const char *name;
    float printable_mm;
    uint32_t paper_mm;
    const char *kind;
    uint32_t features;
  };
  constexpr uint32_t receipt = ZOLT_MODEL_RECEIPT_COMMANDS, page = ZOLT_MODEL_PAGE_MODE,
                     query = ZOLT_MODEL_STATUS_QUERY;
  const model_case cases[] = {
      {"K1001-A", 72.0f, 80, "Receipt Printer", receipt | page | query},
      {"K1003-C", 72.0f, 80, "Receipt Printer", receipt | page | query},  // short name differs
      {"K1011-A", 48.0f, 58, "Receipt Printer", receipt | query},
      {"K1021-A", 54.0f, 58, "Receipt Printer", receipt | query},
      {"K1101-A", 48.0f, 58, "Receipt Printer", receipt | query | ZOLT_MODEL_RASTER_COMPRESSION},
      {"K1191-A", 210.0f, 216, "Receipt Printer", receipt | page | query},
      {"B1541-A", 48.0f, 58, "Receipt Control Board", receipt | page | query | ZOLT_MODEL_USB_CONTROL},
      {"B1955-A", 72.0f, 80, "Receipt Control Board", receipt},
      {"N3102-A", 106.0f, 112, "Label Printer", ZOLT_MODEL_LABEL_COMMANDS},  // described by its sold name
      {"N2042-A", 108.0f, 112, "Label Printer", 0},
      // The commands follow the id's first row (0x3), though this row's own flags are 0x1.
      {"V9601-B", 48.0f, 58, "Label/Receipt Printer", receipt | ZOLT_MODEL_LABEL_COMMANDS},
      {"unknown", 0.0f, 0, "", receipt | ZOLT_MODEL_LABEL_COMMANDS | ZOLT_MODEL_USB_CONTROL | query | ZOLT_MODEL_CATCH_ALL},
  };
  for (const model_case &c : cases) {
    const zolt_model_info *model = zolt_model_find(c.name);
    ASSERT_NE(model, nullptr) << c.name;
    // Allows for the last bits of rounding in the float, while the paper width is a whole number
    // and must match exactly.
    EXPECT_FLOAT_EQ(model->printable_width_mm, c.printable_mm) << c.name;
    EXPECT_EQ(model->paper_width_mm, c.paper_mm) << c.name;
    EXPECT_STREQ(model->kind, c.kind) << c.name;
    // The whole word is compared, so a feature too many fails just as a missing one does.
    EXPECT_EQ(model->features, c.features) << c.name;
  }
}

TEST(ModelListing, FindsByExactNameAndByIdAsTheLibraryDoes) {
  // Pointers are compared: the search returns the listing's own entry, not a copy.
  EXPECT_EQ(zolt_model_find("K1001-A"), zolt_model_at(0));
  EXPECT_EQ(zolt_model_find("k1001-a"), nullptr);
  EXPECT_EQ(zolt_model_find("K1001-A "), nullptr);
  EXPECT_EQ(zolt_model_find(nullptr), nullptr);
  ASSERT_NE(zolt_model_find_id(0x9601), nullptr);
  EXPECT_STREQ(zolt_model_find_id(0x9601)->model_name, "V9601-A");
  EXPECT_EQ(zolt_model_find_id(0x1004), nullptr);
  // The doubled row: the first of the two is found.
  EXPECT_EQ(zolt_model_find("K1151-B"), zolt_model_at(47));
  EXPECT_STREQ(zolt_model_at(48)->model_name, "K1151-B");
}

// Capacity must not exceed eight, the size of the array, because the library is told it may fill
// that many places. Only the count it returns is turned into strings.
std::vector<std::string> suggestions(const char *misspelt, uint32_t capacity = 5) {
  const char *names[8] = {};
  const uint32_t count = zolt_model_suggest(misspelt, names, capacity);
  EXPECT_LE(count, capacity);
  return std::vector<std::string>(names, names + count);
}

TEST(ModelListing, SuggestsTheNearestNamesForAMisspeltOne) {
  using names = std::vector<std::string>;
  EXPECT_EQ(suggestions("k1001-a", 1), names{"K1001-A"});  // case only
  EXPECT_EQ(suggestions("K1001A", 1), names{"K1001-A"});   // hyphen left out
  EXPECT_EQ(suggestions("K1O01-A", 1), names{"K1001-A"});  // letter O for zero
  // Names that are equally near come out as A, B, C.
  EXPECT_EQ(suggestions("K1001-Z", 3), (names{"K1001-A", "K1001-B", "K1001-C"}));
  EXPECT_EQ(suggestions("N3001-A", 2), (names{"N3001-A", "N3001-B"}));  // itself first
  const names twice = suggestions("K1151-B", 3);
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_EQ(twice[0], "K1151-B");
  EXPECT_NE(twice[1], "K1151-B") << "the doubled row is named once";
  // A name too far from the catalogue gets an empty answer, not the best of the poor matches. The
  // same goes for a single letter, an empty text and one of 65 characters.
  EXPECT_EQ(suggestions("TM-T88V"), names{});  // nothing near
  EXPECT_EQ(suggestions("K"), names{});
  EXPECT_EQ(suggestions(""), names{});
  EXPECT_EQ(suggestions(std::string(65, 'K').c_str()), names{});
  // A null name is answered with 0 before the names array is touched, which is null here despite
  // the capacity of 3.
  EXPECT_EQ(zolt_model_suggest(nullptr, nullptr, 3), 0u);
  const char *one[1];
  // With no room for a result the count is 0, even for a name that matches exactly.
  EXPECT_EQ(zolt_model_suggest("K1001-A", one, 0), 0u);
}

}  // namespace
