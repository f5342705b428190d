// Out of memory on every allocation of the image operations, and headers that claim huge sizes.
#include <gtest/gtest.h>

#include <string>

#include "image_files.h"
#include "support/allocation_sweep.h"
#include "support/bytes.h"

namespace {

using zolt::test::file_operations;
using zolt::test::image_files;
using zolt::test::image_operation;

// Every allocation failed in turn, transiently and persistently: each failure must give
// PRT_ERR_NO_MEMORY, keep the buffer's bytes and leak nothing.
void fail_every_allocation(uint32_t model, const image_operation &operation, const zolt_wchar *path) {
  for (const bool persistent : {false, true}) {
    auto helper = zolt::test::growable_helper(model);
    ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), reinterpret_cast<const uint8_t *>("keep"), 0, 4), PRT_OK);
    helper->data_length = helper->capacity - 20;  // so that the operation has to grow the buffer
    // The snapshot is taken after the length is raised, so it covers the buffer up to 20 bytes
    // short of its capacity and not just the four bytes of "keep".
    const zolt::test::bytes before = zolt::test::data_of(helper.get());
    const uint64_t sites = zolt::test::sweep_allocations({
        .name = std::string(operation.name) + ", model " + std::to_string(model),
        .run = [&] { return operation.run(helper.get(), path); },
        .check =
            [&](const zolt::test::sweep_run &run) {
              EXPECT_EQ(run.result, run.injected ? int32_t{PRT_ERR_NO_MEMORY} : int32_t{PRT_OK});
              if (run.injected) {
                // Equal bytes and length after a failure also mean that the next attempt of the
                // sweep starts from the same nearly full buffer.
                EXPECT_EQ(zolt::test::data_of(helper.get()), before);
              }
            },
        .persistent = persistent,
        .most_sites = 20,
    });
    // A sweep that met no allocation would satisfy its checks without testing a single failure.
    EXPECT_GT(sites, 0u) << operation.name << " allocates nothing?";
  }
}

TEST(ImageMemory, EveryAllocationFailureIsReportedAndLeavesNoTrace) {
  image_files files;
  const zolt_wchar *path = files.add("image.bmp", zolt::test::pattern_picture(40, 24));
  for (const image_operation &operation : file_operations) fail_every_allocation(0x1001, operation, path);
  // The compressed form has an allocation of its own.
  fail_every_allocation(0x1101, file_operations[0], path);
}

TEST(ImageMemory, HugeHeadersAreRefusedWithoutAllocating) {
  image_files files;
  zolt::test::bmp_layout huge;
  huge.width = 576;
  huge.height = 2000000000;
  // Just the headers go to disk, so the refusal has to come from the claimed size: 576 x
  // 2000000000 is 1.152e12 pixels, far beyond 32 bits.
  const zolt_wchar *tall = files.add("tall.bmp", zolt::test::bmp_headers(huge));
  huge.width = 0x7FFFFFFF;
  huge.height = 0x7FFFFFFF;
  // The product of these sides is about 4.6e18 and still fits a signed 64-bit integer, but at
  // three bytes a pixel it would not.
  const zolt_wchar *vast = files.add("vast.bmp", zolt::test::bmp_headers(huge));
  for (uint32_t model : {0x1001u, 0x1101u, 0x1721u, 0x1191u}) {
    for (const image_operation &operation : file_operations) {
      auto helper = zolt::test::growable_helper(model);
      for (const zolt_wchar *path : {tall, vast}) {
        const int64_t live = zolt_mem_live_blocks();
        // Arms a failure for the first allocation that must not happen. The compatible NV
        // operation may allocate its small table first, so there it is the second. The helper
        // already exists at this point, so its own allocations don't count.
        zolt_mem_fail_nth(operation.name == std::string("define_NV_compatible") ? 2 : 1);
        EXPECT_EQ(operation.run(helper.get(), path), PRT_ERR_IMAGE_SIZE) << operation.name;
        EXPECT_FALSE(zolt_mem_failure_injected()) << operation.name << ": something was allocated for it";
        // Disarmed before the next helper is created, which would otherwise meet the pending
        // failure.
        zolt_mem_fail_nth(0);
        // For the compatible NV operation this also shows that the table was released on the error
        // path.
        EXPECT_EQ(zolt_mem_live_blocks(), live);
        EXPECT_EQ(helper->data_length, 0u);
      }
    }
  }
}

TEST(ImageMemory, CompatibleNVRefusesATotalAboveTheCeiling) {
  image_files files;
  // Each image is admitted alone (576 x 38000 is just under the pixel ceiling); together they are not.
  zolt::test::bmp_layout tall;
  tall.width = 576;
  tall.height = 38000;
  const zolt_wchar *path = files.add("tall.bmp", zolt::test::bmp_headers(tall));
  const zolt_wchar *paths[] = {path, path, path, path, path, path, path, path, path, path,
                               path, path, path, path, path, path, path, path, path, path,
                               path, path, path, path, path, path, path, path, path, path};
  auto helper = zolt::test::growable_helper(0x1001);
  // 30 x 576 x 38000 is 656,640,000 pixels. The total has to be refused before an image buffer is
  // requested, as that request would be the second allocation.
  zolt_mem_fail_nth(2);
  EXPECT_EQ(zolt_helper_define_NV_image_compatible(helper.get(), paths, 30), PRT_ERR_IMAGE_SIZE);
  EXPECT_FALSE(zolt_mem_failure_injected()) << "only the small table may be allocated";
  zolt_mem_fail_nth(0);
}

}  // namespace
