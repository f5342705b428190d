/*
 * Builds graphics-definition commands, either from dots already in memory or from a bitmap file.
 * The file path reads and admits the header, converts into a zeroed block, reserves room in the
 * helper and then calls the same generator that takes ready dots. A graphics_member decides the
 * function byte, the parameter order and the dot arrangement, so the steps carry no code of their
 * own for each function number.
 */
#include "image/define_graphics.h"

#include "helper/helper_internal.h"
#include "platform/memory.h"

namespace zolt {
namespace {

constexpr uint64_t short_frame_limit = 65535;

// Bytes from m to c: p = k + this.
constexpr uint32_t parameter_bytes(graphics_layout layout) noexcept { return layout == graphics_layout::keyed ? 11 : 10; }

constexpr bool key_code(uint32_t value) noexcept { return value >= 32 && value <= 126; }
constexpr bool scale(uint32_t value) noexcept { return value == 1 || value == 2; }

bool accepts(const graphics_member &member, uint32_t first, uint32_t second, int32_t x, int32_t y,
             const uint8_t *data, uint32_t k) noexcept {
  const graphics_limits limits = limits_of(member.layout);
  if (member.layout == graphics_layout::keyed) {
    if (!key_code(first) || !key_code(second) || y < 1 || y > limits.tallest) return false;
  } else {
    // The second scale value halves the height allowed when it is 2: 1662 / 2 = 831 rows.
    if ((second == 1 && (y < 1 || y > limits.tallest)) || (second == 2 && (y < 1 || y > limits.tallest / 2))) return false;
    if (!scale(first) || !scale(second)) return false;
  }
  // k must equal the arrangement's size exactly, so the data always matches the x and y written in
  // the command.
  return k >= 1 && data != nullptr && x >= 1 && x <= limits.widest && k == arrangement_size(member.arrangement, x, y);
}

}  // namespace

const graphics_member *graphics_member_of(uint32_t fn) noexcept {
  for (const graphics_member &member : graphics_members) {
    if (member.fn == fn) return &member;
  }
  return nullptr;
}

int32_t generate_define_graphics(const command_sink &sink, const graphics_member &member, uint32_t first,
                                 uint32_t second, int32_t x, int32_t y, const uint8_t *data, uint32_t k) noexcept {
  // Reduced before the check, so the values tested are the ones written.
  first &= 0xFFu;
  second &= 0xFFu;
  // Summed in 64 bits, so a k near the 32-bit limit cannot wrap and pass for a short frame.
  const uint64_t p = uint64_t{k} + parameter_bytes(member.layout);
  // In the keyed layout, k = 65524 gives p = 65535 and still fits the two-byte length; one byte
  // more needs the four-byte form.
  const bool long_frame = p > short_frame_limit;
  // Counts the three command bytes, the length field and p, which is exactly what the writer below
  // emits.
  const uint64_t total = 3 + (long_frame ? 4 : 2) + p;
  return generate(
      sink, CMD_CLASS_RECEIPT, total, [&] { return accepts(member, first, second, x, y, data, k); },
      [&](command_bytes &out) {
        if (long_frame) {
          out.bytes({0x1D, 0x38, 0x4C}).le32(static_cast<uint32_t>(p));
        } else {
          out.bytes({0x1D, 0x28, 0x4C}).le16(static_cast<uint32_t>(p));
        }
        out.bytes({0x30, member.fn, 0x30});
        // The keyed layout writes a constant 0x01 before the sizes and 0x31 after them; the other
        // has only 0x31 before them. That one byte is the difference between 11 and 10 in
        // parameter_bytes.
        if (member.layout == graphics_layout::keyed) {
          out.byte(first).byte(second).byte(0x01).le16(static_cast<uint32_t>(x)).le16(static_cast<uint32_t>(y));
          out.byte(0x31);
        } else {
          out.byte(first).byte(second).byte(0x31).le16(static_cast<uint32_t>(x)).le16(static_cast<uint32_t>(y));
        }
        out.data(data, k);
      });
}

int32_t convert_bitmap(const zolt_wchar *path, const bitmap_header &admitted, dot_arrangement arrangement,
                       mono_bitmap &dots) noexcept {
  return arrangement == dot_arrangement::rows ? bitmap_to_rows(path, &dots, &admitted)
                                              : bitmap_to_columns(path, &dots, &admitted);
}

int32_t read_admitted_header(const zolt_helper *helper, const zolt_wchar *path, bitmap_header &header) noexcept {
  int32_t width = 0;
  int32_t height = 0;
  // The header is filled in before admission, so it may hold a size that was refused; use it only
  // on success.
  ZOLT_TRY(bitmap_read_header(path, &header, &width, &height));
  return image_size_admit(helper, width, height);
}

int32_t convert_into_new_dots(const zolt_wchar *path, const bitmap_header &admitted, dot_arrangement arrangement,
                              uint64_t size, owned<uint8_t> &dots) noexcept {
  dots.reset(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(static_cast<size_t>(size))));
  if (!dots) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  // The image only borrows the block; dots keeps ownership and still holds it if the conversion
  // fails.
  mono_bitmap image{admitted.width, admitted.height, dots.get(), 0};
  return convert_bitmap(path, admitted, arrangement, image);
}

int32_t define_graphics_from_file(zolt_helper *helper, const zolt_wchar *path, const graphics_member &member,
                                  uint32_t first, uint32_t second) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  bitmap_header header{};
  ZOLT_TRY(read_admitted_header(helper, path, header));
  // Admitted sizes are bounded by the pixel ceiling, so the counts below fit 32 bits.
  const uint64_t size = arrangement_size(member.arrangement, header.width, header.height);
  owned<uint8_t> dots;
  ZOLT_TRY(convert_into_new_dots(path, header, member.arrangement, size, dots));
  // Reserved only after conversion succeeds, so a bad file does not grow the buffer.
  ZOLT_TRY(zolt_helper_reserve(helper, static_cast<uint32_t>(size + wrapper_headroom)));
  return generate_define_graphics(sink_of(helper), member, first, second, header.width, header.height, dots.get(),
                                  static_cast<uint32_t>(size));
}

}  // namespace zolt
