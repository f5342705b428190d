/* The model catalogue, for choosing a model: every model name the library knows, with its paper width
 * and what it can do. The name goes to PrtPrinterCreatorA; nothing here changes how a model prints.
 *
 *   for (uint32_t i = 0; i < zolt_model_count(); ++i) {
 *     const zolt_model_info *model = zolt_model_at(i);
 *     if (model->paper_width_mm == 58) puts(model->model_name);
 *   }
 */
#ifndef ZOLT_CATALOGUE_H
#define ZOLT_CATALOGUE_H

#include "zolt_export.h"

/* What a model can do (zolt_model_info.features). */
#define ZOLT_MODEL_RECEIPT_COMMANDS 0x01u    /* text, bar codes, QR, PDF417, images, cut, drawer */
#define ZOLT_MODEL_LABEL_COMMANDS 0x02u      /* the label command set (only its version request is sent) */
#define ZOLT_MODEL_PAGE_MODE 0x04u           /* page mode: PrtSelectPageMode and the print area */
#define ZOLT_MODEL_RASTER_COMPRESSION 0x08u  /* raster images go out compressed */
#define ZOLT_MODEL_USB_CONTROL 0x10u         /* the USB control board commands */
#define ZOLT_MODEL_STATUS_QUERY 0x20u        /* PrtCheckPrinterState can ask it for its state */
#define ZOLT_MODEL_CATCH_ALL 0x80u           /* the row "unknown": any printer, every command allowed */

/* One catalogue row and its capability record. The texts and the record belong to the library and
 * live as long as it; fields may be added at the end in later versions. */
typedef struct zolt_model_info {
  const char *model_name;     /* the key PrtPrinterCreatorA takes: exact and case-sensitive */
  const char *vendor;
  const char *short_name;     /* as the model is sold: "ZOLT K1001-A" */
  const char *description;    /* "ZOLT K1001-A Receipt Printer" */
  const char *kind;           /* the end of the description: "Receipt Printer", "Label Printer", ... */
  uint32_t model_id;          /* shared by every name of one printer */
  uint32_t class_flags;       /* the catalogue's command-class flags (CMD_CLASS_... in zolt_helper.h) */
  uint32_t features;          /* ZOLT_MODEL_...: what the library does with it (by the model id's
                                 first row, as the commands do) */
  uint32_t dots_per_line;     /* printable width in dots: the widest image the model takes */
  uint32_t dots_per_mm;       /* 8 (203 dpi) */
  float printable_width_mm;   /* dots_per_line / dots_per_mm */
  uint32_t paper_width_mm;    /* the roll or label width that printable width is made for: 58, 80, 112,
                                 216; 0 for the catch-all row */
  float vertical_unit_mm;     /* the length of one feed unit */
  const char *bar_code_types; /* the symbologies the model lists: "UPC-A,UPC-E,EAN8,...,QRCODE" */
  const char *code_pages;     /* the code pages the model lists per font: "A,12,24,...;B,9,17,...;" */
} zolt_model_info;

ZOLT_EXTERN_C_BEGIN

/* The number of catalogue rows, the catch-all row "unknown" (the last) included. */
ZOLT_API uint32_t zolt_model_count(void) ZOLT_NOEXCEPT;
/* Row `index` in catalogue order, or NULL when index >= zolt_model_count(). */
ZOLT_API const zolt_model_info *zolt_model_at(uint32_t index) ZOLT_NOEXCEPT;
/* The row PrtPrinterCreatorA would take for this model name (the first equal one), or NULL. */
ZOLT_API const zolt_model_info *zolt_model_find(const char *model_name) ZOLT_NOEXCEPT;
/* The first row of a model id, the one the library's commands follow, or NULL. */
ZOLT_API const zolt_model_info *zolt_model_find_id(uint32_t model_id) ZOLT_NOEXCEPT;
/* For a misspelt model name: writes up to `capacity` different model names near it (edit distance,
 * ignoring case; at most 3 edits) into names, nearest first, and returns how many it wrote. An exact
 * name gives itself; NULL, an empty name or one longer than 64 bytes gives 0. */
ZOLT_API uint32_t zolt_model_suggest(const char *misspelt, const char **names, uint32_t capacity) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
