// Two QR codes side by side in one page-mode band: each symbol is measured by the printer, the print
// area is made tall enough for the taller one, and both are placed and printed.
#include <algorithm>
#include <cstring>

#include "platform/sleep.h"
#include "printer/queries.h"
#include "symbols/two_qr_layout.h"

namespace {

constexpr uint32_t size_reply_wait_ms = 100;
constexpr int32_t area_width = 384;  // whatever the model's line width
constexpr int64_t area_margin = 8;
constexpr int32_t qr_symbol_type = 104;
constexpr uint32_t qr_error_correction_low = 48;
constexpr int32_t largest_scale = 16;
constexpr int64_t target_height_per_factor = 16;

struct measured {
  int32_t width = 0;
  int32_t height = 0;
};

int32_t measure(zolt_printer *printer, const char *data, uint32_t module_size, measured *size) noexcept {
  const size_t length = std::strlen(data);
  if (length > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  return zolt_printer_measure_qr_code(printer, reinterpret_cast<const uint8_t *>(data),
                                      static_cast<uint32_t>(length), module_size, &size->width, &size->height);
}

// The area height for a placement height: refused by the print-area command when it does not fit.
int32_t area_height_for(int32_t height) noexcept {
  const int64_t total = int64_t{height} + area_margin;
  return total > INT32_MAX ? -1 : static_cast<int32_t>(total);
}

// One symbol of the band: its data, its measured size, its module size and where it goes (the
// placement modes of the symbol position command).
struct placement {
  const char *data;
  measured size;
  uint32_t module;
  uint32_t across;
  uint32_t down;
};

// The position commands only append: they go out with the symbol that follows.
int32_t place_and_print(zolt_printer *printer, int32_t height, const placement &symbol) noexcept {
  ZOLT_TRY(zolt_helper_set_symbol_position_in_page_mode(printer->helper, area_width, height, symbol.size.width,
                                                        symbol.size.height, symbol.across, symbol.down));
  return zolt_printer_print_symbol(printer, qr_symbol_type, symbol.data, qr_error_correction_low, symbol.module, 0,
                                   0);
}

// Selects page mode, opens the area, then places and prints each symbol and prints the page.
int32_t print_band(zolt_printer *printer, int32_t height, const placement &first, const placement &second) noexcept {
  ZOLT_TRY(zolt_printer_select_page_mode(printer));
  ZOLT_TRY(zolt_printer_set_print_area_in_page_mode(printer, 0, 0, area_width, area_height_for(height)));
  ZOLT_TRY(place_and_print(printer, height, first));
  ZOLT_TRY(place_and_print(printer, height, second));
  return zolt_printer_set_print_and_return_standard_mode(printer);
}

// Finds the first i with height × (i + 1) above the target and takes i, or i + 1 when that multiple is
// as close or closer (`rounded_up`). False when even 17 modules stay at or below the target.
bool nearest_scale(int64_t height, int64_t target, int64_t *scale, bool *rounded_up) noexcept {
  for (int64_t i = 0; i <= largest_scale; ++i) {
    const int64_t above = height * (i + 1);
    if (above > target) {
      *rounded_up = !(above - target > target - height * i);
      *scale = *rounded_up ? i + 1 : i;
      return true;
    }
  }
  return false;
}

bool fits(int64_t value) noexcept { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

extern "C" {

int32_t zolt_printer_measure_qr_code(zolt_printer *printer, const uint8_t *data, uint32_t length,
                                     uint32_t module_size, int32_t *width, int32_t *height) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  ZOLT_TRY(zolt_helper_add_qr_code_size_request(printer->helper, data, length, module_size));
  ZOLT_TRY(zolt::send_query(printer));
  zolt_sleep_ms(size_reply_wait_ms);
  uint8_t reply[zolt::reply_buffer_size] = {};
  uint32_t stored = 0;
  ZOLT_TRY(zolt_printer_read_reply(printer, reply, 0, zolt::reply_buffer_size, 0, 0x00, &stored));
  return zolt_helper_parse_qr_code_size_reply(printer->helper, reply, width, height);
}

int32_t zolt_printer_fit_two_qr_codes(zolt_printer *printer, int32_t *height_limit, int32_t *first_width,
                                      int32_t *first_height, int32_t *second_width, int32_t *second_height,
                                      int32_t *first_scale, int32_t *second_scale) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  if (height_limit == nullptr || first_width == nullptr || first_height == nullptr || second_width == nullptr ||
      second_height == nullptr || first_scale == nullptr || second_scale == nullptr) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  // Worked in 64 bits; a result that does not fit the 32-bit outputs fails the fitting.
  int64_t limit = *height_limit;
  int64_t w1 = *first_width, h1 = *first_height, s1 = *first_scale;
  int64_t w2 = *second_width, h2 = *second_height, s2 = *second_scale;

  // The area grows when a symbol was rounded up beyond it.
  bool rounded_up = false;
  const bool first_found = nearest_scale(h1, limit, &s1, &rounded_up);
  if (first_found) {
    if (rounded_up) limit = s1 * h1;
    w1 *= s1;
    h1 *= s1;
  }
  const bool second_found = nearest_scale(h2, h1, &s2, &rounded_up);
  if (second_found) {
    if (rounded_up) limit = std::max(limit, s2 * h2);
    w2 *= s2;
    h2 *= s2;
  }
  if (!fits(limit) || !fits(w1) || !fits(h1) || !fits(w2) || !fits(h2)) return ZOLT_FAIL(PRT_ERR_PARAM);
  *height_limit = static_cast<int32_t>(limit);
  *first_width = static_cast<int32_t>(w1);
  *first_height = static_cast<int32_t>(h1);
  *second_width = static_cast<int32_t>(w2);
  *second_height = static_cast<int32_t>(h2);
  *first_scale = static_cast<int32_t>(s1);
  *second_scale = static_cast<int32_t>(s2);
  const bool too_large = s1 > largest_scale || s2 > largest_scale;
  return first_found && second_found && !too_large ? PRT_OK : ZOLT_FAIL(PRT_ERR_PARAM);
}

int32_t zolt_printer_print_two_qr_code(zolt_printer *printer, const char *first, uint32_t first_module,
                                       uint32_t first_across, uint32_t first_down, const char *second,
                                       uint32_t second_module, uint32_t second_across, uint32_t second_down) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  if (first == nullptr || second == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  measured first_size;
  measured second_size;
  ZOLT_TRY(measure(printer, first, first_module, &first_size));
  ZOLT_TRY(measure(printer, second, second_module, &second_size));
  const int32_t height = std::max(first_size.height, second_size.height);
  return print_band(printer, height, {first, first_size, first_module, first_across, first_down},
                    {second, second_size, second_module, second_across, second_down});
}

int32_t zolt_printer_print_two_qr_code_simple(zolt_printer *printer, uint32_t height_factor, const char *first,
                                              const char *second) noexcept {
  const int64_t target = int64_t{height_factor} * target_height_per_factor;
  ZOLT_TRY(zolt::check_printer(printer));
  if (first == nullptr || second == nullptr || target > INT32_MAX) return ZOLT_FAIL(PRT_ERR_PARAM);
  // Sizes per module: measured at one dot per module.
  measured first_size;
  measured second_size;
  ZOLT_TRY(measure(printer, first, 1, &first_size));
  ZOLT_TRY(measure(printer, second, 1, &second_size));
  auto height = static_cast<int32_t>(target);
  int32_t first_scale = 0;
  int32_t second_scale = 0;
  ZOLT_TRY(zolt_printer_fit_two_qr_codes(printer, &height, &first_size.width, &first_size.height,
                                         &second_size.width, &second_size.height, &first_scale, &second_scale));
  return print_band(printer, height, {first, first_size, static_cast<uint32_t>(first_scale), 0, 0},
                    {second, second_size, static_cast<uint32_t>(second_scale), 2, 0});
}

}  // extern "C"
