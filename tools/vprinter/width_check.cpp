// What prints wider than the print area: images are cut at its edge, bar codes and symbols do not
// print at all, a line of text goes on on the next line. Reported as "would print, but wrong", with
// how much is lost.
#include <algorithm>
#include <type_traits>

#include "common/character_cells.h"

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
          // Not built yet: only when its size could make it too wide, it is built now.
          const int largest = qr_version_for_bytes(e.data.size(), e.error_correction);
          const int modules = largest > 0 ? 17 + 4 * largest : widest_qr_modules;
          if (modules * e.module_size <= print_area_dots(state)) return 0;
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
  std::string text = std::string("the ") + name + " is " + std::to_string(width) + " dots wide, " +
                     std::to_string(width - area) + " more than the print area's " + std::to_string(area) +
                     (symbol ? ": it does not print" : ": they are cut off");
  if (const qr_symbol *qr = std::get_if<qr_symbol>(&item); qr != nullptr && qr->module_size > 0) {
    // The printer picks the version by the data: what fits is a smaller module size or less data.
    const int version = (width / qr->module_size - 17) / 4;
    const int largest = (area / qr->module_size - 17) / 4;
    text += " (its data needs version " + std::to_string(version) + "; at " + std::to_string(qr->module_size) +
            " dots a module the print area holds " +
            (largest >= 1 ? "version " + std::to_string(largest) + " at most)" : "no version)");
  }
  return text;
}

int text_dots(std::span<const uint8_t> data, const printer_state &state) {
  const text_style &style = state.style;
  const bool turned = style.rotation != 0;
  const int font = style.font == 1 ? 1 : 0;
  const auto spacing = [&](int units) { return std::clamp(horizontal_dots(state, units), 0, 255); };
  const int single = turned ? common::cell_height(font) * style.height
                            : (common::cell_width(font) + spacing(style.right_spacing)) * style.width;
  const common::code_table *set = state.characters.double_byte ? state.characters.double_byte_set : nullptr;
  // Counted no further than a width that cannot overflow (runs of text are far shorter).
  if (set == nullptr) return static_cast<int>(std::min<size_t>(data.size(), 1u << 16)) * single;
  const double_byte_style &full = style.double_byte;
  const int cell = common::double_byte_cell(full.font);
  const int pair = turned ? cell * full.height
                          : (cell + spacing(full.left_spacing) + spacing(full.right_spacing)) * full.width;
  int dots = 0;
  for (size_t i = 0; i < data.size() && dots < (1 << 27);) {
    const bool two = common::is_lead_byte(*set, data[i]) && i + 1 < data.size();
    dots += two ? pair : single;
    i += two ? 2 : 1;
  }
  return dots;
}

void text_line::take(const element &item, const printer_state &state) {
  if (state.page_mode) {
    *this = {};
    return;
  }
  std::visit(
      [&](const auto &e) {
        using type = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<type, horizontal_tab>) {
          const int column = common::cell_width(state.style.font == 1 ? 1 : 0) * state.style.width;
          const int stop = common::next_tab_stop(dots, column, state.tab_positions);
          if (stop >= 0) dots = std::min(stop, print_area_dots(state));
        } else if constexpr (std::is_same_v<type, column_image>) {
          move_to(dots + e.columns * e.scale_x);
        } else if constexpr (!std::is_same_v<type, carriage_return> && !std::is_same_v<type, beep> &&
                             !std::is_same_v<type, drawer_pulse> && !std::is_same_v<type, drawing>) {
          *this = {};  // everything else prints the line first (or is no part of it)
        }
      },
      item);
}

// A line of megabytes without a line feed stays countable: its width stops at a billion dots.
void text_line::move_to(int x) { dots = std::clamp(x, 0, 1 << 30); }

std::string text_line::add(std::span<const uint8_t> data, const printer_state &state) {
  if (state.page_mode) return {};
  move_to(dots + text_dots(data, state));
  const int area = print_area_dots(state);
  if (reported || dots <= area) return {};
  reported = true;
  return "the text line is " + std::to_string(dots) + " dots wide, " + std::to_string(dots - area) +
         " more than the print area's " + std::to_string(area) + ": they wrap onto the next line";
}

}  // namespace zolt::vprinter
