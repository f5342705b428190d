/* Text in any language: UTF-8 text encoded into the printer's character code tables (ESC t n) and
 * its double-byte mode (FS & ... FS .), chosen character by character with the fewest switches.
 *
 * For each character the encoder keeps the current code table while that table holds it; otherwise
 * it selects the table that holds the longest run of the characters that follow (ties go to the
 * default table, the first of the list), sending ESC t n only when the table changes. CJK ideographs,
 * kana, hangul and the full-width forms go through the double-byte mode in the printer's double-byte
 * set (GB18030's two-byte codes on the catalogue's models); other characters use it only when no code table of the printer has them. A character that
 * nothing can show becomes the replacement character and is counted.
 *
 * The printer's table and mode are tracked per helper (and so per printer): the first UTF-8 text
 * selects both explicitly, later ones send only changes. An application that changes them by other
 * means (zolt_helper_set_characterset, ESC @, raw bytes) calls zolt_helper_reset_text_state.
 *
 * Line feed, carriage return and tab pass through; other control characters (C0, DEL, C1) are
 * unshowable. Arabic shaping and right-to-left reordering are not done: characters are encoded in
 * their logical order, as given. Text is not normalised: a precomposed letter that a table holds only
 * as base letter and combining mark (Vietnamese in WPC1258, pointed Hebrew in WPC1255) is sent so;
 * a decomposed input is sent as it stands. */
#ifndef ZOLT_TEXT_H
#define ZOLT_TEXT_H

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* The character code tables of receipt printers, by the number n of ESC t n.
 * CODE_TABLE(name, n, Windows or ISO code page number (0: none), where the library's data comes from)
 *
 * The data was generated once from the C library's iconv (tools/code_tables), except: Katakana
 * (JIS X 0201 katakana, taken from iconv's Shift_JIS single bytes; the table's graphic characters
 * are not used), PC720 (ICU's converter; glibc has none), PC853 (glibc and ICU have none: written
 * from the code page's published layout) and Thai 11 (read as Windows-874, as the code page
 * selection does). */
#define ZOLT_CODE_TABLES(CODE_TABLE)                          \
  CODE_TABLE(PC437, 0, 437, "iconv CP437")                    \
  CODE_TABLE(KATAKANA, 1, 0, "iconv SHIFT_JIS, bytes A1-DF")  \
  CODE_TABLE(PC850, 2, 850, "iconv CP850")                    \
  CODE_TABLE(PC860, 3, 860, "iconv CP860")                    \
  CODE_TABLE(PC863, 4, 863, "iconv CP863")                    \
  CODE_TABLE(PC865, 5, 865, "iconv CP865")                    \
  CODE_TABLE(PC851, 11, 851, "iconv CP851")                   \
  CODE_TABLE(PC853, 12, 853, "published layout")              \
  CODE_TABLE(PC857, 13, 857, "iconv CP857")                   \
  CODE_TABLE(PC737, 14, 737, "iconv CP737")                   \
  CODE_TABLE(ISO8859_7, 15, 28597, "iconv ISO-8859-7")        \
  CODE_TABLE(WPC1252, 16, 1252, "iconv CP1252")               \
  CODE_TABLE(PC866, 17, 866, "iconv CP866")                   \
  CODE_TABLE(PC852, 18, 852, "iconv CP852")                   \
  CODE_TABLE(PC858, 19, 858, "iconv CP858")                   \
  CODE_TABLE(THAI11, 21, 874, "iconv CP874")                  \
  CODE_TABLE(PC720, 32, 720, "ICU ibm-720")                   \
  CODE_TABLE(WPC775, 33, 775, "iconv CP775")                  \
  CODE_TABLE(PC855, 34, 855, "iconv CP855")                   \
  CODE_TABLE(PC861, 35, 861, "iconv CP861")                   \
  CODE_TABLE(PC862, 36, 862, "iconv CP862")                   \
  CODE_TABLE(PC864, 37, 864, "iconv CP864")                   \
  CODE_TABLE(PC869, 38, 869, "iconv CP869")                   \
  CODE_TABLE(ISO8859_2, 39, 28592, "iconv ISO-8859-2")        \
  CODE_TABLE(ISO8859_15, 40, 28605, "iconv ISO-8859-15")      \
  CODE_TABLE(WPC1250, 45, 1250, "iconv CP1250")               \
  CODE_TABLE(WPC1251, 46, 1251, "iconv CP1251")               \
  CODE_TABLE(WPC1253, 47, 1253, "iconv CP1253")               \
  CODE_TABLE(WPC1254, 48, 1254, "iconv CP1254")               \
  CODE_TABLE(WPC1255, 49, 1255, "iconv CP1255")               \
  CODE_TABLE(WPC1256, 50, 1256, "iconv CP1256")               \
  CODE_TABLE(WPC1257, 51, 1257, "iconv CP1257")               \
  CODE_TABLE(WPC1258, 52, 1258, "iconv CP1258")

#define ZOLT_CODE_TABLE_ENUMERATOR(name, n, code_page, source) ZOLT_CODE_TABLE_##name = (n),
enum zolt_code_table { ZOLT_CODE_TABLES(ZOLT_CODE_TABLE_ENUMERATOR) };
#undef ZOLT_CODE_TABLE_ENUMERATOR

/* Double-byte sets: the two-byte codes the printer's double-byte mode reads.
 * DOUBLE_BYTE_SET(name, value, Windows code page number, iconv name of the data's source) */
#define ZOLT_DOUBLE_BYTE_SETS(DOUBLE_BYTE_SET)     \
  DOUBLE_BYTE_SET(GB18030, 1, 936, "GB18030")      \
  DOUBLE_BYTE_SET(BIG5, 2, 950, "BIG5")            \
  DOUBLE_BYTE_SET(SHIFT_JIS, 3, 932, "SHIFT_JIS")  \
  DOUBLE_BYTE_SET(KS_X_1001, 4, 949, "EUC-KR")

#define ZOLT_DOUBLE_BYTE_ENUMERATOR(name, value, code_page, source) ZOLT_DOUBLE_BYTE_##name = (value),
enum zolt_double_byte_set {
  ZOLT_DOUBLE_BYTE_MODEL = 0, /* the model's set (see zolt_text_options) */
  ZOLT_DOUBLE_BYTE_SETS(ZOLT_DOUBLE_BYTE_ENUMERATOR) ZOLT_DOUBLE_BYTE_NONE = 255 /* no double-byte mode */
};
#undef ZOLT_DOUBLE_BYTE_ENUMERATOR
/* GBK's characters are GB18030's two-byte codes (the double-byte mode sends no four-byte ones). */
#define ZOLT_DOUBLE_BYTE_GBK ZOLT_DOUBLE_BYTE_GB18030

/* Flags of zolt_text_options. */
#define ZOLT_TEXT_REPLACE_INVALID 0x01u /* invalid UTF-8 becomes replacement characters, not PRT_ERR_PARAM */
#define ZOLT_TEXT_FORCE_TABLE 0x02u     /* only forced_code_table, no switching and no double-byte mode */

/* Options of a UTF-8 text; a NULL options pointer, or a zero-filled record, means the defaults.
 *
 * code_tables: the tables the printer has, the first being the default; NULL or a count of 0 takes
 * the model's list: the code pages its capability record names (the numbers of its `code_pages`
 * text that are a table's code page, font A's list then font B's), or, without a record, PC437,
 * PC850, PC852, PC858, PC860, PC863, PC865, PC866, WPC1252 and Thai 11.
 * double_byte_set: ZOLT_DOUBLE_BYTE_MODEL takes the set named by the record's info text (936 GB18030,
 * 950 Big5, 932 Shift_JIS, 949 KS X 1001) and otherwise GB18030 (its two-byte codes, GBK), the
 * double-byte mode of the catalogue's receipt models.
 * replacement: the Unicode character that stands for what cannot be shown; 0 is '?'. It must itself
 * be showable with the tables given.
 * Invalid options (an unknown table or set, unknown flags, an unshowable replacement) give
 * PRT_ERR_PARAM. */
typedef struct zolt_text_options {
  const uint8_t *code_tables;
  uint32_t code_table_count;
  uint32_t forced_code_table; /* with ZOLT_TEXT_FORCE_TABLE */
  uint32_t double_byte_set;
  uint32_t replacement;
  uint32_t flags;
  uint32_t unshowable; /* out: characters no table could show (each bad UTF-8 sequence counts one) */
  uint32_t cells;      /* out: width of the text in character cells (see zolt_text_encode) */
} zolt_text_options;

/* zolt_text_state, what the printer was left in, is declared with the helper (zolt_helper.h). */

/* Encodes `length` bytes of UTF-8 into printer bytes (text, ESC t n, FS &, FS .), without a helper.
 * `capabilities` gives the model's defaults (NULL: none, see zolt_text_options); `state` (NULL: not
 * tracked, every call selects afresh) is read and, when bytes were written, updated.
 * With out NULL only the size is counted. *out_length receives the bytes produced, or the bytes
 * needed when out_size is too small (then PRT_ERR_BUFFER, with the state unchanged).
 * Invalid UTF-8 (overlong forms, surrogates, code points above 10FFFF, truncated sequences, bytes
 * C0, C1, F5-FF) gives PRT_ERR_PARAM unless ZOLT_TEXT_REPLACE_INVALID is set; then each maximal
 * ill-formed part of a sequence is one replacement character.
 * Cells: a character sent in double-byte mode takes two, an East Asian Wide or Fullwidth character
 * two, a combining mark or other zero-width character none, controls none, every other one. */
ZOLT_API int32_t zolt_text_encode(const model_capabilities *capabilities, zolt_text_state *state, const char *text,
                                  uint32_t length, zolt_text_options *options, uint8_t *out, uint32_t out_size,
                                  uint32_t *out_length) ZOLT_NOEXCEPT;

/* Appends `length` bytes of UTF-8 text, encoded as above, with the switches it needs; nothing else.
 * Needs the receipt command set. On failure the buffer is as before and the tracked state too. */
ZOLT_API int32_t zolt_helper_add_text_utf8(zolt_helper *helper, const char *text, uint32_t length,
                                           zolt_text_options *options) ZOLT_NOEXCEPT;
/* The styled form: alignment (not in page mode), style and size exactly as zolt_helper_add_text
 * sends them, then the encoded text (with its line feed in page mode on model 0x1102). */
ZOLT_API int32_t zolt_helper_add_styled_text_utf8(zolt_helper *helper, const char *text, uint32_t length,
                                                  uint32_t alignment, uint32_t style, uint32_t size,
                                                  zolt_text_options *options) ZOLT_NOEXCEPT;
/* Forgets the tracked table and mode: the next UTF-8 text selects both. */
ZOLT_API int32_t zolt_helper_reset_text_state(zolt_helper *helper) ZOLT_NOEXCEPT;

/* Printer level: NUL-terminated UTF-8, built as above and sent at once. */
ZOLT_API int32_t zolt_printer_print_text_utf8(zolt_printer *printer, const char *text, uint32_t alignment,
                                              uint32_t style, uint32_t size, zolt_text_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_text2_utf8(zolt_printer *printer, const char *text,
                                               zolt_text_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_reset_text_state(zolt_printer *printer) ZOLT_NOEXCEPT;

/* Public form: as PrtPrintTextA, with the text in UTF-8 and the default options. */
ZOLT_API int32_t PrtPrintTextUtf8(PRT_HANDLE handle, const char *text, uint32_t alignment, uint32_t style,
                                  uint32_t size) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
