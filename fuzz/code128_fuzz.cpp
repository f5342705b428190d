// CODE128 (type 73) through zolt_helper_add_bar_code with fuzzed data in a heap block of exactly its
// length, so that a read past the data is caught. A packing that succeeds unpacks to the data it was
// given (digit pairs of {C segments back to their digits); one that fails is refused exactly when a
// {C segment holds an odd count or a non-digit, or the packed data is longer than 255 bytes, and
// leaves nothing behind.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "zolt/zolt_helper.h"

namespace {

using bytes = std::vector<uint8_t>;

// Segments as the packing cuts them: from the first byte, then from each '{' after a segment's first.
template <class Visit>
void for_each_segment(const bytes &data, Visit &&visit) {
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start + 1;
    while (end < data.size() && data[end] != '{') ++end;
    visit(start, end);
    start = end;
  }
}

bool set_c(const bytes &data, size_t start, size_t end) { return end - start >= 2 && data[start + 1] == 'C'; }

// What the packing must accept: even digit counts of digits only, packed length at most 255.
bool packable(const bytes &data) {
  bool ok = true;
  size_t packed = 0;
  for_each_segment(data, [&](size_t start, size_t end) {
    if (!set_c(data, start, end)) {
      packed += end - start;
      return;
    }
    if ((end - start) % 2 != 0) ok = false;
    for (size_t i = start + 2; i < end; ++i) ok = ok && data[i] >= '0' && data[i] <= '9';
    packed += 2 + (end - start - 2) / 2;
  });
  return ok && packed <= 255;
}

// The packed bytes back to digits. Pair values are 0 to 99, never '{', so the segments are the same.
bytes unpack(const bytes &packed) {
  bytes out;
  for_each_segment(packed, [&](size_t start, size_t end) {
    if (!set_c(packed, start, end)) {
      out.insert(out.end(), packed.begin() + static_cast<long>(start), packed.begin() + static_cast<long>(end));
      return;
    }
    out.push_back(packed[start]);
    out.push_back(packed[start + 1]);
    for (size_t i = start + 2; i < end; ++i) {
      FUZZ_CHECK(packed[i] <= 99);
      out.push_back(static_cast<uint8_t>('0' + packed[i] / 10));
      out.push_back(static_cast<uint8_t>('0' + packed[i] % 10));
    }
  });
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
  if (size > 2000) return 0;
  const bytes data(input, input + size);
  // A block of exactly the data's length: the sanitizers see every byte read beyond it.
  uint8_t *block = size > 0 ? new uint8_t[size] : nullptr;
  if (size > 0) std::memcpy(block, input, size);

  zolt_helper *helper = nullptr;
  FUZZ_CHECK(zolt_helper_creator2(&helper, 0x1001) == PRT_OK);
  const int32_t result =
      zolt_helper_add_bar_code(helper, 73, block, static_cast<uint32_t>(size), 2, 80, 0, 2);
  delete[] block;

  // 1B 61 00, 1D 77 02, 1D 68 50, 1D 48 02, then 1D 6B 49 n and the packed data.
  constexpr size_t settings = 12;
  if (size == 0) {
    FUZZ_CHECK(result == PRT_OK && helper->data_length == settings);
  } else if (packable(data)) {
    FUZZ_CHECK(result == PRT_OK);
    FUZZ_CHECK(helper->data_length >= settings + 4);
    const uint8_t *command = helper->buffer + settings;
    FUZZ_CHECK(command[0] == 0x1D && command[1] == 0x6B && command[2] == 73);
    const size_t n = command[3];
    FUZZ_CHECK(helper->data_length == settings + 4 + n);
    FUZZ_CHECK(unpack(bytes(command + 4, command + 4 + n)) == data);
  } else {
    FUZZ_CHECK(result == PRT_ERR_PARAM);
    FUZZ_CHECK(helper->data_length == 0);
    for (uint32_t i = 0; i < helper->capacity; ++i) FUZZ_CHECK(helper->buffer[i] == 0);
  }
  zolt_helper_destroy(helper);
  return 0;
}
