/*
 * Fills a setup from the library's model catalogue, derives the start state from it, and holds the
 * arithmetic shared by state and memory: motion units to dots, single dots of a stored graphic,
 * and bytes used in the stores.
 */
#include "vprinter/printer_state.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "zolt/zolt_catalogue.h"
#include "zolt/zolt_helper.h"

namespace zolt::vprinter {

// From the library's public catalogue, as an application sees it.
bool setup_for_model(const std::string &name_or_id, printer_setup &setup) {
  const zolt_model_info *model = zolt_model_find(name_or_id.c_str());
  // The hexadecimal form is tried only after the lookup by name fails, and needs at least one
  // character after the prefix.
  if (model == nullptr && name_or_id.size() > 2 && name_or_id[0] == '0' && (name_or_id[1] == 'x' || name_or_id[1] == 'X')) {
    char *end = nullptr;
    // strtoul leaves errno alone on success, so an old error would otherwise reject a good id.
    errno = 0;
    const unsigned long id = std::strtoul(name_or_id.c_str() + 2, &end, 16);
    if (errno == 0 && end != nullptr && *end == '\0' && id <= 0xFFFFFFFFul) model = zolt_model_find_id(static_cast<uint32_t>(id));
  }
  // Returns before `setup` is touched, so an unknown model leaves it as it was.
  if (model == nullptr) return false;

  setup.model = model;
  setup.model_id = model->model_id;
  setup.model_name = model->model_name;
  setup.paper_width = model->dots_per_line > 0 ? static_cast<int>(model->dots_per_line) : 576;
  setup.usb_control = (model->class_flags & CMD_CLASS_USB_CONTROL) != 0;
  setup.long_print_area = model->model_id == 0x1102;
  setup.page_mode_supported = (model->features & ZOLT_MODEL_PAGE_MODE) != 0;
  setup.raster_compression = (model->features & ZOLT_MODEL_RASTER_COMPRESSION) != 0;
  setup.vertical_unit_mm = model->vertical_unit_mm > 0 ? model->vertical_unit_mm : 0.125f;
  return true;
}

printer_state::printer_state(const printer_setup &setup)
    : paper_width(setup.paper_width), vertical_unit_mm(setup.vertical_unit_mm), print_area_width(setup.paper_width) {
  page.area = {0, 0, setup.paper_width, default_page_height};
  characters.double_byte_set = setup.double_byte_set;
}

int horizontal_dots(int units, int motion_x) {
  if (motion_x > 0) return static_cast<int>(std::lround(units * 203.0 / motion_x));
  return units;
}

int vertical_dots(int units, int motion_y, float vertical_unit_mm) {
  // With a setting of 360 to the inch, 60 units are 60 * 203 / 360 = 33.8, rounded to 34 dots.
  // Without one, 60 units of 0.0625 mm are 30 dots.
  if (motion_y > 0) return static_cast<int>(std::lround(units * 203.0 / motion_y));
  return static_cast<int>(std::lround(units * static_cast<double>(vertical_unit_mm) * 8.0));
}

bool stored_graphic::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  size_t index = 0;
  int bit = 0;
  if (layout == dot_layout::rows) {
    // Rows are padded to whole bytes, top bit first: at width 12 a row takes 2 bytes, so x 9, y 1
    // is byte 3, mask 0x40. The other layout does the same by columns.
    index = static_cast<size_t>(y) * static_cast<size_t>((width + 7) / 8) + static_cast<size_t>(x / 8);
    bit = x % 8;
  } else {
    index = static_cast<size_t>(x) * static_cast<size_t>((height + 7) / 8) + static_cast<size_t>(y / 8);
    bit = y % 8;
  }
  // Data shorter than the dimensions call for reads as blank dots.
  return index < dots.size() && (dots[index] & (0x80 >> bit)) != 0;
}

namespace {
size_t used_by(const std::map<printer_memory::key, std::shared_ptr<const stored_graphic>> &store) {
  size_t total = 0;
  for (const auto &[key, graphic] : store) total += graphic->dots.size();
  return total;
}
}  // namespace

size_t printer_memory::nv_used() const {
  size_t total = used_by(nv_graphics);
  for (const auto &image : nv_bit_images) total += image->dots.size();
  return total;
}

size_t printer_memory::downloaded_used() const { return used_by(downloaded_graphics); }

// Only this memory's references are dropped; a graphic still held elsewhere lives on.
void printer_memory::power_cycle() {
  downloaded_graphics.clear();
  buffered_graphic.reset();
  downloaded_bit_image.reset();
  macro.clear();
}

}  // namespace zolt::vprinter
