// Printer-level picture operations: the helper's picture operation, then the send.
#include "printer/printer.h"
#include "zolt/zolt_image.h"

extern "C" {

// Prints or defines pictures described by structures instead of file paths. Source, image and
// options are passed as pointers through printer_call to the helper, unchecked here, and the
// queued bytes are flushed before the call returns.
int32_t zolt_printer_print_picture(zolt_printer *printer, const zolt_picture_source *source,
                                   const zolt_picture_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_picture, source, options);
}

// Differs from zolt_printer_print_picture only in taking a zolt_dot_image in place of a picture
// source; the options type is the same.
int32_t zolt_printer_print_dot_image(zolt_printer *printer, const zolt_dot_image *image,
                                     const zolt_picture_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_add_dot_image, image, options);
}

// kc1 and kc2 are not checked here; the helper operation alone decides whether to refuse them.
int32_t zolt_printer_define_NV_picture(zolt_printer *printer, const zolt_picture_source *source,
                                       const zolt_picture_options *options, uint32_t kc1, uint32_t kc2) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_NV_picture, source, options, kc1, kc2);
}

int32_t zolt_printer_define_downloaded_picture(zolt_printer *printer, const zolt_picture_source *source,
                                               const zolt_picture_options *options, uint32_t kc1,
                                               uint32_t kc2) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_downloaded_picture, source, options, kc1, kc2);
}

// Takes no kc1 and kc2, unlike the NV and downloaded forms, so the caller has nothing to tell one
// buffered picture from another.
int32_t zolt_printer_define_buffered_picture(zolt_printer *printer, const zolt_picture_source *source,
                                             const zolt_picture_options *options) noexcept {
  return zolt::printer_call(printer, zolt_helper_define_buffered_picture, source, options);
}

}  // extern "C"
