// The read-only catalogue of printer models.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One catalogue row. Texts are owned by the catalogue.
struct model_entry {
  uint32_t model_id;
  const char *vendor;
  const char *model_name;
  const char *short_name;
  const char *description;
  uint32_t class_flags;
  uint32_t dots_per_line;
  uint32_t usb_vendor_id;
  uint32_t usb_product_id;
};

// The first row with this model id, or null.
const model_entry *model_find_by_id(uint32_t model_id) noexcept;
// The first row whose model name equals `name` exactly (case-sensitive, whole string), or null.
const model_entry *model_find_by_name(const char *name) noexcept;

}  // extern "C"

namespace zolt {
// All rows in catalogue order, the catch-all row last (for tests and the virtual printer).
const model_entry *catalogue_rows(size_t *count) noexcept;
inline constexpr size_t catalogue_row_count = 106;
}  // namespace zolt
