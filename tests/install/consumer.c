/* An application in C built against the installed library, shared or static, found by pkg-config
 * or find_package. The build says which (-DZOLT_CONSUMER_STATIC=0 or 1). */
#include <stdio.h>
#include <string.h>

#include <zolt/zolt.h>

#if ZOLT_CONSUMER_STATIC && !defined(ZOLT_STATIC_DEFINE)
#error "a program linking the static library gets ZOLT_STATIC_DEFINE from pkg-config or the CMake target"
#elif !ZOLT_CONSUMER_STATIC && defined(ZOLT_STATIC_DEFINE)
#error "a program linking the shared library must not get ZOLT_STATIC_DEFINE"
#endif

int main(void) {
  PRT_HANDLE printer = 0;
  if (strcmp(zolt_version(), ZOLT_VERSION_STRING) != 0 || zolt_version_number() != ZOLT_VERSION_NUMBER) {
    fprintf(stderr, "library version %s, headers %s\n", zolt_version(), ZOLT_VERSION_STRING);
    return 1;
  }
  if (PrtPrinterCreatorA(&printer, "K1001-A") != PRT_OK) return 1;
  return PrtPrinterDestroy(printer) == PRT_OK ? 0 : 1;
}
