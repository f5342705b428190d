// Charset conversion of text through iconv, and the rule that picks the narrow ("ANSI") code set.
// Which code table the printer reads its bytes with is another matter (text/code_table_selection).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// The code set narrow strings are in for the calling thread: its C locale's code set, or CP936 (GBK)
// in the plain C/POSIX locale, the code page of the printers' double-byte mode. The text stays valid
// until the thread's next call.
const char *zolt_ansi_code_set() noexcept;

// The iconv name of UTF-16 in this machine's byte order (the library's wide strings).
const char *zolt_utf16_code_set() noexcept;

// Converts in_bytes bytes from one code set to another. A character the target cannot show, or a
// malformed input unit (in_unit bytes), becomes `replacement` (replacement_bytes long), a default
// character rather than a failure; with a NULL replacement it fails the conversion (EILSEQ), for
// text that must convert exactly, such as a path. With out == nullptr nothing is written and only the
// size is counted. Returns 0 with *produced bytes, E2BIG when out_size is too small, or another
// errno value when the conversion cannot be made at all.
int32_t zolt_convert_code_set(const char *to, const char *from, const void *in, size_t in_bytes,
                              size_t in_unit, const void *replacement, size_t replacement_bytes,
                              void *out, size_t out_size, size_t *produced) noexcept;
}
