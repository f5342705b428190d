// The graphics-definition commands of GS ( L (short frame) and GS 8 L (long frame, p above 65535):
// six members in two parameter layouts, one generator walking a table of them, and the pipeline that
// turns a bitmap file into one definition.
#pragma once

#include <cstdint>

#include "helper/command.h"
#include "image/dot_conversion.h"
#include "platform/memory.h"

namespace zolt {

enum class graphics_layout : uint8_t {
  keyed,         // m fn a kc1 kc2 b xL xH yL yH c: NV and downloaded graphics
  print_buffer,  // m fn a bx by c xL xH yL yH: graphics stored in the print buffer
};

struct graphics_member {
  uint8_t fn;
  graphics_layout layout;
  dot_arrangement arrangement;
};

inline constexpr graphics_member nv_graphics_raster{67, graphics_layout::keyed, dot_arrangement::rows};
inline constexpr graphics_member nv_graphics_column{68, graphics_layout::keyed, dot_arrangement::columns};
inline constexpr graphics_member downloaded_graphics_raster{83, graphics_layout::keyed, dot_arrangement::rows};
inline constexpr graphics_member downloaded_graphics_column{84, graphics_layout::keyed, dot_arrangement::columns};
inline constexpr graphics_member buffer_graphics_raster{112, graphics_layout::print_buffer, dot_arrangement::rows};
inline constexpr graphics_member buffer_graphics_column{113, graphics_layout::print_buffer,
                                                        dot_arrangement::columns};

inline constexpr graphics_member graphics_members[] = {nv_graphics_raster,         nv_graphics_column,
                                                       downloaded_graphics_raster, downloaded_graphics_column,
                                                       buffer_graphics_raster,     buffer_graphics_column};

// The largest image a layout takes (at scale 1 for the print buffer).
struct graphics_limits {
  int32_t widest;
  int32_t tallest;
};
constexpr graphics_limits limits_of(graphics_layout layout) noexcept {
  return layout == graphics_layout::keyed ? graphics_limits{8192, 2304} : graphics_limits{2047, 1662};
}

// The member of a function number; null for a number outside the family.
const graphics_member *graphics_member_of(uint32_t fn) noexcept;

constexpr uint64_t arrangement_size(dot_arrangement arrangement, int32_t width, int32_t height) noexcept {
  return arrangement == dot_arrangement::rows ? row_format_size(width, height) : column_format_size(width, height);
}

// The generator of every member. `first` and `second` are kc1 and kc2 (keyed) or bx and by (print
// buffer), low bytes used; k data bytes in the member's arrangement for width x and height y.
int32_t generate_define_graphics(const command_sink &sink, const graphics_member &member, uint32_t first,
                                 uint32_t second, int32_t x, int32_t y, const uint8_t *data, uint32_t k) noexcept;

// Header, admission, zero-filled dots, conversion, room for the data plus 32 bytes on a growable
// buffer, then the generator. Nothing is appended when any step fails.
int32_t define_graphics_from_file(zolt_helper *helper, const zolt_wchar *path, const graphics_member &member,
                                  uint32_t first, uint32_t second) noexcept;

// Converts the admitted file into `dots` in the given arrangement.
int32_t convert_bitmap(const zolt_wchar *path, const bitmap_header &admitted, dot_arrangement arrangement,
                       mono_bitmap &dots) noexcept;

// The first steps of every file-taking operation: the file's header, then the model's limits, before
// anything of the image's size is allocated. The admitted size is header.width x header.height.
int32_t read_admitted_header(const zolt_helper *helper, const zolt_wchar *path, bitmap_header &header) noexcept;

// A zero-filled block of `size` bytes (the arrangement's size, or more for the padded compatible
// forms) into which the admitted file's dots are converted.
int32_t convert_into_new_dots(const zolt_wchar *path, const bitmap_header &admitted, dot_arrangement arrangement,
                              uint64_t size, owned<uint8_t> &dots) noexcept;

}  // namespace zolt
