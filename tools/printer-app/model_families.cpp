#include "model_families.h"

#include <zolt/zolt.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace zolt_app {
namespace {

struct catalogue_model {
  uint32_t model_id;
  std::string vendor;
  std::string model_name;
  uint32_t class_word;
  uint32_t dots_per_line;
  uint32_t dots_per_inch;
  bool compressed_raster;
  bool page_mode;
};

// The catalogue as the public helper layer shows it: every model id the library knows gives a
// helper with the capability record of its first row.
std::vector<catalogue_model> catalogue_models() {
  std::vector<catalogue_model> models;
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    zolt_helper *helper = nullptr;
    if (zolt_helper_creator2(&helper, id) != PRT_OK) continue;
    const model_capabilities *c = helper->capabilities;
    if (c != nullptr && c->model_id == id) {
      models.push_back({id, c->vendor, c->model_name, c->class_word, c->dots_per_line, c->dots_per_inch,
                        c->raster_compression == 1, c->page_mode_supported == 1});
    }
    zolt_helper_destroy(helper);
  }
  return models;
}

// "K1001-A" -> "K1001": the family is named after its first model without the variant letter.
std::string family_name(const std::string &model_name) {
  const size_t dash = model_name.rfind('-');
  return dash == std::string::npos ? model_name : model_name.substr(0, dash);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string paper_of(uint32_t dots_per_line, uint32_t dots_per_inch) {
  const double printable_mm = dots_per_line * 25.4 / (dots_per_inch ? dots_per_inch : 203);
  if (printable_mm <= 50) return "58 mm";
  if (printable_mm <= 56) return "60 mm";
  if (printable_mm <= 80) return "80 mm";
  return std::to_string(static_cast<int>(printable_mm + 0.5)) + " mm print width";
}

std::vector<model_family> build_families() {
  std::vector<model_family> families;
  std::map<uint32_t, size_t> index_of;
  for (const catalogue_model &m : catalogue_models()) {
    if ((m.class_word & CMD_CLASS_RECEIPT) == 0 || m.dots_per_line == 0) continue;
    auto found = index_of.find(m.model_id);
    if (found == index_of.end()) {
      model_family f;
      f.model_id = m.model_id;
      const std::string name = family_name(m.model_name);
      f.driver_name = lower(name);
      f.dots_per_line = m.dots_per_line;
      f.dots_per_inch = m.dots_per_inch ? m.dots_per_inch : 203;
      f.compressed_raster = m.compressed_raster;
      f.page_mode = m.page_mode;
      f.description = name + " family, " + paper_of(f.dots_per_line, f.dots_per_inch) + " (" +
                      std::to_string(f.dots_per_line) + " dots)";
      f.device_id = "MFG:" + m.vendor + ";MDL:" + m.model_name + ";CMD:ZOLT-RECEIPT;";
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
      if (model.find(name) != std::string::npos) return &f;
    }
  }
  return nullptr;
}

}  // namespace zolt_app
