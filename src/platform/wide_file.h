// Opening files by UTF-16 path: converted to UTF-8, the Linux file-name convention.
#pragma once

#include <cstdio>

#include "zolt/zolt_export.h"

// Opens a regular file for binary reading ("rb"). Directories, FIFOs and devices are refused without
// blocking on them. Returns null with errno set on failure.
extern "C" std::FILE *zolt_open_wide_path(const zolt_wchar *path) noexcept;
