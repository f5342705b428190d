// Every allocation of every operation that allocates, failed in turn (the 1st, the 2nd, ... until a
// run completes with no failure injected), once failing that allocation alone and once failing every
// one from it on: each failing run reports PRT_ERR_NO_MEMORY (or the operation's documented absorbing
// behaviour), leaves the helper's buffer, length and capacity as they were, keeps no allocation and
// no file descriptor.
#include <gtest/gtest.h>

#include "zolt/zolt_layout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "helper/helper_internal.h"
#include "helper/version.h"
#include "image/image_files.h"
#include "platform/memory.h"
#include "printer/printer.h"
#include "support/allocation_sweep.h"
#include "support/bytes.h"
#include "sweep.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::hardening::helper_state;
using zolt::test::helper_ptr;

constexpr uint64_t most_sites = 64;

// Files shared by the image cases: a pattern that sets every bit position, an 8-bit one with a
// colour table.
struct shared_files {
  // Must stay the first member: the two paths below are initialised by calls on it, and members
  // are initialised in the order they are declared.
  zolt::test::image_files files;
  const zolt_wchar *picture = files.add("picture.bmp", zolt::test::pattern_picture(40, 24));
  // A checkerboard: the sum of the coordinates picks entry 0 or 1 of the colour table, so the
  // pixel at (3, 4) gives 7 % 2 = 1, white. Neither 12 nor 9 is a multiple of 8, so the picture
  // doesn't end on a byte boundary in either direction.
  const zolt_wchar *indexed = files.add(
      "indexed.bmp", zolt::test::bmp_8(12, 9, {zolt::test::black, zolt::test::white},
                                      [](int32_t x, int32_t y) { return static_cast<uint8_t>((x + y) % 2); }));
};

// Built at the first call and kept until the program ends, so the paths handed out stay usable.
// The Images test makes that call while it lists its cases, before any countdown is armed, so
// creating the files never falls inside a sweep.
shared_files &files() {
  static shared_files instance;
  return instance;
}

// A growable helper with 20 bytes of room left, so that every operation has to grow it.
helper_ptr nearly_full(uint32_t model) {
  helper_ptr helper = zolt::test::growable_helper(model);
  // Everything but the last 20 bytes is filled: a capacity of 1024, for instance, would get 1004
  // bytes. The size is worked out from the helper's actual capacity, so the room left is the same
  // whatever capacity it starts with.
  std::vector<uint8_t> earlier(helper->capacity - 20);
  // Steps of 13 run through all 256 byte values before repeating (5, 18, 31, ...), so bytes that
  // were moved or overwritten would not go unnoticed in a comparison.
  for (size_t i = 0; i < earlier.size(); ++i) earlier[i] = static_cast<uint8_t>(i * 13 + 5);
  EXPECT_EQ(zolt_helper_add_binary_data(helper.get(), earlier.data(), 0, static_cast<uint32_t>(earlier.size())),
            PRT_OK);
  return helper;
}

// What one run works on. It is made anew for each run, because a failing operation may leave a
// helper that the next run must not inherit.
struct subject {
  helper_ptr helper;                       // the helper the operation works on, if any
  // Set only where the helper writes into memory it was given. The vector sits behind a shared_ptr
  // so that its storage keeps its address when the subject is moved; the helper holds a plain
  // pointer to it.
  std::shared_ptr<std::vector<uint8_t>> caller_buffer;
};

using run_fn = std::function<int32_t(subject &)>;
// Checks a run in which the nth allocation failed; the default wants PRT_ERR_NO_MEMORY.
using failure_fn = std::function<void(subject &, int32_t result, uint64_t n)>;

// One operation with its way of preparing a subject and the results it must give. The fields from
// on_failure on have defaults, so a case names them only when it departs from the common rule.
struct sweep_case {
  std::string name;
  std::function<subject()> prepare;
  run_fn run;
  // When set, it replaces the whole default check, the comparison of the helper's state included;
  // only the file descriptor check still runs.
  failure_fn on_failure = nullptr;
  int32_t success = PRT_OK;
  int64_t released = 0;  // blocks a failing run releases by design
};

// Returns a function that makes the subject, not the subject itself, so each run starts from a
// fresh, nearly full helper.
std::function<subject()> growable(uint32_t model) {
  return [model] { return subject{nearly_full(model), nullptr}; };
}

// Like growable, but over a zeroed buffer of a chosen size that belongs to the test. The buffer is
// stored in the subject because it has to exist for as long as the helper points into it.
std::function<subject()> on_caller_buffer(uint32_t model, uint32_t capacity) {
  return [model, capacity] {
    subject s;
    s.caller_buffer = std::make_shared<std::vector<uint8_t>>(capacity, 0);
    s.helper = zolt::test::caller_helper(model, s.caller_buffer->data(), capacity);
    return s;
  };
}

// For creators and free functions, which need no helper beforehand. The default check then has no
// state to compare and looks at the result and the descriptors.
std::function<subject()> nothing() {
  return [] { return subject{}; };
}

// Runs one case over every allocation it makes, under a transient or a persistent countdown; returns
// the count of allocation sites.
uint64_t sweep(const sweep_case &c, bool persistent) {
  // Shared by the three steps below: prepare fills these before every run, run works on the
  // subject, and check compares what is left with the snapshot.
  subject s;
  helper_state before;
  int descriptors = 0;
  return zolt::test::sweep_allocations({
      .name = c.name,
      .prepare =
          [&] {
            // Assignment replaces the helper first and the buffer second, so the previous run's
            // helper is destroyed while the memory it points to is still there.
            s = c.prepare();
            // An empty state stands in when the case has no helper; the check doesn't read it in
            // that case.
            before = s.helper ? helper_state::of(s.helper.get()) : helper_state{};
            descriptors = zolt::test::hardening::open_descriptors();
          },
      .run = [&] { return c.run(s); },
      .check =
          [&](const zolt::test::sweep_run &run) {
            // No failure was injected, so n has passed the last site and the operation must
            // succeed. Its state isn't compared, since success is meant to change it.
            if (!run.injected) {
              EXPECT_EQ(run.result, c.success) << "the run without an injected failure";
              return;
            }
            // A case with its own rule is judged by that rule alone. The others must report
            // PRT_ERR_NO_MEMORY and leave the helper equal to its snapshot.
            if (c.on_failure) {
              c.on_failure(s, run.result, run.n);
            } else {
              EXPECT_EQ(run.result, PRT_ERR_NO_MEMORY);
              if (s.helper) {
                const helper_state after = helper_state::of(s.helper.get());
                EXPECT_TRUE(after == before) << "before: " << describe(before) << "; after: " << describe(after);
              }
            }
            // Applies to both branches above, so a case with its own rule can't escape it.
            EXPECT_EQ(zolt::test::hardening::open_descriptors(), descriptors) << "file descriptor left open";
          },
      .persistent = persistent,
      .released = c.released,
      .most_sites = most_sites,
  });
}

// Each case under both countdowns: a failure must also hold when nothing after it can allocate.
void sweep_all(const std::string &title, const std::vector<sweep_case> &cases) {
  for (const sweep_case &c : cases) {
    // The transient sweep comes first and its count serves as the reference. Both countdowns let
    // the same allocations through before the failing one, so the persistent sweep must find the
    // same number of sites.
    const uint64_t sites = sweep(c, false);
    EXPECT_GT(sites, 0u) << c.name << " allocates nothing: it does not belong in this sweep";
    EXPECT_EQ(sweep(c, true), sites) << c.name << ": the persistent sweep found other sites";
    zolt::test::hardening::report(title, c.name, sites);
  }
}

const uint8_t abc[] = {'A', 'B', 'C'};
// Written as a string, so the array has a terminator that isn't part of the data: 13 elements, of
// which the calls pass sizeof - 1 = 12.
const uint8_t code128_data[] = "{BAB{C123456";
// 300 bytes are far more than the 20 that nearly_full leaves, so storing them always forces a
// helper to grow.
const std::vector<uint8_t> long_data(300, 'Q');

TEST(AllocationSweep, HelperObject) {
  // The cases cover making a helper, changing its model, growing it, and small commands that carry
  // little or no data. The reserve case asks for 21 bytes, one more than the 20 left, which is the
  // smallest request that can't be met without growing.
  sweep_all("allocation sites, helper object",
            {
                {"zolt_helper_creator2", nothing(),
                 [](subject &) -> int32_t {
                   // A marker address, compared but never followed. It shows whether a failed
                   // creation wrote to the caller's pointer, even if what it wrote was null.
                   auto *untouched = reinterpret_cast<zolt_helper *>(uintptr_t{0x1});
                   zolt_helper *out = untouched;
                   const int32_t result = zolt_helper_creator2(&out, 0x1102);
                   // A failure that left the marker alone passes its code on. If the marker was
                   // overwritten, a different code is returned, so the default check fails
                   // although the creator itself reported the right error.
                   if (result != PRT_OK) return out == untouched ? result : PRT_ERR_PARAM;  // out written
                   zolt_helper_destroy(out);
                   return result;
                 }},
                // Without memory for the record there is no helper; without memory for the capability
                // record the helper simply has none.
                {"zolt_helper_creator", nothing(),
                 [](subject &s) -> int32_t {
                   // Static because the helper outlives this call: it moves into the subject and
                   // is inspected afterwards by the failure check.
                   static uint8_t buffer[64];
                   zolt_helper *helper = zolt_helper_creator(0x1102, buffer, sizeof buffer);
                   // This creator returns a pointer and no code, so both ways of running short are
                   // turned into the result the sweep expects. The failure check then tells them
                   // apart by n.
                   if (helper == nullptr) return PRT_ERR_NO_MEMORY;
                   // Handed to the subject before the capability test, so a helper without that
                   // record can still be examined and is destroyed in the end.
                   s.helper.reset(helper);
                   return helper->capabilities == nullptr ? PRT_ERR_NO_MEMORY : PRT_OK;
                 },
                 [](subject &s, int32_t result, uint64_t n) {
                   EXPECT_EQ(result, PRT_ERR_NO_MEMORY);
                   // The first allocation is the helper's own record, so losing it leaves no
                   // helper. From the second on there is one, but without its capability record.
                   if (n == 1) {
                     EXPECT_EQ(s.helper, nullptr);
                     return;
                   }
                   ASSERT_NE(s.helper, nullptr);
                   EXPECT_EQ(s.helper->capabilities, nullptr);
                   // The command class and the model's name must be right even without the
                   // capability record, so a helper created short of memory still knows which
                   // model it is for.
                   EXPECT_EQ(s.helper->command_class, 0x11020401u);
                   EXPECT_STREQ(s.helper->model_name, "K1102-A");
                   s.helper.reset();  // released before the leak count
                 }},
                {"zolt_helper_set_model_id", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_set_model_id(s.helper.get(), 0x1102); },
                 [](subject &s, int32_t result, uint64_t) {
                   EXPECT_EQ(result, PRT_ERR_NO_MEMORY);
                   // The earlier model's record is gone and no new one was made, so the pointer
                   // must be null and not refer to the released block. This is why the case can't
                   // use the default comparison.
                   EXPECT_EQ(s.helper->capabilities, nullptr);
                   // The bytes already collected must survive a failed change of model:
                   // nearly_full left all but 20 bytes in use, and the length must still say so.
                   EXPECT_EQ(s.helper->data_length, s.helper->capacity - 20);
                 },
                 PRT_OK, 1},  // the earlier model's record is released before the new one is made
                {"zolt_helper_grow", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_grow(s.helper.get(), 300); }},
                {"zolt_helper_reserve", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_reserve(s.helper.get(), 21); }},
                {"zolt_helper_add_binary_data", growable(0x1001),
                 [](subject &s) -> int32_t {
                   // With room for 20 of the 300 bytes, a failure to grow must not leave the part
                   // that would have fitted.
                   return zolt_helper_add_binary_data(s.helper.get(), long_data.data(), 0,
                                                      static_cast<uint32_t>(long_data.size()));
                 }},
                {"wrapper headroom (zolt_helper_print_and_line_feed)", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_print_and_line_feed(s.helper.get()); }},
                {"parser headroom (zolt_helper_parse_real_time_status)", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_parse_real_time_status(s.helper.get(), 1, 0x12, nullptr); }},
                {"zolt_helper_request_version", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_request_version(s.helper.get()); }},
                {"zolt_helper_parse_version", growable(0x1001),
                 [](subject &s) -> int32_t {
                   // A new writable array on each run, so every run parses the same text whatever
                   // the previous one did to it.
                   char reply[] = "_1.2.3 ";
                   int32_t values[3] = {};
                   return zolt_helper_parse_version(s.helper.get(), reply, values, 2);
                 }},
            });
}

TEST(AllocationSweep, TextAndCodePages) {
  // The seven bytes of "receipt" would fit in the 20 that are left, yet sweep_all requires at
  // least one allocation from each case. These cases therefore depend on the calls taking memory
  // beyond the size of the text itself.
  sweep_all("allocation sites, text",
            {
                {"zolt_helper_add_text", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_add_text(s.helper.get(), "receipt", 7, 1, 2, 0x11); }},
                {"zolt_helper_add_text2", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_add_text2(s.helper.get(), "receipt", 7); }},
                {"zolt_helper_set_characterset", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_set_characterset(s.helper.get(), 1252); }},
                {"narrow_copy_of_wide", nothing(),
                 [](subject &) -> int32_t {
                   // The owner releases the copy when the lambda returns, so a block still alive
                   // after the run can only be one the conversion itself lost.
                   zolt::owned<char> copy;
                   return zolt::narrow_copy_of_wide(u"Zolt \u00e9", copy);
                 }},
            });
}

TEST(AllocationSweep, Utf8TextAndLayout) {
  // Static so that the lambda below can use the row without capturing it. The second cell has a
  // fixed width of 5 columns and the first takes the rest, with a text of 35 characters.
  static const zolt_layout_cell row[] = {{"Sourdough toast with butter and jam", ZOLT_WIDTH_REST, 0, 0, 0, 0, 0},
                                         {"价格", ZOLT_WIDTH_COLUMNS, 5, 1, 0, 0, 0}};
  // The length of 14 for the UTF-8 text is in bytes, not characters: four one-byte characters, two
  // of two bytes and two of three give 4 + 4 + 6.
  sweep_all("allocation sites, UTF-8 text and layout",
            {
                {"zolt_helper_add_text_utf8", growable(0x1001),
                 [](subject &s) -> int32_t { return zolt_helper_add_text_utf8(s.helper.get(), "Grüße 价格", 14, nullptr); }},
                {"zolt_helper_add_columns", growable(0x1011),
                 [](subject &s) -> int32_t { return zolt_helper_add_columns(s.helper.get(), row, 2, nullptr); }},
                {"zolt_helper_add_left_right", growable(0x1011),
                 [](subject &s) -> int32_t {
                   return zolt_helper_add_left_right(s.helper.get(), "TOTAL", "16.65", '.', 0, 0, nullptr);
                 }},
            });
}

TEST(AllocationSweep, BarCodesAndSymbols) {
  // Small and large data are both covered: three or twelve bytes for the bar codes, and 300 for
  // the two-dimensional symbols, which can't fit in the room left.
  sweep_all(
      "allocation sites, symbols",
      {
          {"zolt_helper_add_bar_code CODE39", growable(0x1001),
           [](subject &s) -> int32_t { return zolt_helper_add_bar_code(s.helper.get(), 4, abc, 3, 2, 80, 1, 2); }},
          {"zolt_helper_add_bar_code CODE128", growable(0x1001),
           [](subject &s) -> int32_t {
             return zolt_helper_add_bar_code(s.helper.get(), 73, code128_data, sizeof code128_data - 1, 2, 80, 1, 2);
           }},
          {"zolt_helper_add_bar_code CODE128, caller buffer", on_caller_buffer(0x1001, 64),
           [](subject &s) -> int32_t {
             // The same bar code over a 64-byte buffer that belongs to the caller. The data is
             // only 12 bytes, but the case still has to allocate at least once to pass, so it
             // covers memory the call needs besides a growing buffer.
             return zolt_helper_add_bar_code(s.helper.get(), 73, code128_data, sizeof code128_data - 1, 2, 80, 1, 2);
           }},
          {"zolt_helper_add_bar_code QR type", growable(0x1001),
           [](subject &s) -> int32_t {
             // The 300 bytes go in through the general bar code call here; the next case passes
             // the same data to the QR call directly.
             return zolt_helper_add_bar_code(s.helper.get(), 104, long_data.data(), 300, 4, 0, 1, 0);
           }},
          {"zolt_helper_add_qr_code", growable(0x1001),
           [](subject &s) -> int32_t { return zolt_helper_add_qr_code(s.helper.get(), 50, 6, 49, 1, long_data.data(), 300); }},
          {"zolt_helper_add_pdf417_symbol", growable(0x1001),
           [](subject &s) -> int32_t {
             return zolt_helper_add_pdf417_symbol(s.helper.get(), 0, 0, 3, 3, 48, 49, 0, long_data.data(), 300);
           }},
          {"zolt_helper_add_symbol", growable(0x1001),
           [](subject &s) -> int32_t { return zolt_helper_add_symbol(s.helper.get(), 103, long_data.data(), 300, 48, 4, 0, 1); }},
          {"zolt_helper_add_symbol2", growable(0x1001),
           [](subject &s) -> int32_t { return zolt_helper_add_symbol2(s.helper.get(), 101, long_data.data(), 300, 3, 3); }},
      });
}

using image_call = int32_t (*)(zolt_helper *, const zolt_wchar *);

// A name for the report and a plain function pointer, which gives every image operation the same
// signature: a helper and a path.
struct image_operation {
  const char *name;
  image_call call;
};

// Operations that need more than a helper and a path are wrapped in a lambda that fixes the extra
// arguments; those that already match are listed directly. The lambdas capture nothing, which is
// what lets them convert to function pointers.
const image_operation image_operations[] = {
    {"zolt_helper_add_image", [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_add_image(h, p, 0); }},
    {"zolt_helper_define_NV_image",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image(h, p, 0x41, 0x42); }},
    {"zolt_helper_define_NV_image_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_NV_image_column(h, p, 0x41, 0x42); }},
    {"zolt_helper_define_downloaded_image",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image(h, p, 0x41, 0x42); }},
    {"zolt_helper_define_downloaded_image_column",
     [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_define_downloaded_image_column(h, p, 0x41, 0x42); }},
    {"zolt_helper_define_downloaded_image_compatible", zolt_helper_define_downloaded_image_compatible},
    {"zolt_helper_define_buffered_image", zolt_helper_define_buffered_image},
    {"zolt_helper_define_buffered_image_column", zolt_helper_define_buffered_image_column},
    {"zolt_helper_define_NV_image_compatible (3 files)",
     [](zolt_helper *h, const zolt_wchar *p) {
       // The 8-bit file stands between two uses of the path under test, so with the 24-bit path
       // the call has to handle both formats in one definition. With the 8-bit path all three
       // entries are the same file.
       const zolt_wchar *paths[] = {p, files().indexed, p};
       return zolt_helper_define_NV_image_compatible(h, paths, 3);
     }},
};

TEST(AllocationSweep, Images) {
  std::vector<sweep_case> cases;
  // Nine operations with two files each give 18 cases, and the two added after the loop make 20.
  // Each is swept twice, once under each countdown.
  for (const image_operation &operation : image_operations) {
    for (const zolt_wchar *path : {files().picture, files().indexed}) {
      // Comparing the pointers is enough, because both come from the one shared instance.
      const std::string file = path == files().picture ? "24-bit" : "8-bit";
      // The operation and the path are captured by copy, since the case runs long after this pass
      // of the loop has ended.
      cases.push_back({std::string(operation.name) + ", " + file, growable(0x1001),
                       [operation, path](subject &s) -> int32_t { return operation.call(s.helper.get(), path); }});
    }
  }
  // The only image case on another model. It is kept apart because compressed rows are a path that
  // the 0x1001 cases don't stand for.
  cases.push_back({"zolt_helper_add_image, compressed rows (model 0x1101)", growable(0x1101),
                   [](subject &s) -> int32_t { return zolt_helper_add_image(s.helper.get(), files().picture, 0); }});
  // 400 bytes leave ample room: at one bit per dot the 40 by 24 picture takes 5 * 24 = 120 bytes.
  // The allocations counted here are thus not about a buffer that is too small.
  cases.push_back({"zolt_helper_add_image, caller buffer", on_caller_buffer(0x1001, 400),
                   [](subject &s) -> int32_t { return zolt_helper_add_image(s.helper.get(), files().picture, 0); }});
  sweep_all("allocation sites, images", cases);
}

TEST(AllocationSweep, PrinterObjectAndHandles) {
  // None of these cases has a helper to compare, so each lambda folds what it must check into the
  // code it returns.
  sweep_all("allocation sites, printer",
            {
                // A printer that cannot be made is none, with the last-error word saying why.
                {"zolt_printer_creator", nothing(),
                 [](subject &) -> int32_t {
                   zolt_printer *printer = zolt_printer_creator(0x1001);
                   // The creator returns only a pointer, so the reason is read from the last-error
                   // word straight away, before another call can change it.
                   if (printer == nullptr) return zolt_printer_last_error();
                   zolt_printer_destroy(printer);
                   return PRT_OK;
                 }},
                {"PrtPrinterCreatorA", nothing(),
                 [](subject &) -> int32_t {
                   // Starts at a non-null marker so that the check below can tell a handle that
                   // was cleared from one that was left alone. The rule is the opposite of
                   // zolt_helper_creator2, which must leave its output untouched on failure.
                   PRT_HANDLE handle = reinterpret_cast<PRT_HANDLE>(uintptr_t{0x1});
                   const int32_t result = PrtPrinterCreatorA(&handle, "K1001-A");
                   if (result == PRT_OK) {
                     // Destroyed within the run, so a successful creation leaves no block behind
                     // for the sweep to count.
                     PrtPrinterDestroy(handle);
                   } else if (handle != nullptr) {
                     return PRT_ERR_PARAM;  // a failed creation leaves the handle none
                   }
                   return result;
                 }},
                {"PrtPrinterCreatorW", nothing(),
                 [](subject &) -> int32_t {
                   // Starts at null, so this case can't show whether a failure clears the handle;
                   // it checks the result code of the wide form and, on success, destroys what was
                   // made.
                   PRT_HANDLE handle = nullptr;
                   const int32_t result = PrtPrinterCreatorW(&handle, u"K1001-A");
                   if (result == PRT_OK) PrtPrinterDestroy(handle);
                   return result;
                 }},
            });
}

}  // namespace
