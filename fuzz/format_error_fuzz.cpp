// PrtFormatError with fuzzed code, language and byte span: a result from its set, and no byte
// written outside the room.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zolt/zolt_result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 12) return 0;
  int32_t code;
  uint32_t language;
  uint16_t begin, span;
  std::memcpy(&code, data, 4);
  std::memcpy(&language, data + 4, 4);
  std::memcpy(&begin, data + 8, 2);
  std::memcpy(&span, data + 10, 2);
  begin %= 64;
  span %= 600;

  unsigned char buffer[700];
  std::memset(buffer, 0xA5, sizeof buffer);
  const int32_t result = PrtFormatError(code, language, buffer, begin, begin + span);
  const uint32_t room_bytes = span / 2u * 2u;
  for (size_t i = 0; i < sizeof buffer; ++i) {
    if ((i < begin || i >= begin + room_bytes) && buffer[i] != 0xA5) std::abort();
  }
  if (result < 0 && result != PRT_ERR_BUFFER) std::abort();
  if (result != PRT_OK) {
    for (uint32_t i = 0; i < room_bytes; ++i) {
      if (buffer[begin + i] != 0) std::abort();  // a failure leaves the room zero-filled
    }
  }
  return 0;
}
