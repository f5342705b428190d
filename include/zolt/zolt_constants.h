/* Named values for the arguments the printing functions take as plain numbers. Each group names the
 * function arguments it is for; the functions accept exactly these values (and a few older spellings,
 * noted where they exist). */
#ifndef ZOLT_CONSTANTS_H
#define ZOLT_CONSTANTS_H

#include "zolt_export.h"

/* Alignment of text, bar codes and symbols (PrtPrintTextA/W, PrtPrintBarCodeA/W, PrtPrintSymbolA/W,
 * zolt_helper_set_text_align; 48 to 50 are accepted as well). */
#define ZOLT_ALIGN_LEFT 0u
#define ZOLT_ALIGN_CENTRE 1u
#define ZOLT_ALIGN_CENTER ZOLT_ALIGN_CENTRE
#define ZOLT_ALIGN_RIGHT 2u

/* Text style flags, combined with |, and text sizes (PrtPrintTextA/W, zolt_helper_add_text). */
#define TEXT_STYLE_FONT_B 0x01u
#define TEXT_STYLE_BOLD 0x02u
#define TEXT_STYLE_UNDERLINE 0x04u
#define TEXT_STYLE_REVERSE 0x08u
#define TEXT_STYLE_DOUBLE_STRIKE 0x10u
/* Character size from width and height multipliers, 1 to 8 each: ZOLT_TEXT_SIZE(2, 2) is 0x11. */
#define ZOLT_TEXT_SIZE(width, height) ((((width) - 1u) << 4) | ((height) - 1u))
#define ZOLT_TEXT_SIZE_NORMAL ZOLT_TEXT_SIZE(1, 1)
#define ZOLT_TEXT_SIZE_DOUBLE_WIDTH ZOLT_TEXT_SIZE(2, 1)
#define ZOLT_TEXT_SIZE_DOUBLE_HEIGHT ZOLT_TEXT_SIZE(1, 2)
#define ZOLT_TEXT_SIZE_DOUBLE ZOLT_TEXT_SIZE(2, 2)

/* Bar-code types (PrtPrintBarCodeA/W, zolt_helper_add_bar_code). The data's length is sent before it;
 * types 0 to 6 are the older forms of the first seven, ended by a NUL byte instead. CODE128 data
 * begins with its code set: "{A", "{B" or "{C" (digits in pairs). */
#define ZOLT_BARCODE_UPC_A 65
#define ZOLT_BARCODE_UPC_E 66
#define ZOLT_BARCODE_EAN13 67
#define ZOLT_BARCODE_EAN8 68
#define ZOLT_BARCODE_CODE39 69
#define ZOLT_BARCODE_ITF 70
#define ZOLT_BARCODE_CODABAR 71
#define ZOLT_BARCODE_CODE93 72
#define ZOLT_BARCODE_CODE128 73

/* Where the human-readable characters of a bar code go (the HRI position; 48 to 51 as well). */
#define ZOLT_HRI_NONE 0u
#define ZOLT_HRI_ABOVE 1u
#define ZOLT_HRI_BELOW 2u
#define ZOLT_HRI_BOTH 3u

/* Two-dimensional symbols (PrtPrintSymbolA/W type, also taken by PrtPrintBarCodeA/W; 102 is PDF417
 * as well, 103 QR code as well). */
#define ZOLT_SYMBOL_PDF417 101
#define ZOLT_SYMBOL_QR_CODE 104

/* QR code error correction (PrtPrintSymbolA/W, zolt_helper_add_qr_code) and model
 * (zolt_helper_add_qr_code). */
#define ZOLT_QR_EC_L 48u /* about 7 % of the symbol may be lost */
#define ZOLT_QR_EC_M 49u /* 15 % */
#define ZOLT_QR_EC_Q 50u /* 25 % */
#define ZOLT_QR_EC_H 51u /* 30 % */
#define ZOLT_QR_MODEL_1 49u
#define ZOLT_QR_MODEL_2 50u

/* PDF417 error correction level 0 to 8 (PrtPrintSymbolA/W; zolt_helper_add_pdf417_symbol with mode
 * ZOLT_PDF417_EC_BY_LEVEL). */
#define ZOLT_PDF417_EC_LEVEL(level) (48u + (level))
#define ZOLT_PDF417_EC_BY_LEVEL 48u
#define ZOLT_PDF417_EC_BY_RATIO 49u /* the value is then 1 to 40, tens of per cent */

/* Cut modes (PrtCutPaper; zolt_helper_add_cut_paper also takes 48 and 49, PrtCutPaper 65 and 66). */
#define ZOLT_CUT_FULL 0u
#define ZOLT_CUT_PARTIAL 1u

/* The drawer connector pin the pulse goes to (PrtOpenDrawer, zolt_helper_add_generate_pulse; 48 and
 * 49 as well), and pulse times, which PrtOpenDrawer counts in units of 2 ms. */
#define ZOLT_DRAWER_PIN_2 0u
#define ZOLT_DRAWER_PIN_5 1u
#define ZOLT_DRAWER_PULSE_MS(milliseconds) ((milliseconds) / 2u)

/* How a raster image is scaled (PrtPrintImageA/W mode, zolt_helper_add_image; 48 to 51 as well). */
#define ZOLT_IMAGE_NORMAL 0
#define ZOLT_IMAGE_DOUBLE_WIDTH 1
#define ZOLT_IMAGE_DOUBLE_HEIGHT 2
#define ZOLT_IMAGE_QUADRUPLE 3

/* Print direction in page mode (PrtSelectPrintDirectionInPageMode; 48 to 51 as well): where the
 * page's first line begins and which way it runs. */
#define ZOLT_PAGE_LEFT_TO_RIGHT 0u /* from the upper left corner */
#define ZOLT_PAGE_BOTTOM_TO_TOP 1u /* from the lower left corner */
#define ZOLT_PAGE_RIGHT_TO_LEFT 2u /* from the lower right corner */
#define ZOLT_PAGE_TOP_TO_BOTTOM 3u /* from the upper right corner */

#endif
