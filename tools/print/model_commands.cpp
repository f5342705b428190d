// models: the catalogue, for choosing --model; and the nearest names for a misspelt one.
#include <cstdio>
#include <iostream>
#include <set>

#include "command_support.h"

namespace zolt::print {
namespace {

// Joins the words of the set bits with spaces, in table order: the receipt and status bits give
// "receipt status". A bit without a word here is not shown.
std::string features_of(const zolt_model_info &model) {
  static const struct {
    uint32_t bit;
    const char *word;
  } words[] = {
      {ZOLT_MODEL_RECEIPT_COMMANDS, "receipt"}, {ZOLT_MODEL_LABEL_COMMANDS, "label"},
      {ZOLT_MODEL_PAGE_MODE, "page-mode"},      {ZOLT_MODEL_RASTER_COMPRESSION, "compression"},
      {ZOLT_MODEL_USB_CONTROL, "usb-control"},  {ZOLT_MODEL_STATUS_QUERY, "status"},
      {ZOLT_MODEL_CATCH_ALL, "any-printer"},
  };
  std::string text;
  for (const auto &word : words)
    if (model.features & word.bit) text += std::string(text.empty() ? "" : " ") + word.word;
  return text;
}

// Collects the lines first and prints last, so the heading appears only when at least one model
// matched. The handle is not used.
bool run_models(PRT_HANDLE, const command &c) {
  bool ok = true;
  // 0 stands for no filter; the option's rule starts at 1, so a user cannot ask for it.
  const uint32_t width = number_of(c, "--width", 0, ok);
  if (!ok) return false;
  std::string listed;
  std::set<uint32_t> widths;
  for (uint32_t i = 0; i < zolt_model_count(); ++i) {
    const zolt_model_info &model = *zolt_model_at(i);
    // Done before the filters below so that the message for an unmatched width can name every
    // width in the catalogue. The set sorts them and drops repeats; 0, shown as "-", is left out.
    if (model.paper_width_mm != 0) widths.insert(model.paper_width_mm);
    // A name the catalogue holds twice is shown once: the name chooses the first.
    if (zolt_model_find(model.model_name) != &model) continue;
    // With a width given, models without a paper width are skipped too.
    if (width != 0 && model.paper_width_mm != width) continue;
    char line[256];
    const std::string paper = model.paper_width_mm ? std::to_string(model.paper_width_mm) + " mm" : "-";
    // The column widths match the heading printed at the end; change both together.
    std::snprintf(line, sizeof line, "%-9s %-8s %-22s %6s %5u  %s\n", model.model_name, model.vendor,
                  model.kind[0] ? model.kind : "(any printer)", paper.c_str(), model.dots_per_line,
                  features_of(model).c_str());
    listed += line;
  }
  if (listed.empty()) {
    // With 58 and 80 in the set, the message ends in "(the widths are 58, 80)".
    std::string known;
    for (uint32_t each : widths) known += (known.empty() ? "" : ", ") + std::to_string(each);
    return usage_error("models: no model is made for " + std::to_string(width) + " mm paper (the widths are " +
                       known + ")");
  }
  std::cout << "MODEL     VENDOR   KIND                    PAPER  DOTS  FEATURES\n" << listed;
  return true;
}

}  // namespace

// Asks for at most as many names as the array holds and reads only the count returned. main calls
// it after the library has refused a model name, and leaves the hint out when the text is empty.
std::string nearest_models(const std::string &misspelt) {
  const char *names[5] = {};
  const uint32_t count = zolt_model_suggest(misspelt.c_str(), names, 5);
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += std::string(i ? ", " : "") + names[i];
  return text;
}

// The false lets the list be shown without a printer: main creates a handle and opens the port
// only if some command on the line needs one.
extern const command_entry models_command = {
    "models", 0, 0, {}, {{"--width", 1, 1000}},
    "  models                lists the models --model takes, with paper width, dots and features\n"
    "      --width MM        only the models for this paper width (58 or 80 for receipts)\n",
    run_models, false,
};

}  // namespace zolt::print
