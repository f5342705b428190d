/* Receipt layout: columns, word wrap, rules and leaders that know the paper and the font.
 *
 * Widths are counted in columns: character cells of the row's font (font A 12 dots, font B 9 dots,
 * as the model's capability record names them) at normal width, across the model's dots per line
 * or a page-mode area. A character takes one cell of its own font and width, a double-byte one
 * (CJK) the double-byte font's square (24 dots) times the width, a combining mark none. Every
 * printed line starts with the cells at their dot positions (ESC $), each with its own style, and
 * ends with a line feed; text is UTF-8 in any script, encoded as zolt_text.h does.
 *
 *   zolt_layout_cell row[3] = {
 *       {"Flat white", ZOLT_WIDTH_REST, 0, ZOLT_ALIGN_LEFT},
 *       {"2", ZOLT_WIDTH_COLUMNS, 4, ZOLT_ALIGN_RIGHT},
 *       {"7.00", ZOLT_WIDTH_COLUMNS, 8, ZOLT_ALIGN_RIGHT, TEXT_STYLE_BOLD}};
 *   PrtPrintColumns(printer, row, 3, 0);
 *
 * Word wrap breaks at spaces, after hyphens and around CJK characters; a word wider than its cell
 * breaks between characters; no line begins with a space. A character wider than its whole cell is
 * printed as the replacement character. Invalid input (no cells, widths above the line, a cell of
 * no width or narrower than one character of its size, bad alignment or size, invalid UTF-8) gives
 * PRT_ERR_PARAM and appends nothing. */
#ifndef ZOLT_LAYOUT_H
#define ZOLT_LAYOUT_H

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_result.h"
#include "zolt_text.h"

ZOLT_EXTERN_C_BEGIN

/* How a cell's width is given (zolt_layout_cell.width_kind). */
#define ZOLT_WIDTH_COLUMNS 0u  /* width: a number of columns */
#define ZOLT_WIDTH_FRACTION 1u /* width: thousandths of the line (rounded down to whole columns) */
#define ZOLT_WIDTH_REST 2u     /* what the others leave, shared evenly by all such cells */

/* Cell flags. */
#define ZOLT_CELL_TRUNCATE 0x01u /* one line only: text that does not fit ends in an ellipsis */

#define ZOLT_LAYOUT_MAX_CELLS 16u

/* One cell of a row. style: TEXT_STYLE_FONT_B, _BOLD, _UNDERLINE, _REVERSE; size: as the text
 * functions (width multiplier - 1 in bits 4-6, height in 0-2). */
typedef struct zolt_layout_cell {
  const char *text; /* UTF-8, NUL-terminated; NULL is empty */
  uint32_t width_kind;
  uint32_t width;
  uint32_t alignment; /* 0 left, 1 centred, 2 right (or 48, 49, 50) */
  uint32_t style;
  uint32_t size;
  uint32_t flags;
} zolt_layout_cell;

/* Options flags. */
#define ZOLT_LAYOUT_PAGE_MODE 0x01u /* no alignment command (zolt_layout_columns; a helper knows its mode) */

/* Options of a layout operation; NULL means the defaults. */
typedef struct zolt_layout_options {
  uint32_t font;       /* the font columns count in: 0 font A, 1 font B */
  uint32_t flags;
  uint32_t area_dots;  /* 0: the model's dots per line; otherwise the width to lay out in (a page-mode
                          area, or a narrower line), at most 65535 */
  const zolt_text_options *text; /* code tables and replacement, as zolt_text.h; NULL the defaults */
  uint32_t lines;      /* out: printed lines */
  uint32_t unshowable; /* out: characters printed as the replacement */
} zolt_layout_options;

/* Columns on a line: the model's (or the area's) dots over the font's cell width at that width
 * multiplier (1 to 8). A helper without a capability record counts 576 dots and 12 / 9 dot cells. */
ZOLT_API int32_t zolt_layout_line_columns(const zolt_helper *helper, uint32_t font, uint32_t width_multiplier,
                                          uint32_t area_dots, uint32_t *columns) ZOLT_NOEXCEPT;

/* One row of cells, laid out into as many printed lines as its tallest cell needs. */
ZOLT_API int32_t zolt_helper_add_columns(zolt_helper *helper, const zolt_layout_cell *cells, uint32_t count,
                                         zolt_layout_options *options) ZOLT_NOEXCEPT;
/* A line of `character` (a Unicode character; 0: the box-drawing line where a table of the printer
 * has it, else '-') across the line, in the style and size given. A character of no width, or
 * wider than the line, gives PRT_ERR_PARAM. */
ZOLT_API int32_t zolt_helper_add_rule(zolt_helper *helper, uint32_t character, uint32_t style, uint32_t size,
                                      zolt_layout_options *options) ZOLT_NOEXCEPT;
/* `left` at the left, `right` at the right, the gap between filled with `fill` (0: spaces), a
 * blank on each side of a leader: "TOTAL ........ 16.65". A left text too long for its side wraps;
 * the right one, as wide as its widest line (at most half the line), ends on the left's last line.
 * A fill character of no width gives PRT_ERR_PARAM. */
ZOLT_API int32_t zolt_helper_add_left_right(zolt_helper *helper, const char *left, const char *right, uint32_t fill,
                                            uint32_t style, uint32_t size, zolt_layout_options *options) ZOLT_NOEXCEPT;
/* Pairs as a block: the keys in a column as wide as the widest (at most half the line), each value
 * beside its key, wrapped in the rest. */
ZOLT_API int32_t zolt_helper_add_key_values(zolt_helper *helper, const char *const *keys, const char *const *values,
                                            uint32_t count, zolt_layout_options *options) ZOLT_NOEXCEPT;

/* The bytes of one row without a helper: as zolt_text_encode (out NULL counts; PRT_ERR_BUFFER with
 * *out_length the size needed). The text state is read and, when bytes were written, updated. */
ZOLT_API int32_t zolt_layout_columns(const model_capabilities *capabilities, zolt_text_state *state,
                                     const zolt_layout_cell *cells, uint32_t count, zolt_layout_options *options,
                                     uint8_t *out, uint32_t out_size, uint32_t *out_length) ZOLT_NOEXCEPT;

/* Printer level: built as above and sent at once. */
ZOLT_API int32_t zolt_printer_print_columns(zolt_printer *printer, const zolt_layout_cell *cells, uint32_t count,
                                            zolt_layout_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_rule(zolt_printer *printer, uint32_t character, uint32_t style, uint32_t size,
                                         zolt_layout_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_left_right(zolt_printer *printer, const char *left, const char *right,
                                               uint32_t fill, uint32_t style, uint32_t size,
                                               zolt_layout_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_key_values(zolt_printer *printer, const char *const *keys,
                                               const char *const *values, uint32_t count,
                                               zolt_layout_options *options) ZOLT_NOEXCEPT;

/* Public forms, with the default options in `font` (0 font A, 1 font B). */
ZOLT_API int32_t PrtPrintColumns(PRT_HANDLE handle, const zolt_layout_cell *cells, uint32_t count,
                                 uint32_t font) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintRule(PRT_HANDLE handle, uint32_t character, uint32_t style, uint32_t size) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintLeftRight(PRT_HANDLE handle, const char *left, const char *right, uint32_t fill,
                                   uint32_t style, uint32_t size) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintKeyValues(PRT_HANDLE handle, const char *const *keys, const char *const *values,
                                   uint32_t count) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
