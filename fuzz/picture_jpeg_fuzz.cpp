// JPEG bytes through the whole picture path (see picture_fuzz.h).
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static constexpr uint8_t signature[] = {0xFF, 0xD8, 0xFF};
  zolt::fuzz::run_picture(data, size, signature, sizeof signature);
  return 0;
}
