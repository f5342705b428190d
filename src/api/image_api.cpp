// The public image functions; key codes are passed on as their low byte.
#include "zolt/zolt_printer.h"
#include "zolt/zolt_prt.h"

namespace {
// Passes each image call on to the printer-level function for its path type and returns that
// result unchanged. Nothing is checked here, so a bad handle, path or count is left to the printer
// level. The one change made is to key codes: this mask drops all but the low byte, so 0x0141 and
// 0x41 name the same image. Defining and printing both go through it, which keeps the two sides in
// step.
constexpr uint32_t key_code(uint32_t value) noexcept { return value & 0xFFu; }
}  // namespace

extern "C" {

int32_t PrtPrintImageA(PRT_HANDLE handle, const char *path, int32_t mode) noexcept {
  return zolt_printer_print_image(handle, path, mode);
}

int32_t PrtPrintImageW(PRT_HANDLE handle, const zolt_wchar *path, int32_t mode) noexcept {
  return zolt_printer_print_image_wchar(handle, path, mode);
}

int32_t PrtDefineNVImageA(PRT_HANDLE handle, const char *path, uint32_t kc1, uint32_t kc2) noexcept {
  // Without the mask here, an image defined under 0x0141 would not be looked up under the 0x41
  // that PrtPrintNVImage sends.
  return zolt_printer_define_NV_image(handle, path, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineNVImageW(PRT_HANDLE handle, const zolt_wchar *path, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt_printer_define_NV_image_wchar(handle, path, key_code(kc1), key_code(kc2));
}

int32_t PrtPrintNVImage(PRT_HANDLE handle, uint32_t kc1, uint32_t kc2, uint32_t x, uint32_t y) noexcept {
  // Only the key codes are masked; x and y go on at full width.
  return zolt_printer_print_NV_image(handle, key_code(kc1), key_code(kc2), x, y);
}

int32_t PrtDefineNVImageCompatibleA(PRT_HANDLE handle, const char *const *paths, int32_t count) noexcept {
  // The array's length is known only from `count`; it is passed on as given, sign included.
  return zolt_printer_define_NV_image_compatible(handle, paths, count);
}

int32_t PrtDefineNVImageCompatibleW(PRT_HANDLE handle, const zolt_wchar *const *paths, int32_t count) noexcept {
  return zolt_printer_define_NV_image_compatible_wchar(handle, paths, count);
}

int32_t PrtPrintNVImageCompatible(PRT_HANDLE handle, uint32_t n, uint32_t m) noexcept {
  // Unlike key codes, n and m are not cut to a byte, so an out-of-range value reaches the printer
  // level as it is.
  return zolt_printer_print_NV_image_compatible(handle, n, m);
}

int32_t PrtDefineDownloadedImageA(PRT_HANDLE handle, const char *path, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt_printer_define_downloaded_image(handle, path, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineDownloadedImageW(PRT_HANDLE handle, const zolt_wchar *path, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt_printer_define_downloaded_image_wchar(handle, path, key_code(kc1), key_code(kc2));
}

int32_t PrtPrintDownloadedImage(PRT_HANDLE handle, uint32_t kc1, uint32_t kc2) noexcept {
  // Masked as in both define forms, so the same pair finds the image again.
  return zolt_printer_print_downloaded_image(handle, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineDownloadedImageCompatibleA(PRT_HANDLE handle, const char *path) noexcept {
  return zolt_printer_define_downloaded_image_compatible(handle, path);
}

int32_t PrtDefineDownloadedImageCompatibleW(PRT_HANDLE handle, const zolt_wchar *path) noexcept {
  return zolt_printer_define_downloaded_image_compatible_wchar(handle, path);
}

int32_t PrtPrintDownloadedImageCompatible(PRT_HANDLE handle, uint32_t m) noexcept {
  // m is passed on unmasked, as in PrtPrintNVImageCompatible.
  return zolt_printer_print_downloaded_image_compatible(handle, m);
}

int32_t PrtDefineBufferedImageA(PRT_HANDLE handle, const char *path) noexcept {
  return zolt_printer_define_buffered_image(handle, path);
}

int32_t PrtDefineBufferedImageW(PRT_HANDLE handle, const zolt_wchar *path) noexcept {
  return zolt_printer_define_buffered_image_wchar(handle, path);
}

int32_t PrtPrintBufferedImage(PRT_HANDLE handle) noexcept { return zolt_printer_print_buffered_image(handle); }

}  // extern "C"
