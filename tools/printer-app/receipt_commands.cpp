/*
 * Turns each stage of a receipt job into printer commands through short-lived library helpers,
 * each created for the model, filled by one operation and destroyed before the function returns.
 * Small commands (reset, density, cut, pulse, feed) go through append_with and its caller-sized
 * buffer, while pictures go through append_picture, where the library provides the memory. Both
 * copy the built bytes into the caller's vector only on PRT_OK and otherwise fill the error text.
 * Functions that chain several commands also remember the starting length, so that a late failure
 * takes back the earlier ones.
 */
#include "receipt_commands.h"

#include <zolt/zolt.h>
#include <zolt/zolt_image.h>


namespace zolt::app {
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
  // The vector owns the memory the helper is given, so it has to outlive the helper. With a room
  // of 8 it holds 72 bytes.
  std::vector<uint8_t> buffer(room + helper_headroom);
  zolt_helper *helper = zolt_helper_creator(model_id, buffer.data(), static_cast<uint32_t>(buffer.size()));
  if (helper == nullptr) {
    error = std::string(what) + ": no memory for the command helper";
    return false;
  }
  const int32_t result = operation(helper);
  // The bytes are copied before the helper is destroyed, and only on success, so a failed
  // operation leaves `out` untouched.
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

zolt_picture_options picture_options(const receipt_options &options) {
  zolt_picture_options picture;
  // The defaults are set first, so the fields not assigned here or by the caller still hold
  // defined values.
  zolt_picture_options_init(&picture);
  picture.dither = options.threshold ? ZOLT_DITHER_THRESHOLD : ZOLT_DITHER_FLOYD_STEINBERG;
  return picture;
}

// The library dithers (or thresholds) and picks the command form the model takes.
bool append_picture(uint32_t model_id, const zolt_picture_source &source, const zolt_picture_options &picture,
                    command_bytes &out, std::string &error) {
  zolt_helper *helper = nullptr;
  // No buffer is passed in here, unlike in append_with, so no size has to be estimated for a
  // picture. Each later step runs only if the one before it succeeded, which keeps the first
  // failing code in `result` for the message.
  int32_t result = zolt_helper_creator2(&helper, model_id);
  if (result == PRT_OK) result = zolt_helper_add_picture(helper, &source, &picture);
  if (result == PRT_OK) out.insert(out.end(), helper->buffer, helper->buffer + helper->data_length);
  // The pointer is still null if the creation failed without setting it; a helper that does exist
  // is released on success and failure alike.
  if (helper != nullptr) zolt_helper_destroy(helper);
  if (result != PRT_OK) {
    error = "picture: " + std::to_string(result) + " " + result_text(result);
    return false;
  }
  return true;
}

}  // namespace

std::string result_text(int32_t code) {
  // Language 9: English.
  char16_t text[256] = {};
  // The call is given 510 of the 512 bytes of the zeroed array, so the last unit stays zero and
  // the loop below finds its end.
  if (PrtFormatError(code, 9, text, 0, sizeof text - sizeof(char16_t)) != PRT_OK) return "(no message)";
  std::string out;
  for (const char16_t *p = text; *p != 0; ++p) {
    // The English messages are ASCII.
    out.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
  }
  return out;
}

bool append_job_start(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  // Each append undoes only itself. If the reset succeeds and the darkness fails, cutting back to
  // this mark removes the reset too.
  const size_t mark = out.size();
  bool ok = append_with(model_id, 2, [](zolt_helper *h) { return zolt_helper_initialize_printer(h); }, out, error,
                        "reset");
  if (ok && options.set_darkness) {
    // A negative level is passed as its two's complement byte: -6 becomes 0xFA, and +6 stays 0x06.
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
  // A page without printed rows succeeds and adds nothing, so no picture of height zero reaches
  // the library.
  if (page.printed_rows() == 0) return true;
  // The page is at the printer's width already: one pixel, one dot, placed as it is.
  const zolt_picture_source source =
      zolt_picture_pixels(ZOLT_PIXELS_GREY8, static_cast<int32_t>(page.width()),
                          static_cast<int32_t>(page.printed_rows()), static_cast<uint32_t>(page.stride()), page.row(0));
  zolt_picture_options picture = picture_options(options);
  // These two replace what picture_options leaves at its defaults, which append_picture_file keeps
  // for its scaling and centring.
  picture.width = ZOLT_PICTURE_OWN_SIZE;
  picture.align = ZOLT_PICTURE_ALIGN_LEFT;
  return append_picture(model_id, source, picture, out, error);
}

bool append_picture_file(uint32_t model_id, const char *path, const receipt_options &options, command_bytes &out,
                         std::string &error) {
  // Scaled to the paper's width and centred.
  return append_picture(model_id, zolt_picture_file(path), picture_options(options), out, error);
}

bool append_page_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  if (options.cut != cut_moment::each_page) return true;
  return append_cut(model_id, options, out, error);
}

bool append_job_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error) {
  const size_t mark = out.size();
  bool ok = true;
  // The cut goes in before the drawer pulse, and if the pulse fails the cut is taken back as well.
  if (options.cut == cut_moment::job) ok = append_cut(model_id, options, out, error);
  if (ok && options.drawer == drawer_moment::after_job) ok = append_drawer(model_id, out, error);
  if (!ok) out.resize(mark);
  return ok;
}

bool append_feed_lines(uint32_t model_id, uint32_t lines, command_bytes &out, std::string &error) {
  return append_with(
      model_id, 4, [lines](zolt_helper *h) { return zolt_helper_add_feed_n_line(h, lines); }, out, error, "feed");
}

}  // namespace zolt::app
