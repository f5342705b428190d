// The catalogue as users search it: each row with its capability record, in one constant list.
#include <cstring>

#include "foundation/capabilities.h"
#include "foundation/catalogue.h"
#include "zolt/zolt_catalogue.h"

namespace {

// Roll and label widths, narrowest first; a model takes the narrowest that leaves a margin.
constexpr uint32_t paper_widths_mm[] = {58, 80, 112, 216};
constexpr float margin_mm = 4.0f;

// 384 dots are 48 mm, and 48 + 4 fits 58. The limit is inclusive: 432 dots are 54 mm and still
// take 58, and 864 dots are 108 mm and take 112. The result is 0 when the print width is 0, as for
// the catch-all row, or above 212 mm.
uint32_t paper_width_of(float printable_mm) noexcept {
  if (printable_mm <= 0.0f) return 0;
  for (uint32_t width : paper_widths_mm)
    if (printable_mm + margin_mm <= static_cast<float>(width)) return width;
  return 0;
}

bool starts_with(const char *text, const char *prefix, size_t length) noexcept {
  // An empty prefix never matches, which matters for the catch-all row's empty short name. The
  // space check keeps a name from matching the start of a longer one; text[length] is within the
  // string because length equal characters were found first.
  return length > 0 && std::strncmp(text, prefix, length) == 0 && text[length] == ' ';
}

// The description is the short name, or vendor and model name, and then the kind.
const char *kind_of(const model_entry &row) noexcept {
  const char *description = row.description;
  const size_t short_length = std::strlen(row.short_name);
  if (starts_with(description, row.short_name, short_length)) return description + short_length + 1;
  const size_t vendor_length = std::strlen(row.vendor);
  const size_t name_length = std::strlen(row.model_name);
  // Reached when the short name is spelt differently: for "Jaxtol K1003-C Receipt Printer" the
  // offset is 6 + 1 + 7 + 1 = 15, which leaves "Receipt Printer".
  if (starts_with(description, row.vendor, vendor_length) &&
      starts_with(description + vendor_length + 1, row.model_name, name_length))
    return description + vendor_length + 1 + name_length + 1;
  // The catch-all row ends here with its empty description.
  return description;
}

uint32_t features_of(const model_entry &row, const model_capabilities &record) noexcept {
  uint32_t features = 0;
  if (row.class_flags & CMD_CLASS_RECEIPT) features |= ZOLT_MODEL_RECEIPT_COMMANDS;
  if (row.class_flags & CMD_CLASS_LABEL) features |= ZOLT_MODEL_LABEL_COMMANDS;
  if (record.page_mode_supported) features |= ZOLT_MODEL_PAGE_MODE;
  if (record.raster_compression) features |= ZOLT_MODEL_RASTER_COMPRESSION;
  // Both flags must be set here, whereas one of the three status flags below is enough.
  if ((row.class_flags & (CMD_CLASS_USB_CONTROL | CMD_CLASS_RECEIPT)) == (CMD_CLASS_USB_CONTROL | CMD_CLASS_RECEIPT))
    features |= ZOLT_MODEL_USB_CONTROL;
  if (row.class_flags & (CMD_CLASS_STATUS_ONE | CMD_CLASS_STATUS_FOUR | CMD_CLASS_STATUS_PAPER))
    features |= ZOLT_MODEL_STATUS_QUERY;
  if (row.model_id == 0xFFFFFFFFu) features |= ZOLT_MODEL_CATCH_ALL;
  return features;
}

struct model_list {
  zolt_model_info models[zolt::catalogue_row_count];
  size_t count;
};

// Built once, on first use, from the rows and the records the helper would build for them.
const model_list &models() noexcept {
  // A function-local static is initialised by one thread while others wait, and the list is
  // constant afterwards, so the pointers handed out stay valid.
  static const model_list list = [] {
    model_list built{};
    const model_entry *rows = zolt::catalogue_rows(&built.count);
    for (size_t i = 0; i < built.count; ++i) {
      const model_entry &row = rows[i];
      // The library's commands follow the first row of the model id, whichever name chose it.
      const model_entry &first = *model_find_by_id(row.model_id);
      // Can start uninitialised because model_capabilities_fill clears it first.
      model_capabilities record;
      zolt::model_capabilities_fill(first, record);
      zolt_model_info &model = built.models[i];
      model.model_name = row.model_name;
      model.vendor = row.vendor;
      model.short_name = row.short_name;
      model.description = row.description;
      model.kind = kind_of(row);
      model.model_id = row.model_id;
      model.class_flags = row.class_flags;
      // Features follow the first row while class_flags keeps the row's own: V9601-B lists flags
      // 0x1, but its features derive from V9601-A's 0x3.
      model.features = features_of(first, record);
      model.dots_per_line = row.dots_per_line;
      model.dots_per_mm = record.dots_per_mm;
      model.printable_width_mm = static_cast<float>(row.dots_per_line) / static_cast<float>(record.dots_per_mm);
      model.paper_width_mm = paper_width_of(model.printable_width_mm);
      model.vertical_unit_mm = record.vertical_unit_mm;
      model.bar_code_types = record.bar_code_types;
      model.code_pages = record.code_pages;
    }
    return built;
  }();
  return list;
}

const zolt_model_info *info_of(const model_entry *row) noexcept {
  if (row == nullptr) return nullptr;
  size_t count = 0;
  // The list has the catalogue's order, so a row's distance from the start is its index: K1002-A,
  // after seven 0x1001 rows, gives 7.
  return &models().models[static_cast<size_t>(row - zolt::catalogue_rows(&count))];
}

}  // namespace

extern "C" uint32_t zolt_model_count(void) noexcept { return static_cast<uint32_t>(models().count); }

extern "C" const zolt_model_info *zolt_model_at(uint32_t index) noexcept {
  // With 106 rows the last valid index is 105, the catch-all row.
  return index < models().count ? &models().models[index] : nullptr;
}

extern "C" const zolt_model_info *zolt_model_find(const char *model_name) noexcept {
  return info_of(model_find_by_name(model_name));
}

extern "C" const zolt_model_info *zolt_model_find_id(uint32_t model_id) noexcept {
  return info_of(model_find_by_id(model_id));
}
