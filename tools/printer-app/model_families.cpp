/*
 * Folds the rows of the library's catalogue that share a model id into one family, described by
 * the first such row. The list is built on the first call of receipt_families and not changed
 * afterwards, so the pointers that the two lookups return stay valid and may be kept. Both lookups
 * walk it in catalogue order and give the first match, or null.
 */
#include "model_families.h"

#include <zolt/zolt_catalogue.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace zolt::app {
namespace {

// "K1001-A" -> "K1001": the family is named after its first model without the variant letter.
std::string family_name(const std::string &model_name) {
  // Only the last dash and what follows it go; a name without a dash is kept whole.
  const size_t dash = model_name.rfind('-');
  return dash == std::string::npos ? model_name : model_name.substr(0, dash);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string paper_of(const zolt_model_info &m) {
  if (m.paper_width_mm <= 80) return std::to_string(m.paper_width_mm) + " mm";
  return std::to_string(m.paper_width_mm) + " mm wide roll";
}

std::vector<model_family> build_families() {
  std::vector<model_family> families;
  // Holds positions, not pointers, because push_back may move the families already stored.
  std::map<uint32_t, size_t> index_of;
  for (uint32_t i = 0; i < zolt_model_count(); ++i) {
    const zolt_model_info &m = *zolt_model_at(i);
    // The catch-all row prints anything and is no family of its own.
    if ((m.features & ZOLT_MODEL_RECEIPT_COMMANDS) == 0 || (m.features & ZOLT_MODEL_CATCH_ALL) != 0) continue;
    auto found = index_of.find(m.model_id);
    if (found == index_of.end()) {
      model_family f;
      f.model_id = m.model_id;
      const std::string name = family_name(m.model_name);
      f.driver_name = lower(name);
      f.dots_per_line = m.dots_per_line;
      // Rounded to the nearest whole number: 8 dots a mm gives 203.2 and so 203. page_image::start
      // compares a page's resolution with this value for equality.
      f.dots_per_inch = static_cast<uint32_t>(m.dots_per_mm * 25.4 + 0.5);
      f.paper_width_mm = m.paper_width_mm;
      f.compressed_raster = (m.features & ZOLT_MODEL_RASTER_COMPRESSION) != 0;
      f.page_mode = (m.features & ZOLT_MODEL_PAGE_MODE) != 0;
      f.description = name + " family, " + paper_of(m) + " (" + std::to_string(f.dots_per_line) + " dots)";
      f.device_id = std::string("MFG:") + m.vendor + ";MDL:" + m.model_name + ";CMD:ZOLT-RECEIPT;";
      index_of[m.model_id] = families.size();
      families.push_back(f);
      found = index_of.find(m.model_id);
    }
    families[found->second].model_names.push_back(m.model_name);
  }
  return families;
}

}  // namespace

const std::vector<model_family> &receipt_families() {
  static const std::vector<model_family> families = build_families();
  return families;
}

const model_family *family_by_driver(const std::string &driver_name) {
  for (const model_family &f : receipt_families()) {
    if (f.driver_name == driver_name) return &f;
  }
  return nullptr;
}

const model_family *family_by_model_name(const std::string &model) {
  for (const model_family &f : receipt_families()) {
    for (const std::string &name : f.model_names) {
      // The catalogue name is sought inside the given text, case included, so text around the name
      // does no harm.
      if (model.find(name) != std::string::npos) return &f;
    }
  }
  return nullptr;
}

}  // namespace zolt::app
