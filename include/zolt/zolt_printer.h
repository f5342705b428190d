/* The printer layer: a zolt_printer binds one command helper to one IO port and sends every command
 * right after building it. Every printer operation checks the handle (PRT_ERR_HANDLE) and the open
 * port (PRT_ERR_IO_NOT_OPEN) first, builds its command with the helper operation of the same name,
 * and sends all buffered bytes; bytes whose write failed stay and go out with the next send. */
#ifndef ZOLT_PRINTER_H
#define ZOLT_PRINTER_H

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

typedef struct zolt_printer zolt_printer;

/* A printer for a model id (one the catalogue does not know gives a printer that accepts no
 * command); NULL without memory. Released through PrtPrinterDestroy. */
ZOLT_API zolt_printer *zolt_printer_creator(uint32_t model_id) ZOLT_NOEXCEPT;

/* ---- Print, feed and cut ---------------------------------------------------------------------- */

/* Each sends the bytes of the zolt_helper_... operation of the same name, or of the one named. */
ZOLT_API int32_t zolt_printer_initialize(zolt_printer *printer) ZOLT_NOEXCEPT; /* initialize_printer */
ZOLT_API int32_t zolt_printer_feed_line(zolt_printer *printer, uint32_t lines) ZOLT_NOEXCEPT; /* add_feed_n_line */
/* add_cut_and_feed_paper */
ZOLT_API int32_t zolt_printer_cut_paper(zolt_printer *printer, uint32_t mode, uint32_t feed) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_position_next_label(zolt_printer *printer) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_select_page_mode(zolt_printer *printer) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_select_standard_mode(zolt_printer *printer) ZOLT_NOEXCEPT;
/* add_data_and_return_standard_mode */
ZOLT_API int32_t zolt_printer_set_print_and_return_standard_mode(zolt_printer *printer) ZOLT_NOEXCEPT;

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* add_data_in_page_mode */
ZOLT_API int32_t zolt_printer_print_data_in_page_mode(zolt_printer *printer) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_cancel_print_data_in_page_mode(zolt_printer *printer) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_select_print_direction_in_page_mode(zolt_printer *printer,
                                                                  uint32_t direction) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_print_area_in_page_mode(zolt_printer *printer, int32_t x, int32_t y, int32_t width,
                                                          int32_t height) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_absolute_vertical_print_position_in_page_mode(zolt_printer *printer,
                                                                                int32_t position) ZOLT_NOEXCEPT;
/* set_absolute_horizontal_print_position */
ZOLT_API int32_t zolt_printer_set_absolute_print_position(zolt_printer *printer, int32_t position) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_position(zolt_printer *printer, int32_t position) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_align(zolt_printer *printer, uint32_t alignment) ZOLT_NOEXCEPT;

/* ---- Text style -------------------------------------------------------------------------------- */

ZOLT_API int32_t zolt_printer_set_text_linespace(zolt_printer *printer, uint32_t spacing) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_right_side_character_spacing(zolt_printer *printer,
                                                               uint32_t spacing) ZOLT_NOEXCEPT;
/* set_text_print_modes */
ZOLT_API int32_t zolt_printer_set_print_modes(zolt_printer *printer, uint32_t modes) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_bold(zolt_printer *printer, uint32_t value) ZOLT_NOEXCEPT;
/* set_text_double_strike */
ZOLT_API int32_t zolt_printer_set_double_strike(zolt_printer *printer, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_font(zolt_printer *printer, uint32_t font) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_size(zolt_printer *printer, uint32_t size) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_rotate(zolt_printer *printer, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_upside_down(zolt_printer *printer, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_text_white_black_reverse(zolt_printer *printer, uint32_t value) ZOLT_NOEXCEPT;

/* ---- Device control ---------------------------------------------------------------------------- */

/* Drawer pulse 10 14 01 (zolt_helper_add_drawer). */
ZOLT_API int32_t zolt_printer_open_drawer(zolt_printer *printer, uint32_t pin, int32_t time) ZOLT_NOEXCEPT;
/* Pulse 1B 70 (zolt_helper_add_generate_pulse). */
ZOLT_API int32_t zolt_printer_add_generate_pulse(zolt_printer *printer, uint32_t pin, uint32_t on_time,
                                                 uint32_t off_time) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_set_speed(zolt_printer *printer, uint32_t n) ZOLT_NOEXCEPT;

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* Text up to its terminating NUL (NULL counts as empty), with alignment, style flags and size as in
 * zolt_helper_add_text; the _wchar forms convert the UTF-16 text to the ANSI code set first. */
ZOLT_API int32_t zolt_printer_print_text(zolt_printer *printer, const char *text, uint32_t alignment, uint32_t style,
                                         uint32_t size) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_text_wchar(zolt_printer *printer, const zolt_wchar *text, uint32_t alignment,
                                               uint32_t style, uint32_t size) ZOLT_NOEXCEPT;
/* Raw text bytes, no formatting commands. */
ZOLT_API int32_t zolt_printer_print_text2(zolt_printer *printer, const char *text) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_text2_wchar(zolt_printer *printer, const zolt_wchar *text) ZOLT_NOEXCEPT;
/* zolt_helper_set_characterset; nothing is sent unless all three commands were built. */
ZOLT_API int32_t zolt_printer_set_characterset(zolt_printer *printer, int32_t code_page) ZOLT_NOEXCEPT;

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* zolt_helper_add_bar_code with the data's length up to its NUL; the wide form converts the data to
 * the ANSI code set first. */
ZOLT_API int32_t zolt_printer_print_bar_code(zolt_printer *printer, int32_t type, const char *data, uint32_t width,
                                             uint32_t height, uint32_t alignment, uint32_t hri_position) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_bar_code_wchar(zolt_printer *printer, int32_t type, const zolt_wchar *data,
                                                   uint32_t width, uint32_t height, uint32_t alignment,
                                                   uint32_t hri_position) ZOLT_NOEXCEPT;
/* zolt_helper_add_symbol with the data's length up to its NUL; the wide form converts first. */
ZOLT_API int32_t zolt_printer_print_symbol(zolt_printer *printer, int32_t type, const char *data,
                                           uint32_t error_correction, uint32_t module_size, uint32_t row_height,
                                           uint32_t alignment) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_symbol_wchar(zolt_printer *printer, int32_t type, const zolt_wchar *data,
                                                 uint32_t error_correction, uint32_t module_size,
                                                 uint32_t row_height, uint32_t alignment) ZOLT_NOEXCEPT;

/* ---- Two QR codes side by side ----------------------------------------------------------------- */

/* Two QR codes side by side in one page-mode band 384 dots wide. Each symbol is first measured by the
 * printer (size request, 100 ms, reply); the band is as tall as the taller one plus 8. Each symbol is
 * placed by its horizontal and vertical mode (0: at 1; 1: centred; 2: at the far edge; any other
 * value: that position) and printed as QR model 1, error correction L. A failure after page mode was
 * selected leaves the printer and the helper in page mode. */
ZOLT_API int32_t zolt_printer_print_two_qr_code(zolt_printer *printer, const char *first_data, uint32_t first_module_size,
                                                uint32_t first_horizontal_mode, uint32_t first_vertical_mode,
                                                const char *second_data, uint32_t second_module_size,
                                                uint32_t second_horizontal_mode,
                                                uint32_t second_vertical_mode) ZOLT_NOEXCEPT;
/* The same for a target height of 16 times height_factor: the module sizes are chosen so that both
 * symbols come out about that tall; the first is placed at the left, the second at the right edge. */
ZOLT_API int32_t zolt_printer_print_two_qr_code_simple(zolt_printer *printer, uint32_t height_factor,
                                                       const char *first_data, const char *second_data) ZOLT_NOEXCEPT;

/* ---- Images ------------------------------------------------------------------------------------ */

/* Narrow paths are in the ANSI code set and must widen to at most 259 characters (else
 * PRT_ERR_BUFFER; a path that cannot be converted gives the positive system error code). */
ZOLT_API int32_t zolt_printer_print_image(zolt_printer *printer, const char *path, int32_t mode) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_image_wchar(zolt_printer *printer, const zolt_wchar *path,
                                                int32_t mode) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_NV_image(zolt_printer *printer, const char *path, uint32_t kc1,
                                              uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_NV_image_wchar(zolt_printer *printer, const zolt_wchar *path, uint32_t kc1,
                                                    uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_NV_image(zolt_printer *printer, uint32_t kc1, uint32_t kc2, uint32_t x,
                                             uint32_t y) ZOLT_NOEXCEPT;
/* 1 to 255 paths. */
ZOLT_API int32_t zolt_printer_define_NV_image_compatible(zolt_printer *printer, const char *const *paths,
                                                         int32_t count) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_NV_image_compatible_wchar(zolt_printer *printer,
                                                               const zolt_wchar *const *paths,
                                                               int32_t count) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_NV_image_compatible(zolt_printer *printer, uint32_t n, uint32_t m) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_delete_all_nv_images(zolt_printer *printer) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_downloaded_image(zolt_printer *printer, const char *path, uint32_t kc1,
                                                      uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_downloaded_image_wchar(zolt_printer *printer, const zolt_wchar *path,
                                                            uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
/* Prints downloaded image kc1 kc2 at scale 1 x 1. */
ZOLT_API int32_t zolt_printer_print_downloaded_image(zolt_printer *printer, uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_downloaded_image_compatible(zolt_printer *printer,
                                                                 const char *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_downloaded_image_compatible_wchar(zolt_printer *printer,
                                                                       const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_downloaded_image_compatible(zolt_printer *printer, uint32_t m) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_buffered_image(zolt_printer *printer, const char *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_buffered_image_wchar(zolt_printer *printer,
                                                          const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_buffered_image(zolt_printer *printer) ZOLT_NOEXCEPT;

/* ---- Status, version and drawer queries -------------------------------------------------------- */

/* Bits of the status word of zolt_printer_check_printer_state / PrtCheckPrinterState. One call sets at
 * most one of 0x01, 0x02, 0x04 and 0x80, or PRT_STATUS_QUERY_FAILED alone. */
#define PRT_STATUS_PAPER_END 0x01u
#define PRT_STATUS_COVER_OPEN 0x02u
#define PRT_STATUS_PAPER_NEAR_END 0x04u
#define PRT_STATUS_QUERY_FAILED 0x20u /* obtaining the state failed; the result code says why */
#define PRT_STATUS_OFFLINE 0x80u

/* Probes the state by the model's class (four real-time requests, request 1 alone, or the paper
 * sensor; nothing for a model without a probe), 100 ms before each reply is read. The word is
 * cleared first; a failed probe sets PRT_STATUS_QUERY_FAILED and returns why it failed. */
ZOLT_API int32_t zolt_printer_check_printer_state(zolt_printer *printer, uint32_t *status) ZOLT_NOEXCEPT;
/* Asks for the firmware version and stores up to three numbers: positions 0 up to count (never
 * beyond 2), so values needs room for count + 1 numbers (1 to 3). */
ZOLT_API int32_t zolt_printer_get_printer_version(zolt_printer *printer, int32_t *values,
                                                  int32_t count) ZOLT_NOEXCEPT;
/* Sends the drawer-state request after 500 ms and reads its byte: *state is 1 for 0x01, else 0. */
ZOLT_API int32_t zolt_printer_get_drawer_state(zolt_printer *printer, uint32_t *state) ZOLT_NOEXCEPT;
/* Writes `length` bytes straight to the port (bytes waiting in the helper stay there), then, when
 * `size` is above 0, reads once into `reply` within the port's read timeout. Both 0: PRT_OK at once. */
ZOLT_API int32_t zolt_printer_directio(zolt_printer *printer, const uint8_t *data, uint32_t length,
                                       uint8_t *reply, uint32_t size, uint32_t *reply_length) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
