// Faults the sweeps found, each kept as a test of its own.
#include <gtest/gtest.h>

#include "image/image_files.h"
#include "platform/wide_file.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"

namespace {

// An 8-bit file whose colour table could not be read printed as if it had no table (all paper).
TEST(Regression, UnreadableColourTableIsAReadFailure) {
  zolt::test::image_files files;
  const zolt_wchar *path = files.add(
      "indexed.bmp", zolt::test::bmp_8(9, 2, {zolt::test::black, zolt::test::white},
                                      [](int32_t x, int32_t) { return static_cast<uint8_t>(x & 1); }));
  int read_faults = 0;
  for (uint64_t n = 1; n < 1000; ++n) {
    auto helper = zolt::test::growable_helper(0x1001);
    zolt_file_fail_nth(n);
    const int32_t result = zolt_helper_add_image(helper.get(), path, 0);
    const zolt_file_fault fault = zolt_file_fault_injected();
    zolt_file_fail_nth(0);
    if (fault == zolt_file_fault_none) break;
    if (fault != zolt_file_fault_read) continue;
    ++read_faults;
    EXPECT_EQ(result, PRT_ERR_IMAGE_READ) << "read " << n;
    EXPECT_EQ(helper->data_length, 0u) << "read " << n;
  }
  EXPECT_GT(read_faults, 8);  // the table's 8 bytes at least
}

// CODE128 grew a growable buffer and only then asked for its packing buffer: without memory for
// that, the call failed with the buffer's capacity changed.
TEST(Regression, Code128OutOfMemoryLeavesTheBufferAsItWas) {
  const uint8_t data[] = "{BAB{C123456";
  for (uint64_t n = 1; n <= 2; ++n) {
    auto helper = zolt::test::growable_helper(0x1001);
    helper->data_length = helper->capacity - 20;  // the call has to grow the buffer
    const uint8_t *buffer = helper->buffer;
    const uint32_t capacity = helper->capacity;
    zolt_mem_fail_nth(n);
    EXPECT_EQ(zolt_helper_add_bar_code(helper.get(), 73, data, sizeof data - 1, 2, 80, 1, 2), PRT_ERR_NO_MEMORY);
    EXPECT_TRUE(zolt_mem_failure_injected());
    zolt_mem_fail_nth(0);
    EXPECT_EQ(helper->buffer, buffer) << "allocation " << n;
    EXPECT_EQ(helper->capacity, capacity) << "allocation " << n;
    EXPECT_EQ(helper->data_length, capacity - 20) << "allocation " << n;
  }
}

}  // namespace
