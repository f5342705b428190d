// NV images: the keyed graphics of GS ( L functions 48 to 69 and the compatible FS q / FS p pair.
#include "helper/fixed_command.h"
#include "helper/helper_internal.h"
#include "image/define_graphics.h"
#include "platform/memory.h"

namespace zolt {
namespace {

constexpr value_range key_codes{32, 126};
constexpr value_range modes_low{0, 3};
constexpr value_range modes_high{48, 51};

constexpr fixed_command nv_capacity = command({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x30});
constexpr fixed_command nv_remaining_capacity = command({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x33});
constexpr fixed_command nv_image_list = command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43});
constexpr fixed_command nv_delete_all = command({0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52});
constexpr fixed_command nv_delete_one =
    command({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42}, {byte_in({key_codes}), byte_in({key_codes})});
constexpr fixed_command nv_print = command({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45},
                                           {byte_in({key_codes}), byte_in({key_codes}), any_byte(), any_byte()});
constexpr fixed_command compatible_nv_print = command({0x1C, 0x70}, {byte_in({{1, 255}}), byte_in({modes_low, modes_high})});

// The count byte of FS q limits one definition to 255 images.
constexpr int32_t compatible_images_max = 255;
// Above every definition a printer of this command set can hold; a larger total is refused unallocated.
constexpr uint64_t compatible_total_ceiling = image_pixel_ceiling;

struct compatible_image {
  bitmap_header header;
  uint32_t x;  // width in units of 8 dots
  uint32_t y;  // height in units of 8 dots
  uint64_t block;
};

int32_t generate_compatible_nv_definition(const command_sink &sink, uint32_t n, const uint8_t *blocks,
                                          uint64_t total) noexcept {
  n &= 0xFFu;
  return generate(
      sink, CMD_CLASS_RECEIPT, total + 3, [&] { return n >= 1; },
      [&](command_bytes &out) { out.bytes({0x1C, 0x71}).byte(n).data(blocks, static_cast<size_t>(total)); });
}

// Step 1: every file's header and admission, before anything of size is allocated.
int32_t measure_compatible(zolt_helper *helper, const zolt_wchar *const *paths, int32_t count,
                           compatible_image *table, uint64_t &total) noexcept {
  total = 0;
  for (int32_t i = 0; i < count; ++i) {
    compatible_image &image = table[i];
    ZOLT_TRY(read_admitted_header(helper, paths[i], image.header));
    image.x = static_cast<uint32_t>((image.header.width + 7) / 8);
    image.y = static_cast<uint32_t>((image.header.height + 7) / 8);
    // Both travel as 16-bit numbers.
    if (image.x > 0xFFFF || image.y > 0xFFFF) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
    image.block = uint64_t{image.x} * image.y * 8;
    total += image.block + 4;
    if (total > compatible_total_ceiling) return ZOLT_FAIL(PRT_ERR_IMAGE_SIZE);
  }
  return PRT_OK;
}

// Step 3: each block is x y as 16-bit numbers, then the file's columns (x * 8 columns of y bytes).
int32_t fill_compatible(const zolt_wchar *const *paths, int32_t count, const compatible_image *table,
                        uint8_t *blocks) noexcept {
  uint8_t *at = blocks;
  for (int32_t i = 0; i < count; ++i) {
    const compatible_image &image = table[i];
    command_bytes(at).le16(image.x).le16(image.y);
    mono_bitmap dots{image.header.width, image.header.height, at + 4, 0};
    ZOLT_TRY(convert_bitmap(paths[i], image.header, dot_arrangement::columns, dots));
    at += image.block + 4;
  }
  return PRT_OK;
}

}  // namespace
}  // namespace zolt

extern "C" {

int32_t zolt_helper_define_NV_image(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::nv_graphics_raster, kc1, kc2);
}

int32_t zolt_helper_define_NV_image_column(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                           uint32_t kc2) noexcept {
  return zolt::define_graphics_from_file(helper, path, zolt::nv_graphics_column, kc1, kc2);
}

int32_t zolt_helper_add_NV_image(zolt_helper *helper, uint32_t kc1, uint32_t kc2, uint32_t x, uint32_t y) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_print, static_cast<int32_t>(kc1), static_cast<int32_t>(kc2),
                                  static_cast<int32_t>(x), static_cast<int32_t>(y));
}

int32_t zolt_helper_delete_one_NV_images(zolt_helper *helper, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_delete_one, static_cast<int32_t>(kc1), static_cast<int32_t>(kc2));
}

int32_t zolt_helper_delete_all_NV_images(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_delete_all);
}

int32_t zolt_helper_transmit_NV_image_list(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_image_list);
}

int32_t zolt_helper_transmit_NV_capacity(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_capacity);
}

int32_t zolt_helper_transmit_NV_remaining_capacity(zolt_helper *helper) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::nv_remaining_capacity);
}

int32_t zolt_helper_define_NV_image_compatible(zolt_helper *helper, const zolt_wchar *const *paths,
                                               int32_t count) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // No image: the generator's own tests decide (class, room, then the count).
  if (count < 1) return zolt::generate_compatible_nv_definition(zolt::sink_of(helper), 0, nullptr, 0);
  // A larger count would not fit its byte and the printer would read the blocks wrongly.
  if (paths == nullptr || count > zolt::compatible_images_max) return ZOLT_FAIL(PRT_ERR_PARAM);

  zolt::owned<zolt::compatible_image> table(static_cast<zolt::compatible_image *>(
      zolt_mem_alloc_zeroed(sizeof(zolt::compatible_image) * static_cast<size_t>(count))));
  if (!table) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  uint64_t total = 0;
  ZOLT_TRY(zolt::measure_compatible(helper, paths, count, table.get(), total));

  zolt::owned<uint8_t> blocks(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(static_cast<size_t>(total))));
  if (!blocks) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  ZOLT_TRY(zolt::fill_compatible(paths, count, table.get(), blocks.get()));
  ZOLT_TRY(zolt_helper_reserve(helper, static_cast<uint32_t>(total + zolt::wrapper_headroom)));
  return zolt::generate_compatible_nv_definition(zolt::sink_of(helper), static_cast<uint32_t>(count), blocks.get(),
                                                 total);
}

int32_t zolt_helper_add_NV_image_compatible(zolt_helper *helper, uint32_t n, uint32_t m) noexcept {
  return zolt::add_fixed_in_place(helper, zolt::compatible_nv_print, static_cast<int32_t>(n), static_cast<int32_t>(m));
}

}  // extern "C"
