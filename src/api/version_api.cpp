// The library's version, as the build stamped it into zolt_version.h.
#include "zolt/zolt_version.h"

extern "C" {

const char *zolt_version(void) noexcept { return ZOLT_VERSION_STRING; }

int32_t zolt_version_number(void) noexcept { return ZOLT_VERSION_NUMBER; }

}  // extern "C"
