// PNG bytes through the whole picture path (see picture_fuzz.h).
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  zolt::fuzz::run_picture(data, size, signature, sizeof signature);
  return 0;
}
