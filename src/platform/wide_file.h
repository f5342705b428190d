// Opening files by UTF-16 path: converted to UTF-8, the Linux file-name convention.
#pragma once

#include <cstdint>
#include <cstdio>

#include "zolt/zolt_export.h"

// Opens a regular file for binary reading ("rb"). Directories, FIFOs and devices are refused without
// blocking on them; a path that is no valid UTF-16 (a lone surrogate) is refused with EILSEQ.
// Returns null with errno set on failure.
extern "C" std::FILE *zolt_open_wide_path(const zolt_wchar *path) noexcept;
// The same, reading through the caller's `buffer` of `size` bytes (which must outlive the stream)
// instead of one from the heap. Counted streams (below) stay unbuffered.
extern "C" std::FILE *zolt_open_wide_path_buffered(const zolt_wchar *path, char *buffer, size_t size) noexcept;
// The same for a NUL-terminated path in the file-name encoding (UTF-8), as it stands.
extern "C" std::FILE *zolt_open_path_buffered(const char *path, char *buffer, size_t size) noexcept;

// Test hooks, in the style of the allocation countdown: arms a countdown over the opens and reads of
// files opened by zolt_open_wide_path, so that the nth of them from now fails (the open with a null
// stream, the read with a stream error); 0 disarms it. While armed, files are read unbuffered, so
// that every read of the caller is a read of its own. Process-wide.
extern "C" void zolt_file_fail_nth(uint64_t n) noexcept;
// What the armed countdown made fail (cleared by zolt_file_fail_nth).
enum zolt_file_fault { zolt_file_fault_none = 0, zolt_file_fault_open = 1, zolt_file_fault_read = 2 };
extern "C" zolt_file_fault zolt_file_fault_injected() noexcept;
