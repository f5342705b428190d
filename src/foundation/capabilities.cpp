/*
 * Builds the capability record of a printer model in three layers: zeroed memory, then defaults
 * and values copied from the catalogue row, then the model's exceptions from the overrides table.
 * model_capabilities_create looks the row up by id, allocates and fills, while
 * model_capabilities_fill works on storage the caller already has. The record's texts are borrowed
 * pointers to constant strings, so releasing a record frees just its own block.
 */
#include "foundation/capabilities.h"

#include <cstring>

#include "foundation/catalogue.h"
#include "foundation/result_flow.h"
#include "platform/memory.h"

namespace {

// Fields that some models set differently from the defaults; a negative or null value keeps the default.
struct capability_override {
  uint32_t model_id;
  int16_t option_1, option_2, option_3, option_4, option_5, page_mode_supported, raster_compression;
  const char *info_text;
  float vertical_unit_mm;  // 0: keep
};

constexpr int16_t keep = -1;

// The three first-generation models share one setting but for option_2.
#define FIRST_GENERATION(id, option_2) {id, 1, option_2, keep, 3, 1, 1, keep, "576,936", 0.0625f}
#define OPTION_4_SET(id) {id, keep, keep, keep, 3, keep, keep, keep, nullptr, 0.0f}
#define PAGE_MODE(id) {id, keep, keep, keep, keep, keep, 1, keep, nullptr, 0.0f}
#define BOARD_WITH_PAGE_MODE(id) {id, keep, keep, 5, keep, keep, 1, keep, nullptr, 0.0f}
#define PLAIN_BOARD(id) {id, 1, 5, 5, 3, keep, keep, keep, nullptr, 0.0625f}

constexpr capability_override overrides[] = {
    FIRST_GENERATION(0x1001, 23), FIRST_GENERATION(0x1002, 22), FIRST_GENERATION(0x1006, 22),
    FIRST_GENERATION(0x1003, 24),
    OPTION_4_SET(0x1011),          OPTION_4_SET(0x1012),          OPTION_4_SET(0x1013),
    OPTION_4_SET(0x1021),
    {0x1101, keep, keep, keep, keep, keep, keep, 1, nullptr, 0.0f},
    PAGE_MODE(0x1102),            PAGE_MODE(0x1103),            PAGE_MODE(0x1191),
    BOARD_WITH_PAGE_MODE(0x1541), BOARD_WITH_PAGE_MODE(0x1562),
    PLAIN_BOARD(0x1955),          PLAIN_BOARD(0x1956),
};

// Only -1 leaves the field alone; 0 is a real value and is written. The cast keeps the low eight
// bits, so table values must lie within 0 to 255.
void apply(uint8_t &field, int16_t value) noexcept {
  if (value != keep) field = static_cast<uint8_t>(value);
}

void apply_override(model_capabilities &record) noexcept {
  for (const capability_override &o : overrides) {
    if (o.model_id != record.model_id) continue;
    apply(record.option_1, o.option_1);
    apply(record.option_2, o.option_2);
    apply(record.option_3, o.option_3);
    apply(record.option_4, o.option_4);
    apply(record.option_5, o.option_5);
    apply(record.page_mode_supported, o.page_mode_supported);
    apply(record.raster_compression, o.raster_compression);
    if (o.info_text != nullptr) record.info_text = o.info_text;
    if (o.vertical_unit_mm != 0.0f) record.vertical_unit_mm = o.vertical_unit_mm;
    // The first matching row ends the search, so a model id needs all its exceptions in a single
    // row.
    return;
  }
}

}  // namespace

namespace zolt {

void model_capabilities_fill(const model_entry &row, model_capabilities &record) noexcept {
  std::memset(&record, 0, sizeof record);  // padding too: every byte not named is 0
  record.size = ZOLT_MODEL_CAPABILITIES_SIZE;
  record.model_id = row.model_id;
  record.vendor = row.vendor;
  record.model_name = row.model_name;
  record.short_name = row.short_name;
  record.description = row.description;
  // The id's low byte goes above the sixteen low flag bits: id 0x1102 with flags 0x401 gives
  // 0x20401.
  record.class_word = ((row.model_id & 0xFFu) << 16) | row.class_flags;
  record.dots_per_line = row.dots_per_line;
  record.usb_vendor_id = row.usb_vendor_id;
  record.usb_product_id = row.usb_product_id;
  record.option_3 = 2;
  record.info_text = "";
  record.bar_code_types = "UPC-A,UPC-E,EAN8,EAN13,CODE39,ITF,CODEBAR,CODE128,CODE93,QRCODE";
  record.code_pages =
      "A,12,24,242,311,318,437,720,850,860,863,865,866,852,858;B,9,17,242,311,318,437,850,860,863,865,866,852,858,"
      "1252;";
  record.option_6 = 1;
  record.option_7 = 1;
  record.dots_per_mm = 8;
  record.dots_per_inch = 203;
  record.vertical_unit_mm = 0.125f;
  record.horizontal_unit_mm = 0.125f;
  // Must come last, since it overwrites the defaults set above: for 0x1001 vertical_unit_mm goes
  // from 0.125 to 0.0625 and info_text from empty to "576,936".
  apply_override(record);
}

}  // namespace zolt

// On success the caller owns the record and hands it back through model_capabilities_free. Once
// out itself has passed the null check, *out is null on every failure.
extern "C" int32_t model_capabilities_create(uint32_t model_id, model_capabilities **out) noexcept {
  if (out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  *out = nullptr;
  // Several rows can share an id; the first one supplies vendor, names and flags.
  const model_entry *row = model_find_by_id(model_id);
  if (row == nullptr) return ZOLT_FAIL(PRT_ERR_UNKNOWN_MODEL);
  auto *record = static_cast<model_capabilities *>(zolt_mem_alloc_zeroed(sizeof(model_capabilities)));
  if (record == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  zolt::model_capabilities_fill(*row, *record);
  *out = record;
  return PRT_OK;
}

extern "C" int32_t model_capabilities_free(model_capabilities *record) noexcept {
  if (record == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  zolt_mem_release(record);
  return PRT_OK;
}
