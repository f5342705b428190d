// Every open and every read of the image operations' files, failed in turn: an open that fails where
// the file is first looked at, or where the pixels are opened, gives PRT_ERR_IMAGE_OPEN; one that
// fails while the loader rereads the headers, and every failed read, gives PRT_ERR_IMAGE_READ.
// Nothing is appended, nothing is kept allocated and no descriptor stays open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_files.h"
#include "platform/wide_file.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "sweep.h"

namespace {

using zolt::test::hardening::helper_state;

constexpr uint64_t most_faults = 1000;

struct image_operation {
  const char *name;
  int32_t (*call)(zolt_helper *, const zolt_wchar *);
  int files;  // how many times the path is used
};

const zolt_wchar *second_file = nullptr;

const image_operation operations[] = {
    {"zolt_helper_add_image", [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_add_image(h, p, 0); }, 1},
    {"zolt_helper_define_NV_image",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image(h, p, 0x41, 0x42); }, 1},
    {"zolt_helper_define_NV_image_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image_column(h, p, 0x41, 0x42); }, 1},
    {"zolt_helper_define_downloaded_image",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image(h, p, 0x41, 0x42); }, 1},
    {"zolt_helper_define_downloaded_image_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image_column(h, p, 0x41, 0x42); },
     1},
    {"zolt_helper_define_downloaded_image_compatible", zolt_helper_define_downloaded_image_compatible, 1},
    {"zolt_helper_define_buffered_image", zolt_helper_define_buffered_image, 1},
    {"zolt_helper_define_buffered_image_column", zolt_helper_define_buffered_image_column, 1},
    {"zolt_helper_define_NV_image_compatible (2 files)",
     [](zolt_helper *h, const zolt_wchar *p) {
       const zolt_wchar *paths[] = {p, second_file};
       return zolt_helper_define_NV_image_compatible(h, paths, 2);
     },
     2},
};

// The code an open failure gives, by the open's place: each operation first reads every file's
// header (one open per file), then loads each file's pixels with three opens (file header and
// information header, which report any failure as a read failure, then the pixels).
int32_t open_failure_code(int files, int open_ordinal) {
  if (open_ordinal <= files) return PRT_ERR_IMAGE_OPEN;
  return (open_ordinal - files) % 3 == 0 ? PRT_ERR_IMAGE_OPEN : PRT_ERR_IMAGE_READ;
}

uint64_t sweep(uint32_t model, const image_operation &operation, const zolt_wchar *path) {
  std::vector<zolt_file_fault> kinds;  // the kind of each file event, learnt run by run
  int opens = 0;
  for (uint64_t n = 1; n <= most_faults; ++n) {
    auto helper = zolt::test::growable_helper(model);
    const uint8_t earlier[] = {0x1B, 0x40, 0x1B, 0x61, 0x01};
    EXPECT_EQ(zolt_helper_add_binary_data(helper.get(), earlier, 0, sizeof earlier), PRT_OK);
    const helper_state before = helper_state::of(helper.get());
    const int64_t live = zolt_mem_live_blocks();
    const int descriptors = zolt::test::hardening::open_descriptors();

    zolt_file_fail_nth(n);
    const int32_t result = operation.call(helper.get(), path);
    const zolt_file_fault fault = zolt_file_fault_injected();
    zolt_file_fail_nth(0);

    SCOPED_TRACE(std::string(operation.name) + ", file event " + std::to_string(n));
    EXPECT_EQ(zolt_mem_live_blocks(), live) << "leaked";
    EXPECT_EQ(zolt::test::hardening::open_descriptors(), descriptors) << "file descriptor left open";
    if (fault == zolt_file_fault_none) {
      EXPECT_EQ(result, PRT_OK) << "the run without an injected fault";
      EXPECT_GT(helper->data_length, before.data_length);
      return n - 1;
    }
    kinds.push_back(fault);
    if (fault == zolt_file_fault_open) ++opens;
    const int32_t expected = fault == zolt_file_fault_open ? open_failure_code(operation.files, opens)
                                                           : int32_t{PRT_ERR_IMAGE_READ};
    EXPECT_EQ(result, expected) << (fault == zolt_file_fault_open ? "open " : "read ")
                                << (fault == zolt_file_fault_open ? std::to_string(opens) : std::string());
    const helper_state after = helper_state::of(helper.get());
    EXPECT_TRUE(after == before) << "before: " << describe(before) << "; after: " << describe(after);
  }
  ADD_FAILURE() << operation.name << ": more than " << most_faults << " file events";
  return most_faults;
}

TEST(FileFaultSweep, EveryOpenAndReadOfTheImageOperations) {
  zolt::test::image_files files;
  const zolt_wchar *picture = files.add("picture.bmp", zolt::test::pattern_picture(12, 5));
  const zolt_wchar *indexed = files.add(
      "indexed.bmp", zolt::test::bmp_8(10, 4, {zolt::test::black, zolt::test::white},
                                      [](int32_t x, int32_t y) { return static_cast<uint8_t>((x ^ y) & 1); }));
  second_file = indexed;
  for (const image_operation &operation : operations) {
    for (const zolt_wchar *path : {picture, indexed}) {
      const std::string file = path == picture ? "24-bit" : "8-bit";
      const uint64_t faults = sweep(0x1001, operation, path);
      EXPECT_GT(faults, 0u);
      zolt::test::hardening::report("file events (opens and reads), images", std::string(operation.name) + ", " + file,
                             faults);
    }
  }
  zolt::test::hardening::report("file events (opens and reads), images", "zolt_helper_add_image, compressed rows",
                         sweep(0x1101, operations[0], picture));
}

// A file that is not there fails at its first open, before anything is allocated (the compatible
// definition takes its table of images first).
TEST(FileFaultSweep, MissingFileIsAnOpenFailureBeforeAnyAllocation) {
  zolt::test::image_files files;
  const zolt_wchar *missing = files.missing("missing.bmp");
  second_file = missing;
  for (const image_operation &operation : operations) {
    if (operation.files > 1) continue;
    auto helper = zolt::test::growable_helper(0x1001);
    zolt_mem_fail_nth(1);
    EXPECT_EQ(operation.call(helper.get(), missing), PRT_ERR_IMAGE_OPEN) << operation.name;
    EXPECT_FALSE(zolt_mem_failure_injected()) << operation.name;
    zolt_mem_fail_nth(0);
  }
}

}  // namespace
