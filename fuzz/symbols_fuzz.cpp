// Bar codes and symbols with fuzzed type, settings and data, on a caller's buffer of fuzzed size and
// on a growable one: no byte read or written outside its buffer, failures leave the buffer as it was
// (the generic symbol form may keep its one alignment command), and the free room stays zero.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zolt/zolt_helper.h"

namespace {

// head[0]: the operation in its low nibble; 0x20 the model without a QR model function, 0x40 page
// mode, 0x80 moves the type byte into the symbol types.
int operation(const uint8_t *head) { return (head[0] & 0x0F) % 5; }

int32_t run(zolt_helper *helper, const uint8_t *head, const uint8_t *data, uint32_t length) {
  const int32_t type = static_cast<int8_t>(head[1]) + (head[0] & 0x80 ? 100 : 0);
  switch (operation(head)) {
    case 0:
      return zolt_helper_add_bar_code(helper, type, data, length, head[2], head[3], head[4], head[5]);
    case 1:
      return zolt_helper_add_qr_code(helper, head[1], head[2], head[3], head[4], data, length);
    case 2:
      return zolt_helper_add_pdf417_symbol(helper, head[1], head[2], head[3], head[4], head[5], head[6], head[7],
                                           data, length);
    case 3:
      return zolt_helper_add_symbol(helper, type, data, length, head[2], head[3], head[4], head[5]);
    default:
      return zolt_helper_add_symbol2(helper, type, data, length, head[2], head[3]);
  }
}

void check(zolt_helper *helper, const uint8_t *head, const uint8_t *data, uint32_t length) {
  const uint32_t entry = helper->data_length;
  const int32_t result = run(helper, head, data, length);
  if (result != PRT_OK && result != PRT_ERR_PARAM && result != PRT_ERR_BUFFER && result != PRT_ERR_NO_MEMORY) {
    std::abort();
  }
  if (helper->data_length > helper->capacity) std::abort();
  const bool keeps_alignment = operation(head) == 3 && helper->data_length == entry + 3;
  if (result != PRT_OK && helper->data_length != entry && !keeps_alignment) std::abort();
  for (uint32_t i = helper->data_length; i < helper->capacity; ++i) {
    if (helper->buffer[i] != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
  constexpr size_t head_size = 9;
  if (size < head_size) return 0;
  const uint8_t *head = input;
  const uint32_t length = static_cast<uint32_t>(size - head_size);
  // The data in a block of its own size, so that a read past it is caught.
  auto *data = static_cast<uint8_t *>(std::malloc(length == 0 ? 1 : length));
  std::memcpy(data, input + head_size, length);

  const uint32_t capacity = head[8] * 4u;
  auto *buffer = static_cast<uint8_t *>(std::calloc(capacity == 0 ? 1 : capacity, 1));
  if (zolt_helper *caller = zolt_helper_creator(0x1001, buffer, capacity)) {
    caller->page_mode = head[0] & 0x40 ? 1 : 0;
    check(caller, head, data, length);
    zolt_helper_destroy(caller);
  }
  std::free(buffer);

  zolt_helper *growable = nullptr;
  if (zolt_helper_creator2(&growable, head[0] & 0x20 ? 0x1562 : 0x1001) == PRT_OK) {
    growable->page_mode = head[0] & 0x40 ? 1 : 0;
    check(growable, head, data, length);
    check(growable, head, data, length);
    zolt_helper_destroy(growable);
  }
  std::free(data);
  return 0;
}
