/* Writes UTF-16 text (the library's messages) as UTF-8, for the example programs. */
#ifndef ZOLT_EXAMPLE_PRINT_UTF16_H
#define ZOLT_EXAMPLE_PRINT_UTF16_H

#include <stdio.h>

#include <zolt/zolt_export.h>

/* Walks the text up to its zero terminator, joins each surrogate pair into one code point and
   writes that as one to four bytes. */
static void write_utf16(FILE *out, const zolt_wchar *text) {
  size_t i;
  for (i = 0; text[i] != 0; ++i) {
    unsigned long c = text[i];
    /* Looking one unit ahead stays inside the text: at the last unit it reads the terminator,
       which fails the range test. */
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      /* For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. */
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      fputc((int)c, out);
    } else if (c < 0x800) {
      fputc((int)(0xC0 | (c >> 6)), out);
      fputc((int)(0x80 | (c & 0x3F)), out);
    } else if (c < 0x10000) {
      fputc((int)(0xE0 | (c >> 12)), out);
      fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
      fputc((int)(0x80 | (c & 0x3F)), out);
    } else {
      fputc((int)(0xF0 | (c >> 18)), out);
      fputc((int)(0x80 | ((c >> 12) & 0x3F)), out);
      fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
      fputc((int)(0x80 | (c & 0x3F)), out);
    }
  }
}

#endif
