// The printer application's drivers: one per receipt model family of the library's catalogue (the
// models that share a model id, and so the command forms, paper width and resolution).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolt::app {

struct model_family {
  uint32_t model_id = 0;
  std::string driver_name;  // "k1001": what `-m` and the web interface take
  std::string description;  // "K1001 family receipt printer, 80 mm (K1001-A, K1001-B ...)"
  std::string device_id;    // IEEE 1284 id that auto-detection matches ("MFG:...;MDL:...;CMD:...;")
  std::vector<std::string> model_names;
  uint32_t dots_per_line = 0;
  uint32_t dots_per_inch = 0;
  uint32_t paper_width_mm = 0;  // the roll the head is made for
  bool compressed_raster = false;  // the model takes the compressed raster form
  bool page_mode = false;
};

// Every receipt family of the library's catalogue (zolt_catalogue.h), in the order of their first
// model; every model name of a family is listed with it.
const std::vector<model_family> &receipt_families();
const model_family *family_by_driver(const std::string &driver_name);
// The family whose model names contain `model` (from a device id's MDL field), or null.
const model_family *family_by_model_name(const std::string &model);

}  // namespace zolt::app
