/* The command helper layer: zolt_helper_... operations that append printer commands to a buffer
 * (grown by the library, or supplied by the caller) and parse printer replies. Applications that
 * move the bytes themselves use this layer alone.
 *
 * Every operation returns PRT_OK (0) or a negative result code (zolt_result.h). A command operation
 * appends its whole command or nothing; operations that append several commands roll back what they
 * appended when one of them fails. One-byte arguments are taken as their low 8 bits. */
#ifndef ZOLT_HELPER_H
#define ZOLT_HELPER_H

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
} zolt_helper;

/* ---- The helper object ---------------------------------------------------------------------- */

/* A helper on the caller's buffer (never grown or released by the library); none without memory. */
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

/* ---- Page mode and print positions ------------------------------------------------------------ */

/* ---- Text style -------------------------------------------------------------------------------- */

/* ---- Device control ---------------------------------------------------------------------------- */

/* ---- Status requests and reply parsing --------------------------------------------------------- */

/* ---- Text output and code pages ---------------------------------------------------------------- */

/* ---- Bar codes, QR code and PDF417 ------------------------------------------------------------- */

/* ---- Images ------------------------------------------------------------------------------------ */

ZOLT_EXTERN_C_END

#endif
