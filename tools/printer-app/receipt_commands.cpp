#include "receipt_commands.h"

#include <zolt/zolt.h>

#include <algorithm>
#include <cmath>

namespace zolt_app {
namespace {

// Room every helper operation wants beyond its own bytes.
constexpr uint32_t helper_headroom = 64;

// Drawer pulse on pin 2 (m = 0): 120 ms on, 240 ms off, in the command's 2 ms units.
constexpr uint32_t drawer_pin = 0;
constexpr uint32_t drawer_on_units = 60;
constexpr uint32_t drawer_off_units = 120;

// Runs one helper operation on a buffer of `room` bytes and appends what it built.
template <typename Operation>
bool append_with(uint32_t model_id, size_t room, Operation operation, command_bytes &out, std::string &error,
                 const char *what) {
  std::vector<uint8_t> buffer(room + helper_headroom);
  zolt_helper *helper = zolt_helper_creator(model_id, buffer.data(), static_cast<uint32_t>(buffer.size()));
  if (helper == nullptr) {
    error = std::string(what) + ": no memory for the command helper";
    return false;
  }
  const int32_t result = operation(helper);
  if (result == PRT_OK) out.insert(out.end(), helper->buffer, helper->buffer + helper->data_length);
  zolt_helper_destroy(helper);
  if (result != PRT_OK) {
    error = std::string(what) + ": " + std::to_string(result) + " " + result_text(result);
    return false;
  }
  return true;
}

bool append_drawer(uint32_t model_id, command_bytes &out, std::string &error) {
  return append_with(
      model_id, 8,
      [](zolt_helper *h) { return zolt_helper_add_generate_pulse(h, drawer_pin, drawer_on_units, drawer_off_units); },
      out, error, "drawer pulse");
}

bool append_cut(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  // Mode 65 full or 66 partial, feed 0: the paper advances to the cutter and is cut there.
  const uint32_t mode = options.cut_type == cut_kind::full ? 0 : 1;
  return append_with(
      model_id, 8, [mode](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, mode, 0); }, out, error,
      "cut");
}

// Light as the paper reflects it, 0 (black) to 4095 (paper), of each sRGB grey level.
struct linear_light {
  int level[256];
  linear_light() {
    for (int g = 0; g < 256; ++g) {
      const double v = g / 255.0;
      const double l = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      level[g] = static_cast<int>(l * 4095.0 + 0.5);
    }
  }
};

// The page's printed rows as dots: a dot where the grey is darker than half for bi-level pages;
// otherwise Floyd-Steinberg error diffusion in linear light, serpentine, so that every area keeps
// its darkness.
void page_dots(const page_image &page, bool threshold, std::vector<uint8_t> &dots) {
  static const linear_light light;
  const unsigned width = page.width();
  const unsigned width_bytes = (width + 7) / 8;
  const unsigned rows = page.printed_rows();
  dots.assign(size_t(width_bytes) * rows, 0);
  std::vector<int> error_here(width + 2, 0), error_next(width + 2, 0);
  for (unsigned y = 0; y < rows; ++y) {
    const uint8_t *grey = page.row(y);
    uint8_t *row = dots.data() + size_t(y) * width_bytes;
    const bool backwards = (y % 2) == 1;
    for (unsigned i = 0; i < width; ++i) {
      const unsigned x = backwards ? width - 1 - i : i;
      bool dot = false;
      if (threshold) {
        dot = grey[x] < 128;
      } else {
        const int wanted = light.level[grey[x]] + error_here[x + 1];
        dot = wanted < 2048;
        const int error = wanted - (dot ? 0 : 4095);
        const int ahead = backwards ? -1 : 1;
        error_here[x + 1 + ahead] += error * 7 / 16;
        error_next[x + 1 - ahead] += error * 3 / 16;
        error_next[x + 1] += error * 5 / 16;
        error_next[x + 1 + ahead] += error / 16;
      }
      if (dot) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80u >> (x % 8)));
    }
    error_here.swap(error_next);
    std::fill(error_next.begin(), error_next.end(), 0);
  }
}

}  // namespace

std::string result_text(int32_t code) {
  // Language 9: English.
  char16_t text[256] = {};
  if (PrtFormatError(code, 9, text, 0, sizeof text - sizeof(char16_t)) != PRT_OK) return "(no message)";
  std::string out;
  for (const char16_t *p = text; *p != 0; ++p) {
    // The English messages are ASCII.
    out.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
  }
  return out;
}

bool append_job_start(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  const size_t mark = out.size();
  bool ok = append_with(model_id, 2, [](zolt_helper *h) { return zolt_helper_initialize_printer(h); }, out, error,
                        "reset");
  if (ok && options.set_darkness) {
    const uint32_t level = static_cast<uint32_t>(options.darkness_level) & 0xFFu;
    ok = append_with(model_id, 8, [level](zolt_helper *h) { return zolt_helper_set_print_density(h, level); }, out,
                     error, "darkness");
  }
  if (ok && options.drawer == drawer_moment::before_job) ok = append_drawer(model_id, out, error);
  if (!ok) out.resize(mark);
  return ok;
}

bool append_page(uint32_t model_id, const page_image &page, const receipt_options &options, command_bytes &out,
                 std::string &error) {
  // The picture goes out in bands short enough for every model's raster command.
  constexpr unsigned band_rows = 256;
  const size_t mark = out.size();
  const unsigned width_bytes = (page.width() + 7) / 8;
  std::vector<uint8_t> dots;
  page_dots(page, options.threshold, dots);
  for (unsigned first = 0; first < page.printed_rows(); first += band_rows) {
    const unsigned count = std::min(band_rows, page.printed_rows() - first);
    const uint8_t *band = dots.data() + size_t(first) * width_bytes;
    const bool ok = append_with(
        model_id, size_t(width_bytes) * count + 8,
        [&](zolt_helper *h) {
          return zolt_helper_add_memory_image(h, 0, static_cast<int32_t>(width_bytes), static_cast<int32_t>(count),
                                              band);
        },
        out, error, "picture");
    if (!ok) {
      out.resize(mark);
      return false;
    }
  }
  return true;
}

bool append_page_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  if (options.cut != cut_moment::each_page) return true;
  return append_cut(model_id, options, out, error);
}

bool append_job_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  const size_t mark = out.size();
  bool ok = true;
  if (options.cut == cut_moment::job) ok = append_cut(model_id, options, out, error);
  if (ok && options.drawer == drawer_moment::after_job) ok = append_drawer(model_id, out, error);
  if (!ok) out.resize(mark);
  return ok;
}

bool append_feed_lines(uint32_t model_id, uint32_t lines, command_bytes &out, std::string &error) {
  return append_with(
      model_id, 4, [lines](zolt_helper *h) { return zolt_helper_add_feed_n_line(h, lines); }, out, error, "feed");
}

}  // namespace zolt_app
