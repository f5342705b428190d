// Printer-level image operations. The narrow-path forms widen their path into a buffer of 260
// characters (at most 259 used) and call the wide form.
#include "foundation/text_conversion.h"
#include "platform/memory.h"
#include "printer/printer.h"

namespace {

// Passes image commands to the helper through printer_call, which checks the printer and flushes
// what the helper queued. The _wchar forms hand over the caller's path as it stands, so the
// 259-character limit does not apply to them. The narrow forms widen one path in with_wide_path,
// or a list of paths in allocated memory, and then call the _wchar form, so both kinds end in the
// same helper operation. Widened text lives only until the narrow call returns, so no helper
// operation may keep a pointer to it.
constexpr int32_t wide_path_room = 259;
constexpr int32_t compatible_paths_max = 255;

// The conversion is offered 259 elements of the 260, so text[259] keeps the zero that widen_path
// puts there and the text stays terminated even when full.
struct wide_path {
  zolt_wchar text[wide_path_room + 1];
};

int32_t widen_path(const char *path, wide_path &out) noexcept {
  // Clearing first terminates the text wherever the conversion ends: after 3 characters, text[3]
  // is already zero. The entries of the compatible list depend on this too, as they come from
  // zolt_mem_alloc and not from its zeroed form.
  out = {};
  size_t length = 0;
  // A null path keeps length 0 and is left to the converter to judge, just like an empty one. The
  // INT32_MAX bound keeps the cast to int32_t below in range.
  if (path != nullptr) {
    while (path[length] != '\0' && length < INT32_MAX) ++length;
  }
  int32_t written = 0;
  // A byte that is no character would become U+FFFD and could name another file: exactly or not at all.
  return convert_narrow_to_wide_exact(out.text, wide_path_room, path, static_cast<int32_t>(length), &written);
}

// Checks the printer, widens the path, then runs the wide form with the other arguments.
template <class WideOperation, class... Args>
int32_t with_wide_path(zolt_printer *printer, const char *path, WideOperation &&operation, Args... args) noexcept {
  // Checked here although the wide form checks again: a bad handle or closed port is then reported
  // ahead of any fault in the path.
  ZOLT_TRY(zolt::check_printer(printer));
  wide_path wide;
  ZOLT_TRY(widen_path(path, wide));
  return operation(printer, wide.text, args...);
}

}  // namespace

extern "C" {

int32_t zolt_printer_print_image_wchar(zolt_printer *printer, const zolt_wchar *path, int32_t mode) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_image, path, mode);
}

int32_t zolt_printer_print_image(zolt_printer *printer, const char *path, int32_t mode) noexcept {
  return with_wide_path(printer, path, zolt_printer_print_image_wchar, mode);
}

int32_t zolt_printer_define_NV_image_wchar(zolt_printer *printer, const zolt_wchar *path, uint32_t kc1,
                                           uint32_t kc2) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_NV_image, path, kc1, kc2);
}

int32_t zolt_printer_define_NV_image(zolt_printer *printer, const char *path, uint32_t kc1, uint32_t kc2) noexcept {
  return with_wide_path(printer, path, zolt_printer_define_NV_image_wchar, kc1, kc2);
}

int32_t zolt_printer_print_NV_image(zolt_printer *printer, uint32_t kc1, uint32_t kc2, uint32_t x,
                                    uint32_t y) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_NV_image, kc1, kc2, x, y);
}

int32_t zolt_printer_define_NV_image_compatible_wchar(zolt_printer *printer, const zolt_wchar *const *paths,
                                                      int32_t count) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_NV_image_compatible, paths, count);
}

// Errors come in a fixed order: the printer, a count below 1, the list itself or a count above
// 255, memory, then the first path that does not convert.
int32_t zolt_printer_define_NV_image_compatible(zolt_printer *printer, const char *const *paths,
                                                int32_t count) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  // With no entries there is nothing to widen, so the wide form gets a null list and the unchanged
  // count, and its result is returned.
  if (count < 1) return zolt_printer_define_NV_image_compatible_wchar(printer, nullptr, count);
  // The upper bound comes before the allocations and limits them: 255 entries of 260 characters
  // make 66,300 characters at most.
  if (paths == nullptr || count > compatible_paths_max) return ZOLT_FAIL(PRT_ERR_PARAM);
  const auto entries = static_cast<size_t>(count);
  // One block holds the texts and the other the pointers into it, so both must live until the wide
  // form has returned. The early returns below release nothing by hand and rely on owned for that.
  zolt::owned<wide_path> wide(static_cast<wide_path *>(zolt_mem_alloc(sizeof(wide_path) * entries)));
  zolt::owned<const zolt_wchar *> list(
      static_cast<const zolt_wchar **>(zolt_mem_alloc(sizeof(const zolt_wchar *) * entries)));
  if (!wide || !list) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  for (size_t i = 0; i < entries; ++i) {
    // Every path is widened before the helper sees the list, so one bad name, even the last, means
    // that no image is defined.
    ZOLT_TRY(widen_path(paths[i], wide.get()[i]));
    list.get()[i] = wide.get()[i].text;
  }
  return zolt_printer_define_NV_image_compatible_wchar(printer, list.get(), count);
}

int32_t zolt_printer_print_NV_image_compatible(zolt_printer *printer, uint32_t n, uint32_t m) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_NV_image_compatible, n, m);
}

int32_t zolt_printer_delete_all_nv_images(zolt_printer *printer) noexcept {
  return zolt::printer_call(printer, zolt_helper_delete_all_NV_images);
}

int32_t zolt_printer_define_downloaded_image_wchar(zolt_printer *printer, const zolt_wchar *path, uint32_t kc1,
                                                   uint32_t kc2) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_downloaded_image, path, kc1, kc2);
}

int32_t zolt_printer_define_downloaded_image(zolt_printer *printer, const char *path, uint32_t kc1,
                                             uint32_t kc2) noexcept {
  return with_wide_path(printer, path, zolt_printer_define_downloaded_image_wchar, kc1, kc2);
}

int32_t zolt_printer_print_downloaded_image(zolt_printer *printer, uint32_t kc1, uint32_t kc2) noexcept {
  // The last two arguments are fixed at 1, where zolt_printer_print_NV_image passes on the
  // caller's x and y.
  return zolt::printer_call(printer, zolt_helper_add_downloaded_image, kc1, kc2, 1u, 1u);
}

int32_t zolt_printer_define_downloaded_image_compatible_wchar(zolt_printer *printer,
                                                              const zolt_wchar *path) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_downloaded_image_compatible, path);
}

int32_t zolt_printer_define_downloaded_image_compatible(zolt_printer *printer, const char *path) noexcept {
  return with_wide_path(printer, path, zolt_printer_define_downloaded_image_compatible_wchar);
}

int32_t zolt_printer_print_downloaded_image_compatible(zolt_printer *printer, uint32_t m) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_downloaded_image_compatible, m);
}

int32_t zolt_printer_define_buffered_image_wchar(zolt_printer *printer, const zolt_wchar *path) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_buffered_image, path);
}

int32_t zolt_printer_define_buffered_image(zolt_printer *printer, const char *path) noexcept {
  return with_wide_path(printer, path, zolt_printer_define_buffered_image_wchar);
}

int32_t zolt_printer_print_buffered_image(zolt_printer *printer) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_buffered_image);
}

}  // extern "C"
