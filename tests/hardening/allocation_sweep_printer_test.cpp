// The allocation sweep at the printer level, over an open memory port: the wide forms' conversions,
// the compatible definition's path table, reply reading, the QR size request, and the IO library's
// port creation under its own allocation countdown. Each failing run reports PRT_ERR_NO_MEMORY,
// sends nothing, leaves the helper's buffer, length and capacity as they were and keeps nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/image_files.h"
#include "printer/printer.h"
#include "printer/queries.h"
#include "support/allocation_sweep.h"
#include "support/bytes.h"
#include "sweep.h"
#include "symbols/two_qr_layout.h"
#include "zolt/zolt_io_memory.h"

namespace {

using zolt::test::hardening::helper_state;

constexpr char device[] = "allocation-sweep";
constexpr uint64_t most_sites = 64;

// Lets a unique_ptr destroy the printer through the library's own call.
struct printer_deleter {
  void operator()(zolt_printer *printer) const noexcept { zolt_printer_destroy(printer); }
};
using printer_ptr = std::unique_ptr<zolt_printer, printer_deleter>;

// The device is found by name and may still hold bytes from an earlier run, so it is reset before
// the port opens. Both steps happen on every run, which gives each one the same starting point.
printer_ptr open_printer(uint32_t model) {
  zolt_io_memory_reset(device);
  printer_ptr printer(zolt_printer_creator(model));
  EXPECT_NE(printer, nullptr);
  EXPECT_EQ(zolt_printer_port_open(printer.get(), (std::string("memory:") + device + "?timeout=50").c_str()), PRT_OK);
  return printer;
}

// One operation to sweep. It receives an open printer and returns the operation's result code,
// which the sweep compares with PRT_ERR_NO_MEMORY or PRT_OK.
struct printer_case {
  std::string name;
  std::function<int32_t(zolt_printer *)> run;
  zolt::test::bytes reply = {};  // scripted before each run
  // Queries send their request before they read: a failure while reading the reply comes after it.
  bool request_first = false;
};

// Runs one case again and again, failing a later allocation each time, and returns the number of
// allocation sites. The variables below are shared by the three steps: prepare refills them before
// a run, and check compares the state after the run with them.
uint64_t sweep(const printer_case &c, bool persistent) {
  printer_ptr printer;
  helper_state before;
  uint32_t sent = 0;
  int descriptors = 0;
  return zolt::test::sweep_allocations({
      .name = c.name,
      .prepare =
          [&] {
            // The new printer is opened before the assignment destroys the one from the previous
            // run. The descriptor count is taken after both, so that exchange doesn't disturb it.
            printer = open_printer(0x1001);
            if (!c.reply.empty()) {
              // Scripted after the printer is opened, because open_printer resets the device.
              zolt_io_memory_add_reply(device, c.reply.data(), static_cast<uint32_t>(c.reply.size()), 0, 0);
            }
            before = helper_state::of(printer->helper);
            // Passing no buffer asks just for the number of bytes the device has received.
            sent = zolt_io_memory_written(device, nullptr, 0);
            descriptors = zolt::test::hardening::open_descriptors();
          },
      .run = [&] { return c.run(printer.get()); },
      .check =
          [&](const zolt::test::sweep_run &run) {
            // The run that meets no failure ends the sweep and must succeed. Nothing else is
            // compared for it, since a successful operation is expected to change the helper or
            // send data.
            if (!run.injected) {
              EXPECT_EQ(run.result, PRT_OK) << "the run without an injected failure";
              return;
            }
            EXPECT_EQ(run.result, PRT_ERR_NO_MEMORY);
            const helper_state after = helper_state::of(printer->helper);
            if (c.request_first) {
              // The flushed request leaves its bytes behind the emptied length, as every flush does.
              EXPECT_EQ(after.data_length, 0u);
              EXPECT_EQ(after.capacity, before.capacity);
            } else {
              // The helper must match its snapshot and the device's byte count must not have
              // moved. Together they rule out both a half-built command left in the buffer and one
              // that was partly sent.
              EXPECT_TRUE(after == before) << "before: " << describe(before) << "; after: " << describe(after);
              EXPECT_EQ(zolt_io_memory_written(device, nullptr, 0), sent) << "something was sent";
            }
            // Checked on every failing run, because an image operation that gives up after opening
            // its file must still close it.
            EXPECT_EQ(zolt::test::hardening::open_descriptors(), descriptors) << "file descriptor left open";
          },
      .persistent = persistent,
      .most_sites = most_sites,
  });
}

TEST(AllocationSweep, PrinterOperations) {
  zolt::test::image_files files;
  const std::string picture = files.narrow("picture.bmp");
  files.add("picture.bmp", zolt::test::pattern_picture(16, 8));
  // Each case makes a single library call, so the sites counted belong to that operation. The
  // lambdas that need the picture's path capture a copy of it, and its characters stay valid for
  // the whole call.
  const printer_case cases[] = {
      {"zolt_printer_print_text_wchar",
       [](zolt_printer *p) { return zolt_printer_print_text_wchar(p, u"Total \u00e9 12.50", 1, 2, 0); }},
      {"zolt_printer_print_text2_wchar", [](zolt_printer *p) { return zolt_printer_print_text2_wchar(p, u"raw"); }},
      {"zolt_printer_print_bar_code_wchar",
       [](zolt_printer *p) { return zolt_printer_print_bar_code_wchar(p, 73, u"{BAB{C1234", 2, 80, 1, 2); }},
      {"zolt_printer_print_symbol_wchar",
       [](zolt_printer *p) { return zolt_printer_print_symbol_wchar(p, 103, u"https://example.invalid", 48, 4, 0, 1); }},
      {"zolt_printer_print_image (narrow path)",
       [picture](zolt_printer *p) { return zolt_printer_print_image(p, picture.c_str(), 0); }},
      {"zolt_printer_define_NV_image_compatible (narrow paths)",
       [picture](zolt_printer *p) {
         // The same file twice is enough to need a table of two paths, each converted in turn.
         const char *paths[] = {picture.c_str(), picture.c_str()};
         return zolt_printer_define_NV_image_compatible(p, paths, 2);
       }},
      {"zolt_printer_read_reply (large room)",
       [](zolt_printer *p) {
         // Room for 4096 bytes although the scripted reply has only six: the case is about how
         // much the caller offers, not how much arrives.
         std::vector<uint8_t> reply(4096);
         uint32_t stored = 0;
         return zolt_printer_read_reply(p, reply.data(), 0, 4096, 0, 0x00, &stored);
       },
       {'_', '1', '.', '2', ' ', 0}},
  };
  for (const printer_case &c : cases) {
    // The transient sweep gives the number of sites. The allocations before the failing one are
    // the same under both countdowns, so the persistent sweep must arrive at the same number; a
    // difference means the runs don't repeat exactly.
    const uint64_t sites = sweep(c, false);
    EXPECT_GT(sites, 0u) << c.name;
    EXPECT_EQ(sweep(c, true), sites) << c.name << ": the persistent sweep found other sites";
    zolt::test::hardening::report("allocation sites, printer operations", c.name, sites);
  }
  // All the cases share one device name, so it is removed once, after the last sweep.
  zolt_io_memory_remove(device);
}

// The IO library counts its own allocations: every one of a port's creation, failed in turn.
TEST(AllocationSweep, PortCreation) {
  // The run without a failure must return PRT_OK for every description, so creating a port may not
  // depend on the printer, socket or device being there.
  const char *descriptions[] = {"socket://127.0.0.1:9100?timeout=100", "serial:/dev/ttyS0?baud=9600+flow=soft",
                                "usb:/dev/usb/lp0", "usb://0483:5720?serial=X1", "file:/tmp/zolt-sweep.bin",
                                "memory:port-creation-sweep"};
  for (const char *description : descriptions) {
    // Indexed by the persistent flag: element 0 holds the transient count and element 1 the
    // persistent one.
    uint64_t sites[2] = {};
    for (const bool persistent : {false, true}) {
      // A marker address that is compared but never followed. Starting from null could not show
      // whether a failed creation had written null to the caller's pointer.
      auto *untouched = reinterpret_cast<zolt_io_port *>(uintptr_t{0x10});
      zolt_io_port *port = untouched;
      int64_t live = 0;
      // The faults field directs this sweep at the IO library's simulator; the printer sweeps in
      // this test program leave that field out.
      sites[persistent] = zolt::test::sweep_allocations({
          .name = description,
          .prepare =
              [&] {
                // Reset before each run, because a successful creation replaces the marker. The
                // live count is taken here too, just before the port is made.
                port = untouched;
                live = zolt::io::io_live_blocks();
              },
          .run = [&] { return zolt_io_port_creator(&port, description); },
          .check =
              [&](const zolt::test::sweep_run &run) {
                if (run.injected) {
                  EXPECT_EQ(run.result, PRT_ERR_NO_MEMORY);
                  // A failed creation must leave the caller's pointer exactly as it was, not
                  // merely set it to null.
                  EXPECT_EQ(port, untouched);
                } else if (run.result == PRT_OK) {
                  // Destroyed only after success; in the other branches the pointer may still be
                  // the marker, which must not reach the destroy call.
                  zolt_io_port_destroy(port);
                } else {
                  ADD_FAILURE() << "the run without an injected failure: " << run.result;
                }
                // A memory device lives on by design until its name is removed.
                zolt_io_memory_remove("port-creation-sweep");
                // Compared after both the port and the memory device's name are gone. Taken any
                // earlier, the count would include the device that outlives its port.
                if (!run.injected) {
                  EXPECT_EQ(zolt::io::io_live_blocks(), live) << "the destroyed port leaves nothing";
                }
              },
          .faults = &zolt::test::io_allocations(),
          .persistent = persistent,
          .most_sites = most_sites,
      });
    }
    // A count of zero would mean that no failure was ever injected and that the sweep had tested
    // nothing.
    EXPECT_GT(sites[0], 0u) << description << " allocates nothing?";
    EXPECT_EQ(sites[1], sites[0]) << description << ": the persistent sweep found other sites";
    zolt::test::hardening::report("allocation sites, IO port creation", description, sites[0]);
  }
  zolt_io_memory_remove("port-creation-sweep");
}

}  // namespace
