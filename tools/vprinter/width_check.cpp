// What prints wider than the print area: images are cut at its edge, bar codes and symbols do not
// print at all. Reported as "would print, but wrong", with how much is lost.
#include <algorithm>
#include <type_traits>

#include "vprinter/handlers.h"
#include "vprinter/qr_symbol.h"

namespace zolt::vprinter {

namespace {

// The widest QR code: version 40, 177 modules a side.
constexpr int widest_qr_modules = 177;

}  // namespace

int print_area_dots(const printer_state &state) {
  if (state.page_mode) return horizontal_dots(state, state.page.area.width);
  const int margin = std::clamp(horizontal_dots(state, state.left_margin), 0, state.paper_width);
  return std::clamp(horizontal_dots(state, state.print_area_width), 0, state.paper_width - margin);
}

int printed_width(const element &item, const printer_setup &setup, const printer_state &state) {
  return std::visit(
      [&](const auto &e) -> int {
        using type = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<type, raster_image>) {
          return e.width * e.scale_x;
        } else if constexpr (std::is_same_v<type, column_image>) {
          return e.columns * e.scale_x;
        } else if constexpr (std::is_same_v<type, graphic_print>) {
          return e.graphic ? e.graphic->width * e.graphic->scale_x * e.scale_x : -1;
        } else if constexpr (std::is_same_v<type, qr_symbol>) {
          if (!e.problem.empty()) return -1;
          if (e.modules > 0) return e.modules * e.module_size;
          // Not built yet: only when it could be too wide (a large module size), it is built now.
          if (widest_qr_modules * e.module_size <= print_area_dots(state)) return 0;
          return build_qr(e.data, e.error_correction).modules * e.module_size;
        } else if constexpr (std::is_same_v<type, bar_code> || std::is_same_v<type, pdf417_symbol> ||
                             std::is_same_v<type, other_symbol>) {
          return setup.symbol_width ? setup.symbol_width(item) : -1;
        } else {
          return -1;
        }
      },
      item);
}

std::string wider_than_the_area(const element &item, const printer_setup &setup, const printer_state &state) {
  const int width = printed_width(item, setup, state);
  const int area = print_area_dots(state);
  if (width <= area) return {};
  const char *const name = std::visit(
      [](const auto &e) -> const char * {
        using type = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<type, raster_image>) return "raster image";
        if constexpr (std::is_same_v<type, column_image>) return "bit image";
        if constexpr (std::is_same_v<type, graphic_print>) return "graphic";
        if constexpr (std::is_same_v<type, bar_code>) return "bar code";
        if constexpr (std::is_same_v<type, qr_symbol>) return "QR code";
        if constexpr (std::is_same_v<type, pdf417_symbol>) return "PDF417 symbol";
        if constexpr (std::is_same_v<type, other_symbol>) return "2D symbol";
        return "picture";
      },
      item);
  const bool symbol = std::holds_alternative<bar_code>(item) || std::holds_alternative<qr_symbol>(item) ||
                      std::holds_alternative<pdf417_symbol>(item) || std::holds_alternative<other_symbol>(item);
  return std::string("the ") + name + " is " + std::to_string(width) + " dots wide, " + std::to_string(width - area) +
         " more than the print area's " + std::to_string(area) + (symbol ? ": it does not print" : ": they are cut off");
}

}  // namespace zolt::vprinter
