// Downloaded graphics (GS ( L functions 52 and 80 to 85), the compatible GS * / GS / pair, and the
// graphics stored in the print buffer (functions 112, 113 and 50).
#include "helper/fixed_command.h"
#include "helper/helper_internal.h"
#include "image/define_graphics.h"
#include "platform/memory.h"

namespace zolt {
namespace {

// Each of the two bytes of a key must lie in 32 to 126, the printable ASCII characters; the
// commands below that take a key test both bytes against this range.
constexpr value_range key_codes{32, 126};

// The fourth and fifth bytes are the low and high byte of a count of what follows them. Here it is
// 2, for 0x30 0x34; a command with parameters has to count those too.
constexpr fixed_command downloaded_remaining_capacity = command({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x34});
constexpr fixed_command downloaded_image_list = command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x50, 0x4B, 0x43});
constexpr fixed_command downloaded_delete_all =
    command({0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x51, 0x43, 0x4C, 0x52});
constexpr fixed_command downloaded_delete_one =
    command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x52}, {byte_in({key_codes}), byte_in({key_codes})});
// The count of 6 covers 0x30 0x55 and the four parameters: two key bytes, then x and y, which may
// be any byte. Adding or removing a parameter means changing the count as well.
constexpr fixed_command downloaded_print = command({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x55},
                                                   {byte_in({key_codes}), byte_in({key_codes}), any_byte(), any_byte()});
constexpr fixed_command buffered_print = command({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32});
// The parameter is taken as a number, 0 to 3, or as its ASCII digit, 48 to 51.
constexpr fixed_command compatible_downloaded_print = command({0x1D, 0x2F}, {byte_in({{0, 3}, {48, 51}})});

constexpr uint32_t unscaled = 1;

// 1D 2A x y and x * y * 8 dots; x and y are single bytes, so at most 2040 dots each way.
int32_t generate_compatible_downloaded(const command_sink &sink, uint32_t x, uint32_t y, const uint8_t *dots,
                                       uint64_t size) noexcept {
  // Masking can only make x and y smaller, while size still counts the real units, so a picture
  // too large for the two bytes fails the size test below. With x = 300 and y = 10, x becomes 44,
  // and 44 * 8 * 10 = 3520 does not equal the size of 24000.
  x &= 0xFFu;
  y &= 0xFFu;
  // The 4 extra bytes are 1D 2A, x and y. The command carries no separate length, so size has to
  // agree exactly with x and y.
  return generate(
      sink, CMD_CLASS_RECEIPT, size + 4, [&] { return x >= 1 && y >= 1 && size == uint64_t{x} * 8 * y; },
      [&](command_bytes &out) { out.bytes({0x1D, 0x2A}).byte(x).byte(y).data(dots, static_cast<size_t>(size)); });
}

}  // namespace
}  // namespace zolt

extern "C" {

int32_t zolt_helper_define_downloaded_image(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                            uint32_t kc2) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::downloaded_graphics_raster, kc1, kc2);
}

int32_t zolt_helper_define_downloaded_image_column(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                                   uint32_t kc2) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::downloaded_graphics_column, kc1, kc2);
}

int32_t zolt_helper_add_downloaded_image(zolt_helper *helper, uint32_t kc1, uint32_t kc2, uint32_t x,
                                         uint32_t y) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::downloaded_print, static_cast<int32_t>(kc1),
                                  static_cast<int32_t>(kc2), static_cast<int32_t>(x), static_cast<int32_t>(y));
}

int32_t zolt_helper_delete_one_downloaded_images(zolt_helper *helper, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::downloaded_delete_one, static_cast<int32_t>(kc1),
                                  static_cast<int32_t>(kc2));
}

int32_t zolt_helper_delete_all_downloaded_images(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::downloaded_delete_all);
}

int32_t zolt_helper_transmit_downloaded_image_list(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::downloaded_image_list);
}

int32_t zolt_helper_transmit_downloaded_remaining_capacity(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::downloaded_remaining_capacity);
}

int32_t zolt_helper_define_downloaded_image_compatible(zolt_helper *helper, const zolt_wchar *path) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  bitmap_header header{};
  ZOLT_TRY(zolt::read_admitted_header(helper, path, header));
  // Both sides are rounded up to whole units of 8 dots. A picture of 100 by 50 gives x = 13, y = 7
  // and size = 728; its 100 columns of 7 bytes fill 700 bytes and the last 28 are blank.
  const uint64_t x = (uint64_t(header.width) + 7) / 8;
  const uint64_t y = (uint64_t(header.height) + 7) / 8;
  const uint64_t size = x * y * 8;
  // The file's columns fill the first width * y bytes; the columns to their right stay 0.
  zolt::owned<uint8_t> dots;
  ZOLT_TRY(zolt::convert_into_new_dots(path, header, zolt::dot_arrangement::columns, size, dots));
  // Conversion comes first, so a file that cannot be converted returns before any room is asked of
  // the helper.
  ZOLT_TRY(zolt_helper_reserve(helper, static_cast<uint32_t>(size + zolt::wrapper_headroom)));
  return zolt::generate_compatible_downloaded(zolt::sink_of(helper), static_cast<uint32_t>(x),
                                              static_cast<uint32_t>(y), dots.get(), size);
}

int32_t zolt_helper_add_downloaded_image_compatible(zolt_helper *helper, uint32_t m) noexcept {
  return zolt::add_fixed(helper, zolt::compatible_downloaded_print, static_cast<int32_t>(m));
}

// A buffered image has no key: the two arguments that carry key codes for downloaded images are
// both 1 here.
int32_t zolt_helper_define_buffered_image(zolt_helper *helper, const zolt_wchar *path) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::buffer_graphics_raster, zolt::unscaled, zolt::unscaled);
}

int32_t zolt_helper_define_buffered_image_column(zolt_helper *helper, const zolt_wchar *path) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::buffer_graphics_column, zolt::unscaled,
                                         zolt::unscaled);
}

int32_t zolt_helper_add_buffered_image(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::buffered_print);
}

}  // extern "C"
