// packbits_rows on fuzzed rows: the output fits twice the input (the buffer is exactly that size, so
// the sanitizer sees any write beyond it), no piece is longer than 128 bytes or crosses a row, and
// decoding row by row gives the rows back.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "image/packbits.h"
#include "zolt/zolt_result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zolt::fuzz::reader in(data, size);
  const uint32_t bytes_per_row = 1u + in.u8() % 160u;  // the printer takes up to 128; wider rows too
  const uint32_t rows = static_cast<uint32_t>(in.rest_size() / bytes_per_row);
  const size_t input_bytes = size_t{rows} * bytes_per_row;
  const std::vector<uint8_t> input(in.rest(), in.rest() + input_bytes);

  std::vector<uint8_t> output(2 * input_bytes);
  uint32_t count = 0xDEADBEEF;
  FUZZ_CHECK(packbits_rows(input.data(), bytes_per_row, rows, output.data(), &count) == PRT_OK);
  FUZZ_CHECK(count <= 2 * input_bytes);

  size_t at = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t *row = input.data() + size_t{r} * bytes_per_row;
    uint32_t decoded = 0;
    while (decoded < bytes_per_row) {
      FUZZ_CHECK(at < count);
      const uint8_t header = output[at++];
      FUZZ_CHECK(header != 0x80);  // no piece of 129 bytes
      if (header < 0x80) {
        const uint32_t literal = header + 1u;
        FUZZ_CHECK(decoded + literal <= bytes_per_row);
        FUZZ_CHECK(at + literal <= count);
        for (uint32_t i = 0; i < literal; ++i) FUZZ_CHECK(output[at + i] == row[decoded + i]);
        at += literal;
        decoded += literal;
      } else {
        const uint32_t run = 257u - header;
        FUZZ_CHECK(decoded + run <= bytes_per_row);
        FUZZ_CHECK(at < count);
        for (uint32_t i = 0; i < run; ++i) FUZZ_CHECK(output[at] == row[decoded + i]);
        ++at;
        decoded += run;
      }
    }
  }
  FUZZ_CHECK(at == count);
  return 0;
}
