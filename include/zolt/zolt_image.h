/* Pictures as users have them: PNG, JPEG and BMP files (from a path or from memory) and raw pixels,
 * scaled to the paper, turned into dots and sent in whatever command form the printer takes.
 *
 * The road of every picture:
 *
 *   1. Loading. The format is recognised from the first bytes, never from a name: PNG (any colour
 *      type and depth, interlaced or not), JPEG (grey, colour, CMYK; decoded in grey where the file
 *      allows it), BMP (1, 4, 8, 16, 24 and 32 bits, bottom-up or top-down, run-length RLE8 and
 *      RLE4, bit fields, and PNG or JPEG inside a BMP). Transparent pixels are composited on white
 *      paper. 16-bit PNG samples are decoded to linear light at their full precision, not reduced
 *      to 8 bits first, so that shades closer than one 8-bit step stay apart. A picture of more
 *      than ZOLT_PICTURE_MAX_SIDE pixels on a side or more than ZOLT_PICTURE_MAX_PIXELS pixels is
 *      refused with PRT_ERR_IMAGE_SIZE before anything of its size is allocated; an unknown format
 *      gives PRT_ERR_IMAGE_LOAD, a damaged or cut file PRT_ERR_IMAGE_READ, a path that cannot be
 *      opened PRT_ERR_IMAGE_OPEN.
 *   2. Scaling to the width asked for (the paper by default), keeping the aspect ratio unless a
 *      height is given: area averaging when shrinking, bilinear when enlarging, in linear light
 *      (sRGB is decoded before averaging, so a fine black-and-white pattern stays mid-grey).
 *   3. Tone to dots: optional contrast, brightness and gamma, then Floyd-Steinberg error diffusion
 *      by default, or Atkinson, ordered Bayer 8 x 8 or a plain threshold. Floyd-Steinberg is the
 *      default for photographs and logos alike because it keeps every area's mean tone (what a
 *      reader sees as grey stays that grey) and its fine, even grain survives the spread of thermal
 *      dots; Atkinson gives crisper logos but drops a quarter of the error, so it burns out light
 *      and dark areas; Bayer's regular pattern shows as a grid on large flat areas. Use
 *      ZOLT_DITHER_THRESHOLD for pictures that are black and white already (bar codes, line art,
 *      rows that arrive already dithered): its edges stay exactly where they are.
 *   4. Output: the dots are padded to the alignment (left, centre, right) so that page mode works
 *      as well, and sent as raster bit images GS v 0 in bands of at most 2303 rows (900 on model
 *      0x1721), compressed raster where the model takes it, GS ( L graphics stored in the print
 *      buffer and printed band by band, or column images ESC * (24-dot double density, or 8-dot
 *      for printers without it, whose dots are three times as tall) in stripes. The model decides
 *      unless an output form is asked for.
 *
 * Every operation appends all of its commands or nothing (a failure leaves the helper exactly as it
 * was), at every level: zolt_helper_... appends, zolt_printer_... sends, Prt... takes a handle. */
#ifndef ZOLT_IMAGE_H
#define ZOLT_IMAGE_H

#include <stddef.h>

#include "zolt_export.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_result.h"

ZOLT_EXTERN_C_BEGIN

/* The largest picture read: each side at most this many pixels, and at most this many pixels in
 * all (about 40 megapixels: a 5000 x 8000 photograph; an A4 page at 600 dpi is 35). The scaled
 * picture's height is bounded by the side limit too. Pictures that must be held whole while they
 * are decoded (interlaced PNG, run-length BMP) take up to 4 bytes a pixel (8 for 16-bit RGBA); all
 * others are read a few rows at a time. */
#define ZOLT_PICTURE_MAX_SIDE 65535
#define ZOLT_PICTURE_MAX_PIXELS 40000000

/* ---- Sources ---------------------------------------------------------------------------------- */

#define ZOLT_PICTURE_FILE 1      /* data: NUL-terminated UTF-8 path */
#define ZOLT_PICTURE_FILE_WIDE 2 /* data: NUL-terminated UTF-16 path */
#define ZOLT_PICTURE_ENCODED 3   /* data, size: the bytes of a PNG, JPEG or BMP file in memory */
#define ZOLT_PICTURE_PIXELS 4    /* data: pixels in one of the layouts below */

/* Pixel layouts of ZOLT_PICTURE_PIXELS, rows top first, `stride` bytes from one row to the next. */
#define ZOLT_PIXELS_GREY8 1  /* 1 byte: 0 black to 255 white (sRGB) */
#define ZOLT_PIXELS_RGB24 2  /* 3 bytes: red, green, blue (sRGB) */
#define ZOLT_PIXELS_RGBA32 3 /* 4 bytes: red, green, blue, alpha (not premultiplied; 0 transparent) */
#define ZOLT_PIXELS_BLACK1 4 /* 1 bit, leftmost pixel in the high bit: 1 is black */
#define ZOLT_PIXELS_WHITE1 5 /* 1 bit, leftmost pixel in the high bit: 1 is white */

typedef struct zolt_picture_source {
  uint32_t kind;         /* ZOLT_PICTURE_... */
  const void *data;      /* the path, the file's bytes or the pixels; not copied, not kept */
  size_t size;           /* ZOLT_PICTURE_ENCODED: bytes at data */
  uint32_t format;       /* ZOLT_PICTURE_PIXELS: ZOLT_PIXELS_... */
  int32_t width;         /* ZOLT_PICTURE_PIXELS: pixels */
  int32_t height;        /* ZOLT_PICTURE_PIXELS: rows */
  uint32_t stride;       /* ZOLT_PICTURE_PIXELS: bytes per row; 0 for rows packed without gaps */
} zolt_picture_source;

ZOLT_API zolt_picture_source zolt_picture_file(const char *utf8_path) ZOLT_NOEXCEPT;
ZOLT_API zolt_picture_source zolt_picture_file_wide(const zolt_wchar *path) ZOLT_NOEXCEPT;
ZOLT_API zolt_picture_source zolt_picture_encoded(const void *bytes, size_t size) ZOLT_NOEXCEPT;
ZOLT_API zolt_picture_source zolt_picture_pixels(uint32_t format, int32_t width, int32_t height, uint32_t stride,
                                                 const void *pixels) ZOLT_NOEXCEPT;

/* ---- Options ---------------------------------------------------------------------------------- */

#define ZOLT_DITHER_FLOYD_STEINBERG 0 /* the default */
#define ZOLT_DITHER_ATKINSON 1
#define ZOLT_DITHER_BAYER 2
#define ZOLT_DITHER_THRESHOLD 3 /* no dithering: darker than `threshold` prints */

#define ZOLT_PICTURE_ALIGN_LEFT 0
#define ZOLT_PICTURE_ALIGN_CENTER 1 /* the default */
#define ZOLT_PICTURE_ALIGN_RIGHT 2

#define ZOLT_PICTURE_OUTPUT_AUTO 0              /* compressed raster where the model takes it, else raster;
                                                  graphics for paper wider than 1024 dots */
#define ZOLT_PICTURE_OUTPUT_RASTER 1            /* GS v 0 bands (at most 1024 dots wide) */
#define ZOLT_PICTURE_OUTPUT_RASTER_COMPRESSED 2 /* GS v 0 with PackBits rows (at most 1024 dots wide;
                                                  models that read them only: PRT_ERR_MODEL_TYPE) */
#define ZOLT_PICTURE_OUTPUT_GRAPHICS 3          /* GS ( L: store in the print buffer (112), print (50) */
#define ZOLT_PICTURE_OUTPUT_COLUMN_24 4         /* ESC * 33: 24-dot double density stripes */
#define ZOLT_PICTURE_OUTPUT_COLUMN_8 5          /* ESC * 1: 8-dot double density stripes */

#define ZOLT_PICTURE_PAPER_WIDTH (-1) /* width: the model's dots per line (576 without a record) */
#define ZOLT_PICTURE_OWN_SIZE 0       /* width: one pixel, one dot */

typedef struct zolt_picture_options {
  uint32_t size;         /* sizeof(zolt_picture_options), set by zolt_picture_options_init */
  int32_t width;         /* dots: ZOLT_PICTURE_PAPER_WIDTH (default), ZOLT_PICTURE_OWN_SIZE, or 1 to the paper */
  int32_t height;        /* dots: 0 (default) keeps the aspect ratio; otherwise the picture is stretched */
  uint32_t dither;       /* ZOLT_DITHER_... */
  uint32_t threshold;    /* 1 to 255 (default 128): for ZOLT_DITHER_THRESHOLD, pixels darker print */
  float contrast;        /* 0 to 4 (default 1): steepness of the tone around mid-grey */
  float brightness;      /* -1 to 1 (default 0): added to the tone */
  float gamma;           /* 0.1 to 10 (default 1): above 1 lightens the mid-tones */
  uint32_t align;        /* ZOLT_PICTURE_ALIGN_... */
  uint32_t output;       /* ZOLT_PICTURE_OUTPUT_... */
  uint32_t band_height;  /* rows per command, 0 (default): the most the form and the model take */
  uint32_t raster_mode;  /* GS v 0 scale (plain raster only): 0 normal, 1 double width, 2 double height, 3 both */
  uint32_t invert;       /* 1: paper where the picture is dark and dots where it is light */
} zolt_picture_options;

/* Fills `options` with the defaults: paper width, aspect kept, Floyd-Steinberg, centred, the model's
 * output form. */
ZOLT_API void zolt_picture_options_init(zolt_picture_options *options) ZOLT_NOEXCEPT;

/* Every operation below takes options NULL for the defaults, and refuses options whose `size` is not
 * one this library knows, or whose values are out of their ranges, with PRT_ERR_PARAM. */

/* ---- Dots ------------------------------------------------------------------------------------- */

/* One-bit dots: rows top first, `stride` = (width + 7) / 8 bytes each, leftmost dot in the high bit,
 * a set bit prints. */
typedef struct zolt_dot_image {
  int32_t width;  /* dots, the alignment padding included */
  int32_t height; /* rows */
  uint32_t stride;
  uint8_t *rows;  /* owned by the image: zolt_dot_image_release */
} zolt_dot_image;

/* The dots a picture becomes on the helper's model, exactly those the picture operations send.
 * For ZOLT_PICTURE_OUTPUT_COLUMN_8 the rows are those of the 8-dot stripes (a third of the height). */
ZOLT_API int32_t zolt_picture_render(const zolt_helper *helper, const zolt_picture_source *source,
                                     const zolt_picture_options *options, zolt_dot_image *out) ZOLT_NOEXCEPT;
ZOLT_API void zolt_dot_image_release(zolt_dot_image *image) ZOLT_NOEXCEPT;

/* ---- Helper level ----------------------------------------------------------------------------- */

/* Appends the picture in the output form of the options (model's choice by default). */
ZOLT_API int32_t zolt_helper_add_picture(zolt_helper *helper, const zolt_picture_source *source,
                                         const zolt_picture_options *options) ZOLT_NOEXCEPT;
/* Appends dots made elsewhere (zolt_picture_render, or the caller's) in the output form of the
 * options; the dots are taken as they are (no scaling, no dithering; the alignment pads them). */
ZOLT_API int32_t zolt_helper_add_dot_image(zolt_helper *helper, const zolt_dot_image *image,
                                           const zolt_picture_options *options) ZOLT_NOEXCEPT;

/* Stores a picture in the printer (GS ( L raster definitions, key codes 32 to 126): NV graphics
 * (function 67) and downloaded graphics (83) at most 8192 x 2304 dots, the print buffer (112) at
 * most 2047 x 1662; a larger picture gives PRT_ERR_IMAGE_SIZE. The output form is not used. */
ZOLT_API int32_t zolt_helper_define_NV_picture(zolt_helper *helper, const zolt_picture_source *source,
                                               const zolt_picture_options *options, uint32_t kc1,
                                               uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_define_downloaded_picture(zolt_helper *helper, const zolt_picture_source *source,
                                                       const zolt_picture_options *options, uint32_t kc1,
                                                       uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_helper_define_buffered_picture(zolt_helper *helper, const zolt_picture_source *source,
                                                     const zolt_picture_options *options) ZOLT_NOEXCEPT;

/* ---- Printer level ---------------------------------------------------------------------------- */

ZOLT_API int32_t zolt_printer_print_picture(zolt_printer *printer, const zolt_picture_source *source,
                                            const zolt_picture_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_print_dot_image(zolt_printer *printer, const zolt_dot_image *image,
                                              const zolt_picture_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_NV_picture(zolt_printer *printer, const zolt_picture_source *source,
                                                const zolt_picture_options *options, uint32_t kc1,
                                                uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_downloaded_picture(zolt_printer *printer, const zolt_picture_source *source,
                                                        const zolt_picture_options *options, uint32_t kc1,
                                                        uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t zolt_printer_define_buffered_picture(zolt_printer *printer, const zolt_picture_source *source,
                                                      const zolt_picture_options *options) ZOLT_NOEXCEPT;

/* ---- Public API ------------------------------------------------------------------------------- */

/* A picture file by narrow path (in the locale's code set, as every ...A function takes text) or by
 * UTF-16 path. */
ZOLT_API int32_t PrtPrintPictureA(PRT_HANDLE handle, const char *path,
                                  const zolt_picture_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintPictureW(PRT_HANDLE handle, const zolt_wchar *path,
                                  const zolt_picture_options *options) ZOLT_NOEXCEPT;
/* Pixels in memory (ZOLT_PIXELS_...), and the bytes of a picture file in memory. */
ZOLT_API int32_t PrtPrintPicturePixels(PRT_HANDLE handle, uint32_t format, int32_t width, int32_t height,
                                       uint32_t stride, const void *pixels,
                                       const zolt_picture_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtPrintPictureData(PRT_HANDLE handle, const void *bytes, size_t size,
                                     const zolt_picture_options *options) ZOLT_NOEXCEPT;
/* Stores a picture file in the printer; key codes are taken as their low byte. */
ZOLT_API int32_t PrtDefineNVPictureA(PRT_HANDLE handle, const char *path, const zolt_picture_options *options,
                                     uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineNVPictureW(PRT_HANDLE handle, const zolt_wchar *path,
                                     const zolt_picture_options *options, uint32_t kc1, uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedPictureA(PRT_HANDLE handle, const char *path,
                                             const zolt_picture_options *options, uint32_t kc1,
                                             uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineDownloadedPictureW(PRT_HANDLE handle, const zolt_wchar *path,
                                             const zolt_picture_options *options, uint32_t kc1,
                                             uint32_t kc2) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineBufferedPictureA(PRT_HANDLE handle, const char *path,
                                           const zolt_picture_options *options) ZOLT_NOEXCEPT;
ZOLT_API int32_t PrtDefineBufferedPictureW(PRT_HANDLE handle, const zolt_wchar *path,
                                           const zolt_picture_options *options) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
