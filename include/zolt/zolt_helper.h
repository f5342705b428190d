/* The command helper layer: zolt_helper_... operations that append printer commands to a buffer
 * (grown by the library, or supplied by the caller) and parse printer replies. Applications that
 * move the bytes themselves use this layer alone.
 *
 * Every operation returns PRT_OK (0) or a negative result code (zolt_result.h). A command operation
 * appends its whole command or nothing; operations that append several commands roll back what they
 * appended when one of them fails. One-byte arguments are taken as their low 8 bits. */
#ifndef ZOLT_HELPER_H
#define ZOLT_HELPER_H

#include "zolt_constants.h"
#include "zolt_export.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* Bits of the command_class word; its high 16 bits hold the low 16 bits of the model id. */
#define CMD_CLASS_RECEIPT 0x0001u      /* the receipt command set */
#define CMD_CLASS_LABEL 0x0002u        /* the label command set */
#define CMD_CLASS_ALT_SET 0x0004u      /* a further set: only its version request is known */
#define CMD_CLASS_STATUS_ONE 0x0100u   /* state probed with real-time status request 1 */
#define CMD_CLASS_STATUS_FOUR 0x0200u  /* state probed with real-time status requests 1 to 4 */
#define CMD_CLASS_STATUS_PAPER 0x0400u /* state probed with the paper sensor request */
#define CMD_CLASS_USB_CONTROL 0x1000u  /* the USB control commands 1E 1E 1E and 1E 04 10 */

/* Capability record of one model. `size` holds 84, the marker of a valid record, on every platform.
 * The texts belong to the library's catalogue; the record owns none of them. */
typedef struct model_capabilities {
  uint32_t size;
  uint32_t model_id;
  const char *vendor;
  const char *model_name;
  const char *short_name;
  const char *description;
  uint32_t class_word;
  uint32_t dots_per_line;
  uint32_t usb_vendor_id;
  uint32_t usb_product_id;
  uint8_t option_1;
  uint8_t option_2;
  uint8_t option_3;
  uint8_t option_4;
  uint8_t option_5;
  uint8_t page_mode_supported;
  const char *info_text;
  const char *bar_code_types;
  const char *code_pages;
  uint8_t option_6;
  uint8_t option_7;
  uint8_t dots_per_mm;
  uint32_t dots_per_inch;
  float vertical_unit_mm;
  float horizontal_unit_mm;
  uint8_t raster_compression;
} model_capabilities;

#define ZOLT_MODEL_CAPABILITIES_SIZE 84u

/* The code table and double-byte mode the UTF-8 text operations (zolt_text.h) left the printer in.
 * known 0: not known, the next UTF-8 text selects both; a zero-filled record is "not known". */
typedef struct zolt_text_state {
  uint8_t known;
  uint8_t code_table;  /* n of ESC t n */
  uint8_t double_byte; /* 1: double-byte mode on */
  uint8_t reserved;
} zolt_text_state;

/* The command helper. Bytes [0, data_length) of buffer are the commands assembled so far; the rest
 * up to capacity is free room (zero-filled whenever the library grew it). */
typedef struct zolt_helper {
  uint32_t model_id;
  char model_name[256];
  uint32_t command_class;
  uint8_t *buffer;
  uint32_t capacity;
  uint32_t data_length;
  uint8_t owns_buffer; /* 1: the helper allocated the buffer, grows and releases it */
  uint8_t page_mode;   /* 1 while page mode has been selected through this helper */
  model_capabilities *capabilities;
  /* Added after the fields above, which keep their places: helpers are made only by the creators,
   * which zero-fill the whole record, so the state starts out "not known". */
  zolt_text_state text_state;
} zolt_helper;

/* ---- The helper object ---------------------------------------------------------------------- */

/* A helper on the caller's buffer (never grown or released by the library); NULL without memory. */
ZOLT_API zolt_helper *zolt_helper_creator(uint32_t model_id, uint8_t *buffer, uint32_t capacity) ZOLT_NOEXCEPT;
/* A helper with its own growable 256-byte buffer. */
ZOLT_API int32_t zolt_helper_creator2(zolt_helper **out, uint32_t model_id) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_destroy(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_model_id(zolt_helper *helper, uint32_t model_id) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_command_class(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_is_print_label(zolt_helper *helper, uint32_t label) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_get_data_size(const zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_reset_data_size(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_clear_data(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_binary_data(zolt_helper *helper, const uint8_t *data, uint32_t offset,
                                             uint32_t length) ZOLT_NOEXCEPT;

/* ---- Print, feed and cut ---------------------------------------------------------------------- */

/* 0A: print and feed one line. */
ZOLT_API int32_t zolt_helper_print_and_line_feed(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 4A n for each 255 dots or part of them (1B 4A 00 for 0). The room needed grows with the count
 * and only the usual 32 bytes of headroom are added, so a long feed may give PRT_ERR_BUFFER.
 * A negative count gives PRT_ERR_PARAM. */
ZOLT_API int32_t zolt_helper_add_feed_paper(zolt_helper *helper, int32_t dots) ZOLT_NOEXCEPT;
/* 1B 64 n: print and feed n lines. */
ZOLT_API int32_t zolt_helper_add_feed_n_line(zolt_helper *helper, uint32_t lines) ZOLT_NOEXCEPT;
/* 1B 40: reset the printer (the helper's page_mode flag is left as it is). */
ZOLT_API int32_t zolt_helper_initialize_printer(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 69 and 1B 6D: partial cuts. */
ZOLT_API int32_t zolt_helper_add_partial_cut_one(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_partial_cut_three(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1D 56 m, m = 0, 1, 48 or 49. */
ZOLT_API int32_t zolt_helper_add_cut_paper(zolt_helper *helper, uint32_t mode) ZOLT_NOEXCEPT;
/* 1D 56 m n: feed n and cut; mode 0 or 65 sends m = 41 (full cut), mode 1 or 66 m = 42 (partial). */
ZOLT_API int32_t zolt_helper_add_cut_and_feed_paper(zolt_helper *helper, uint32_t mode, uint32_t feed) ZOLT_NOEXCEPT;
/* 1D 0C: advance to the next label. */
ZOLT_API int32_t zolt_helper_position_next_label(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 4C: page mode. The page_mode flag is set whatever the result. */
ZOLT_API int32_t zolt_helper_select_page_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 53, only while the page_mode flag is set (otherwise PRT_OK and nothing appended); the flag is
 * cleared when the command was appended. */
ZOLT_API int32_t zolt_helper_select_standard_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 0C: print the page and return to standard mode. The page_mode flag is cleared whatever the result. */
ZOLT_API int32_t zolt_helper_add_data_and_return_standard_mode(zolt_helper *helper) ZOLT_NOEXCEPT;

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* Page-mode commands: PRT_ERR_UNSUPPORTED_PRINTER for a model without page mode. They do not look at
 * the page_mode flag: selecting page mode first is the caller's part. */
/* 1B 0C: print the page and stay in page mode. */
ZOLT_API int32_t zolt_helper_add_data_in_page_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 18: discard the page. */
ZOLT_API int32_t zolt_helper_cancel_print_data_in_page_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 54 n, n = 0 to 3 or 48 to 51. */
ZOLT_API int32_t zolt_helper_set_print_direction_in_page_mode(zolt_helper *helper, uint32_t direction) ZOLT_NOEXCEPT;
/* 1B 57 x y dx dy, each 0 to 65535 (nL nH); model 0x1102 takes 1B 57 00 x y dx dy. Needs 11 bytes of
 * room on every model. */
ZOLT_API int32_t zolt_helper_set_print_area_in_page_mode(zolt_helper *helper, int32_t x, int32_t y, int32_t width,
                                                         int32_t height) ZOLT_NOEXCEPT;
/* 1D 24 nL nH, 0 to 65535. */
ZOLT_API int32_t zolt_helper_set_absolute_vertical_print_position_in_page_mode(zolt_helper *helper,
                                                                               int32_t position) ZOLT_NOEXCEPT;
/* 1D 5C nL nH, -32768 to 32767. */
ZOLT_API int32_t zolt_helper_set_relative_vertical_print_position_in_page_mode(zolt_helper *helper,
                                                                               int32_t movement) ZOLT_NOEXCEPT;

/* 1B 24 nL nH, 0 to 65535 (both operations send the same command). */
ZOLT_API int32_t zolt_helper_set_absolute_horizontal_print_position(zolt_helper *helper,
                                                                    int32_t position) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_text_position(zolt_helper *helper, int32_t position) ZOLT_NOEXCEPT;
/* 1B 5C nL nH, -32768 to 32767. */
ZOLT_API int32_t zolt_helper_set_relative_print_position(zolt_helper *helper, int32_t movement) ZOLT_NOEXCEPT;
/* 1D 4C nL nH and 1D 57 nL nH, 0 to 65535. */
ZOLT_API int32_t zolt_helper_set_left_margin(zolt_helper *helper, int32_t margin) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_print_area_width(zolt_helper *helper, int32_t width) ZOLT_NOEXCEPT;
/* 1D 54 n, n = 0, 1, 48 or 49. */
ZOLT_API int32_t zolt_helper_set_print_position_start_print_line(zolt_helper *helper, uint32_t mode) ZOLT_NOEXCEPT;
/* 1B 61 n: 0 or 48 left, 1 or 49 centred, 2 or 50 right. */
ZOLT_API int32_t zolt_helper_set_text_align(zolt_helper *helper, uint32_t alignment) ZOLT_NOEXCEPT;
/* 09: next tab stop. */
ZOLT_API int32_t zolt_helper_set_horizontal_tab(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1B 44 d1 ... dk 00 with k (the count's low byte) from 0 to 32; the positions are sent unchecked. */
ZOLT_API int32_t zolt_helper_set_horizontal_tab_positions(zolt_helper *helper, const uint8_t *positions,
                                                          uint32_t count) ZOLT_NOEXCEPT;

/* ---- Text style -------------------------------------------------------------------------------- */

/* 1B 32 and 1B 33 n. */
ZOLT_API int32_t zolt_helper_set_default_line_spacing(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_text_linespace(zolt_helper *helper, uint32_t spacing) ZOLT_NOEXCEPT;
/* 1B 20 n: n motion units of space to the right of each character (the low byte, 0 to 255; doubled
 * with double-width text). */
ZOLT_API int32_t zolt_helper_set_right_side_character_spacing(zolt_helper *helper, uint32_t spacing) ZOLT_NOEXCEPT;
/* 1B 21 n: the print-mode byte. */
ZOLT_API int32_t zolt_helper_set_text_print_modes(zolt_helper *helper, uint32_t modes) ZOLT_NOEXCEPT;
/* 1B 45 n (emphasized) and 1B 47 n (double strike). */
ZOLT_API int32_t zolt_helper_set_text_bold(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_text_double_strike(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
/* 1B 4D n, n = 0, 1, 3 to 10, 48 or 49. */
ZOLT_API int32_t zolt_helper_set_text_font(zolt_helper *helper, uint32_t font) ZOLT_NOEXCEPT;
/* 1D 21 n: width multiplier - 1 in bits 4-6, height multiplier - 1 in bits 0-2; bits 3 and 7 refused. */
ZOLT_API int32_t zolt_helper_set_text_size(zolt_helper *helper, uint32_t size) ZOLT_NOEXCEPT;
/* 1B 56 n (90-degree rotation), n = 0, 1, 2, 48, 49 or 50. */
ZOLT_API int32_t zolt_helper_set_text_rotate(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
/* 1B 7B n (upside down) and 1D 42 n (white on black). */
ZOLT_API int32_t zolt_helper_set_text_upside_down(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_text_white_black_reverse(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
/* 1B 52 n, international character set 0 to 15. */
ZOLT_API int32_t zolt_helper_set_international_character(zolt_helper *helper, uint32_t set) ZOLT_NOEXCEPT;
/* 1B 25 n: user-defined character set on or off. */
ZOLT_API int32_t zolt_helper_set_defined_charater_set(zolt_helper *helper, uint32_t value) ZOLT_NOEXCEPT;
/* 1B 3F n: cancel the user-defined character n (32 to 126). */
ZOLT_API int32_t zolt_helper_set_cancel_user_defined_characters(zolt_helper *helper, uint32_t code) ZOLT_NOEXCEPT;
/* 1B 26 03 c1 c2 x, then the data: characters c1 to c2 (32 <= c1 <= c2 <= 126), 3 bytes high and x
 * dots wide. L, the length's low byte, must equal 3 x; L data bytes are sent. */
ZOLT_API int32_t zolt_helper_set_user_defined_characters(zolt_helper *helper, uint32_t first, uint32_t last,
                                                         uint32_t width, const uint8_t *data,
                                                         uint32_t length) ZOLT_NOEXCEPT;

/* ---- Device control ---------------------------------------------------------------------------- */

/* Drawer pulse 10 14 01 m u: a time t of 1 to 8 is u itself; 101 to 899 give u = t / 100. */
ZOLT_API int32_t zolt_helper_add_drawer(zolt_helper *helper, uint32_t pin, int32_t time) ZOLT_NOEXCEPT;
/* Pulse 1B 70 m t1 u, u the larger of t1 and t2; m is 0, 1, 48 or 49. */
ZOLT_API int32_t zolt_helper_add_generate_pulse(zolt_helper *helper, uint32_t pin, uint32_t on_time,
                                                uint32_t off_time) ZOLT_NOEXCEPT;
/* The drawer-state request 1D 72 02 (transmit status of kind 2). */
ZOLT_API int32_t zolt_helper_get_drawer_state(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_beeper(zolt_helper *helper, uint32_t n, uint32_t t1, uint32_t t2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_peripheral_device(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_send_real_time_request(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_transmit_specified_status_in_real_time(zolt_helper *helper,
                                                                         uint32_t n) ZOLT_NOEXCEPT;
/* 1D 28 44 p 00 14 and the `length` data bytes (p is 3 or 5; the pairs are the caller's). */
ZOLT_API int32_t zolt_helper_set_enable_real_time_command(zolt_helper *helper, uint32_t p, const uint8_t *data,
                                                          uint32_t length) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_clear_buffer(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_execute_power_off_sequence(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1D 3A: opens or closes a macro definition on the printer. */
ZOLT_API int32_t zolt_helper_set_macro(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_execute_macro(zolt_helper *helper, uint32_t repeat, uint32_t wait,
                                               uint32_t mode) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_return_home(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_unidirectional_print_mode(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_test_print(zolt_helper *helper, uint32_t paper, uint32_t pattern) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_print_control_mode(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_print_density(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_thermal_head_energizing_number(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_print_speed(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
/* A line takes exactly 12 data bytes, a rectangle 14; they go to the printer unchanged. */
ZOLT_API int32_t zolt_helper_add_draw_line(zolt_helper *helper, const uint8_t *data, uint32_t length) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_draw_rectangle(zolt_helper *helper, const uint8_t *data,
                                                uint32_t length) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_transmit_printer_id(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_set_horizontal_and_vertical_motion_units(zolt_helper *helper, uint32_t x,
                                                                      uint32_t y) ZOLT_NOEXCEPT;
/* Writes `length` bytes (each 0x20 or above) to the printer's user memory; count must equal length and
 * be 1 to 1024. The command (length + 10 bytes) must fit the room left after the 32-byte headroom. */
ZOLT_API int32_t zolt_helper_write_nv(zolt_helper *helper, uint32_t address, int32_t count, const uint8_t *data,
                                      int32_t length) ZOLT_NOEXCEPT;
/* Reads `count` (1 to 80) bytes of user memory from `address` (0 to 1023). */
ZOLT_API int32_t zolt_helper_read_nv(zolt_helper *helper, int32_t address, int32_t count) ZOLT_NOEXCEPT;
/* USB control boards only (CMD_CLASS_RECEIPT and CMD_CLASS_USB_CONTROL). */
ZOLT_API int32_t zolt_helper_usb_ctl_reset(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_usb_ctl_get_status(zolt_helper *helper) ZOLT_NOEXCEPT;

/* ---- Status requests and reply parsing --------------------------------------------------------- */

/* The flags a status parser fills. A parser writes only the flags its reply carries; the caller
 * initialises the record. */
typedef struct printer_status {
  uint32_t reserved;      /* neither read nor written by the parsers */
  uint8_t offline;        /* 1: the printer is off line */
  uint8_t cover_open;     /* 1: the cover is open */
  uint8_t paper_near_end; /* 1: the paper is near its end */
  uint8_t paper_end;      /* 1: the paper has run out */
} printer_status;

/* 10 04 n, n one of 1, 2, 3, 4, 7. */
ZOLT_API int32_t zolt_helper_transmit_real_time_status(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
/* 1B 76. */
ZOLT_API int32_t zolt_helper_transmit_paper_sensor_status(zolt_helper *helper) ZOLT_NOEXCEPT;
/* 1D 72 n, n one of 1, 2, 49, 50. */
ZOLT_API int32_t zolt_helper_transmit_status(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;
/* 1D 61 n: enables automatic status back. */
ZOLT_API int32_t zolt_helper_set_ASB(zolt_helper *helper, uint32_t n) ZOLT_NOEXCEPT;

/* The parsers need CMD_CLASS_RECEIPT and report every failure (that bit missing, a malformed reply,
 * a request number out of range, a missing record where one is needed) as PRT_ERR_PARAM; a failing
 * parser writes no flag. They append nothing. */

/* The reply to real-time status request n (1 to 4). Without a record only the form is checked. */
ZOLT_API int32_t zolt_helper_parse_real_time_status(zolt_helper *helper, uint32_t n, uint32_t reply,
                                                    printer_status *status) ZOLT_NOEXCEPT;
/* replies[i - 1] answers request i, for each bit i - 1 of the mask (0x0F: all four). The first
 * failure is returned; the flags of the replies before it stay set. */
ZOLT_API int32_t zolt_helper_parse_real_time_status2(zolt_helper *helper, uint32_t mask, const uint8_t *replies,
                                                     printer_status *status) ZOLT_NOEXCEPT;
/* The reply to transmit status of kind n: 1 (paper sensor) or 2 (paper end in bit 0). */
ZOLT_API int32_t zolt_helper_parse_transmit_status(zolt_helper *helper, uint32_t n, uint32_t reply,
                                                   printer_status *status) ZOLT_NOEXCEPT;
/* The four bytes of automatic status back. */
ZOLT_API int32_t zolt_helper_parse_ASB_status(zolt_helper *helper, const uint8_t *replies,
                                              printer_status *status) ZOLT_NOEXCEPT;
/* Six outputs from one status byte: out[0] = bit 5 clear, out[1] = bit 1 clear (0 or 1), then the masked
 * bits 0x04, 0x01, 0x08, 0x10 as they stand; the byte 0x22 gives six zeros. */
ZOLT_API int32_t zolt_helper_parse_status2(zolt_helper *helper, uint32_t reply, uint8_t *out) ZOLT_NOEXCEPT;

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* Style flags of the text operations (TEXT_STYLE_..., zolt_constants.h); bits above 0x10 are ignored. */

/* Appends alignment 1B 61 n (not in page mode), the style commands (for style 0: 1B 21 00 and
 * 1D 42 00; otherwise font, emphasized, underline, reverse and double strike, each on or off), the
 * size 1D 21 n and the `length` text bytes unchanged. The text is a byte count: it may hold 00 bytes
 * and need not be terminated. In page mode on model 0x1102 a text not ending in 0A gets one. The text
 * needs one spare byte of room. On failure the buffer is restored. */
ZOLT_API int32_t zolt_helper_add_text(zolt_helper *helper, const char *text, uint32_t length, uint32_t alignment,
                                      uint32_t style, uint32_t size) ZOLT_NOEXCEPT;
/* Appends `length` text bytes unchanged, for every model; needs one spare byte of room. */
ZOLT_API int32_t zolt_helper_add_text2(zolt_helper *helper, const char *data, uint32_t length) ZOLT_NOEXCEPT;

/* Kanji (double-byte) character mode: 1C 26 on, 1C 2E off. */
ZOLT_API int32_t zolt_helper_select_kanji_character_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_cancel_kanji_character_mode(zolt_helper *helper) ZOLT_NOEXCEPT;
/* Selects a code page: kanji mode on or off, code table 1B 74 n and international set 1B 52 00.
 * The code pages with a table of their own are rows of one table (src/text/code_table_selection.cpp);
 * every other number turns kanji mode on with table 2. The table numbers themselves are the
 * ZOLT_CODE_TABLE_... constants (zolt_text.h), where UTF-8 text picks its tables by itself. Not rolled back: the commands appended before a failing one stay in the buffer. */
ZOLT_API int32_t zolt_helper_set_characterset(zolt_helper *helper, int32_t code_page) ZOLT_NOEXCEPT;

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* Bar-code types: 0-6 data ended by 00 (UPC-A, UPC-E, EAN13, EAN8, CODE39, ITF, CODABAR); 65-73 data
 * preceded by its length, at most 255 bytes (the same, then CODE93 and CODE128); 101-104 the symbols
 * below (101, 102 PDF417; 103, 104 QR code). CODE128 segments beginning {C carry their digits in
 * pairs; they are packed two to a byte, and an odd count or a non-digit is PRT_ERR_PARAM.
 * Sends, outside page mode, the alignment (0/48 left, 1/49 centred, 2/50 right), then module width
 * (1-6), bar height (1-255), HRI position (0-3 or 48-51) and the bar code; empty data sends the
 * settings alone. A growable buffer is enlarged to fit the data; on failure nothing stays. */
ZOLT_API int32_t zolt_helper_add_bar_code(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                                          uint32_t width, uint32_t height, uint32_t alignment,
                                          uint32_t hri_position) ZOLT_NOEXCEPT;
/* 1D 48 n: HRI characters 0/48 none, 1/49 above, 2/50 below, 3/51 both. */
ZOLT_API int32_t zolt_helper_set_bar_code_characters_position(zolt_helper *helper,
                                                              uint32_t hri_position) ZOLT_NOEXCEPT;

/* QR code: the alignment (outside page mode), model (49, 50), module size (1-16 dots), error
 * correction (48-51: L, M, Q, H), the data (at most 65532 bytes, may be empty) and print. */
ZOLT_API int32_t zolt_helper_add_qr_code(zolt_helper *helper, uint32_t model, uint32_t module_size,
                                         uint32_t error_correction, uint32_t alignment, const uint8_t *data,
                                         uint32_t length) ZOLT_NOEXCEPT;
/* PDF417: columns (0-30, 0 automatic), rows (0 automatic, 3-90), module width (2-8), row height (2-8),
 * error correction (mode 48 with level 48-56, or mode 49 with ratio 1-40 tenths), options (0 standard,
 * 1 truncated), the data (1 to 65532 bytes) and print. No alignment is sent. */
ZOLT_API int32_t zolt_helper_add_pdf417_symbol(zolt_helper *helper, uint32_t columns, uint32_t rows,
                                               uint32_t module_width, uint32_t row_height,
                                               uint32_t error_correction_mode, uint32_t error_correction_value,
                                               uint32_t options, const uint8_t *data, uint32_t length) ZOLT_NOEXCEPT;
/* A symbol by type: 101/102 PDF417 (automatic columns and rows, error-correction level 48-56, module
 * width, row height), 103/104 QR code model 1 (error correction 48-51, module size; the row height
 * is not used). Outside page mode the alignment is sent first, and once more by the QR code; it
 * stays in the buffer when the symbol fails. */
ZOLT_API int32_t zolt_helper_add_symbol(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                                        uint32_t error_correction, uint32_t module_size, uint32_t row_height,
                                        uint32_t alignment) ZOLT_NOEXCEPT;
/* The short form: no alignment, no error correction (the printer keeps its own); PDF417 sends options
 * 0, module width and row height; QR code sends model 1 (except for model id 0x1562) and module size. */
ZOLT_API int32_t zolt_helper_add_symbol2(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                                         uint32_t module_size, uint32_t row_height) ZOLT_NOEXCEPT;

/* ---- Images ------------------------------------------------------------------------------------ */

/* Images come from Windows bitmap files (uncompressed, 24 bits per pixel, or 8 bits with a colour
 * table), named by NUL-terminated UTF-16 paths of regular files. One pixel is one dot; a pixel whose
 * grey (blue + green + red) / 3 is below 128 prints. An image must be 1 to the model's dots per line
 * wide (576 without a capability record) and at least 1 high, at most 900 high on model 0x1721, with
 * no more than 64 MiB of 24-bit pixel data; others give PRT_ERR_IMAGE_SIZE. A missing file gives
 * PRT_ERR_IMAGE_OPEN, an unreadable or unsupported one (other depths, compressed pixels: run-length,
 * bit fields, embedded JPEG or PNG) PRT_ERR_IMAGE_READ; zolt_image.h reads those. Key codes, scales,
 * numbers and modes are taken as their low byte. */

/* Raster bit image (GS v 0) of a file; mode 0 to 3 or 48 to 51. Models that take compressed rows get
 * them (mode byte 0x20 whatever the caller passed). The buffer grows to fit. */
ZOLT_API int32_t zolt_helper_add_image(zolt_helper *helper, const zolt_wchar *path, int32_t mode) ZOLT_NOEXCEPT;
/* Raster bit image of dot rows the caller has: width_bytes x height bytes, leftmost dot in the high
 * bit. The room must already be free: the buffer is not grown. */
ZOLT_API int32_t zolt_helper_add_memory_image(zolt_helper *helper, int32_t mode, int32_t width_bytes,
                                              int32_t height, const uint8_t *dots) ZOLT_NOEXCEPT;
/* Reference dot density for graphics, 50 or 51 (both directions); not grown. */
ZOLT_API int32_t zolt_helper_set_standard_dot_density_for_image(zolt_helper *helper, uint32_t density) ZOLT_NOEXCEPT;

/* NV graphics named by key codes kc1 kc2 (each 32 to 126). The definitions grow the buffer to fit;
 * the other commands need their room free already. */
ZOLT_API int32_t zolt_helper_define_NV_image(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                             uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_define_NV_image_column(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                                    uint32_t kc2) ZOLT_NOEXCEPT;
/* Prints NV image kc1 kc2 at horizontal scale x and vertical scale y (sent unchanged). */
ZOLT_API int32_t zolt_helper_add_NV_image(zolt_helper *helper, uint32_t kc1, uint32_t kc2, uint32_t x,
                                          uint32_t y) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_delete_one_NV_images(zolt_helper *helper, uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_delete_all_NV_images(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_transmit_NV_image_list(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_transmit_NV_capacity(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_transmit_NV_remaining_capacity(zolt_helper *helper) ZOLT_NOEXCEPT;
/* Compatible NV definition (FS q) of 1 to 255 images, each in column format; a failure in any image
 * cancels the whole definition. */
ZOLT_API int32_t zolt_helper_define_NV_image_compatible(zolt_helper *helper, const zolt_wchar *const *paths,
                                                        int32_t count) ZOLT_NOEXCEPT;
/* Prints compatible NV image n (1 to 255) in mode m (0 to 3 or 48 to 51). */
ZOLT_API int32_t zolt_helper_add_NV_image_compatible(zolt_helper *helper, uint32_t n, uint32_t m) ZOLT_NOEXCEPT;

/* Downloaded graphics named by key codes; same rules as the NV graphics. */
ZOLT_API int32_t zolt_helper_define_downloaded_image(zolt_helper *helper, const zolt_wchar *path, uint32_t kc1,
                                                     uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_define_downloaded_image_column(zolt_helper *helper, const zolt_wchar *path,
                                                            uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_downloaded_image(zolt_helper *helper, uint32_t kc1, uint32_t kc2, uint32_t x,
                                                  uint32_t y) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_delete_one_downloaded_images(zolt_helper *helper, uint32_t kc1,
                                                          uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_delete_all_downloaded_images(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_transmit_downloaded_image_list(zolt_helper *helper) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_transmit_downloaded_remaining_capacity(zolt_helper *helper) ZOLT_NOEXCEPT;
/* Compatible downloaded image (GS *), at most 2040 dots high; printed with mode m (GS /). */
ZOLT_API int32_t zolt_helper_define_downloaded_image_compatible(zolt_helper *helper,
                                                                const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_downloaded_image_compatible(zolt_helper *helper, uint32_t m) ZOLT_NOEXCEPT;

/* Graphics stored in the print buffer (at most 2047 dots wide and 1662 high), printed by
 * zolt_helper_add_buffered_image. */
ZOLT_API int32_t zolt_helper_define_buffered_image(zolt_helper *helper, const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_define_buffered_image_column(zolt_helper *helper,
                                                          const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_add_buffered_image(zolt_helper *helper) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
