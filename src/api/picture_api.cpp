// The public picture functions. Narrow paths are in the locale's code set, as for every ...A
// function, and are converted exactly (a path that does not convert opens nothing).
#include <climits>

#include "foundation/text_conversion.h"
#include "printer/printer.h"
#include "zolt/zolt_image.h"

namespace {

// Turns each kind of picture input (narrow path, wide path, raw pixels, encoded bytes) into a
// zolt_picture_source and hands it to one printer-level operation. Narrow paths take a detour
// through with_narrow_path, which checks the printer and converts the text first; the other forms
// build the source directly and leave checks to the operation. Key codes are cut to their low byte
// on the way, so 0x0141 becomes 0x41.
constexpr uint32_t key_code(uint32_t value) noexcept { return value & 0xFFu; }

// Holds PATH_MAX units and a terminator.
struct wide_path {
  zolt_wchar text[PATH_MAX + 1];
};

// The printer's checks first, then the path, then the wide operation on a file source.
template <class Operation, class... Args>
int32_t with_narrow_path(PRT_HANDLE handle, const char *path, Operation &&operation, Args... args) noexcept {
  // Runs before the path is looked at, so with a bad handle and a bad path the caller gets the
  // handle's error.
  ZOLT_TRY(zolt::check_printer(handle));
  if (path == nullptr || path[0] == '\0') return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  int32_t length = 0;
  while (path[length] != '\0' && length < PATH_MAX) ++length;
  // The scan stops after PATH_MAX characters; a path of exactly that length passes, one character
  // more is refused instead of being cut to another file's name.
  if (path[length] != '\0') return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  // Zero-filled, and the conversion is told of PATH_MAX units only, so the last unit stays zero as
  // the terminator.
  wide_path wide{};
  int32_t written = 0;
  // Any conversion failure is reported as a picture that does not open.
  if (convert_narrow_to_wide_exact(wide.text, PATH_MAX, path, length, &written) != PRT_OK) return ZOLT_FAIL(PRT_ERR_IMAGE_OPEN);
  const zolt_picture_source source = zolt_picture_file_wide(wide.text);
  // `wide` lives until the operation returns, so the source can refer to its text during the whole
  // call.
  return operation(handle, &source, args...);
}

}  // namespace

extern "C" {

int32_t PrtPrintPictureA(PRT_HANDLE handle, const char *path, const zolt_picture_options *options) noexcept {
  return with_narrow_path(handle, path, zolt_printer_print_picture, options);
}

int32_t PrtPrintPictureW(PRT_HANDLE handle, const zolt_wchar *path, const zolt_picture_options *options) noexcept {
  // The wide path needs no conversion and no buffer, so it has no length limit here.
  const zolt_picture_source source = zolt_picture_file_wide(path);
  return zolt_printer_print_picture(handle, &source, options);
}

int32_t PrtPrintPicturePixels(PRT_HANDLE handle, uint32_t format, int32_t width, int32_t height, uint32_t stride,
                              const void *pixels, const zolt_picture_options *options) noexcept {
  // Format, size and stride are not checked against the pixel buffer here; the caller's values
  // describe it.
  const zolt_picture_source source = zolt_picture_pixels(format, width, height, stride, pixels);
  return zolt_printer_print_picture(handle, &source, options);
}

int32_t PrtPrintPictureData(PRT_HANDLE handle, const void *bytes, size_t size,
                            const zolt_picture_options *options) noexcept {
  const zolt_picture_source source = zolt_picture_encoded(bytes, size);
  return zolt_printer_print_picture(handle, &source, options);
}

int32_t PrtDefineNVPictureA(PRT_HANDLE handle, const char *path, const zolt_picture_options *options, uint32_t kc1,
                            uint32_t kc2) noexcept {
  // The key codes travel as trailing arguments and reach the operation after the source and
  // options.
  return with_narrow_path(handle, path, zolt_printer_define_NV_picture, options, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineNVPictureW(PRT_HANDLE handle, const zolt_wchar *path, const zolt_picture_options *options,
                            uint32_t kc1, uint32_t kc2) noexcept {
  const zolt_picture_source source = zolt_picture_file_wide(path);
  return zolt_printer_define_NV_picture(handle, &source, options, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineDownloadedPictureA(PRT_HANDLE handle, const char *path, const zolt_picture_options *options,
                                    uint32_t kc1, uint32_t kc2) noexcept {
  return with_narrow_path(handle, path, zolt_printer_define_downloaded_picture, options, key_code(kc1),
                          key_code(kc2));
}

int32_t PrtDefineDownloadedPictureW(PRT_HANDLE handle, const zolt_wchar *path, const zolt_picture_options *options,
                                    uint32_t kc1, uint32_t kc2) noexcept {
  const zolt_picture_source source = zolt_picture_file_wide(path);
  // Same mask as in the narrow form, so both define under the same key.
  return zolt_printer_define_downloaded_picture(handle, &source, options, key_code(kc1), key_code(kc2));
}

int32_t PrtDefineBufferedPictureA(PRT_HANDLE handle, const char *path, const zolt_picture_options *options) noexcept {
  return with_narrow_path(handle, path, zolt_printer_define_buffered_picture, options);
}

int32_t PrtDefineBufferedPictureW(PRT_HANDLE handle, const zolt_wchar *path,
                                  const zolt_picture_options *options) noexcept {
  const zolt_picture_source source = zolt_picture_file_wide(path);
  return zolt_printer_define_buffered_picture(handle, &source, options);
}

}  // extern "C"
