/* Export macro, C linkage brackets and the wide character type shared by every public header. */
#ifndef ZOLT_EXPORT_H
#define ZOLT_EXPORT_H

#include <stdint.h>

#if defined(ZOLT_STATIC_DEFINE)
#define ZOLT_API
#elif defined(__GNUC__) || defined(__clang__)
#define ZOLT_API __attribute__((visibility("default")))
#else
#define ZOLT_API
#endif

#ifdef __cplusplus
#define ZOLT_EXTERN_C_BEGIN extern "C" {
#define ZOLT_EXTERN_C_END }
#define ZOLT_NOEXCEPT noexcept
#else
#define ZOLT_EXTERN_C_BEGIN
#define ZOLT_EXTERN_C_END
#define ZOLT_NOEXCEPT
#endif

/* Wide strings are UTF-16 code units (wchar_t is 32 bits on Linux and is not used). */
#ifdef __cplusplus
typedef char16_t zolt_wchar;
#else
typedef uint_least16_t zolt_wchar;
#endif

#endif
