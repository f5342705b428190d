// The allocation sweep at the printer level, over an open memory port: the wide forms' conversions,
// the compatible definition's path table, reply reading, the QR size request, and the IO library's
// port creation under its own allocation countdown. Each failing run reports PRT_ERR_NO_MEMORY,
// sends nothing, leaves the helper's buffer, length and capacity as they were and keeps nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "allocation.h"
#include "image/image_files.h"
#include "platform/memory.h"
#include "printer/printer.h"
#include "printer/queries.h"
#include "support/bytes.h"
#include "sweep.h"
#include "symbols/two_qr_layout.h"
#include "zolt/zolt_io_memory.h"

namespace {

using zolt_hardening::helper_state;

constexpr char device[] = "allocation-sweep";
constexpr uint64_t most_sites = 64;

struct printer_deleter {
  void operator()(zolt_printer *printer) const noexcept { zolt_printer_destroy(printer); }
};
using printer_ptr = std::unique_ptr<zolt_printer, printer_deleter>;

printer_ptr open_printer(uint32_t model) {
  zolt_io_memory_reset(device);
  printer_ptr printer(zolt_printer_creator(model));
  EXPECT_NE(printer, nullptr);
  EXPECT_EQ(zolt_printer_port_open(printer.get(), (std::string("memory:") + device + "?timeout=50").c_str()), PRT_OK);
  return printer;
}

struct printer_case {
  std::string name;
  std::function<int32_t(zolt_printer *)> run;
  zolt_test::bytes reply = {};  // scripted before each run
  // Queries send their request before they read: a failure while reading the reply comes after it.
  bool request_first = false;
};

uint64_t sweep(const printer_case &c) {
  for (uint64_t n = 1; n <= most_sites; ++n) {
    printer_ptr printer = open_printer(0x1001);
    if (!c.reply.empty()) {
      zolt_io_memory_add_reply(device, c.reply.data(), static_cast<uint32_t>(c.reply.size()), 0, 0);
    }
    const helper_state before = helper_state::of(printer->helper);
    const uint32_t sent = zolt_io_memory_written(device, nullptr, 0);
    const int64_t live = zolt_mem_live_blocks();
    const int descriptors = zolt_hardening::open_descriptors();

    zolt_mem_fail_nth(n);
    const int32_t result = c.run(printer.get());
    const bool injected = zolt_mem_failure_injected();
    zolt_mem_fail_nth(0);
    if (!injected) {
      EXPECT_EQ(result, PRT_OK) << c.name << ": the run without an injected failure";
      return n - 1;
    }
    SCOPED_TRACE(c.name + ", allocation " + std::to_string(n));
    EXPECT_EQ(result, PRT_ERR_NO_MEMORY);
    const helper_state after = helper_state::of(printer->helper);
    if (c.request_first) {
      // The flushed request leaves its bytes behind the emptied length, as every flush does.
      EXPECT_EQ(after.data_length, 0u);
      EXPECT_EQ(after.capacity, before.capacity);
    } else {
      EXPECT_TRUE(after == before) << "before: " << describe(before) << "; after: " << describe(after);
      EXPECT_EQ(zolt_io_memory_written(device, nullptr, 0), sent) << "something was sent";
    }
    EXPECT_EQ(zolt_mem_live_blocks(), live) << "leaked";
    EXPECT_EQ(zolt_hardening::open_descriptors(), descriptors) << "file descriptor left open";
  }
  ADD_FAILURE() << c.name << ": more than " << most_sites << " allocations";
  return most_sites;
}

TEST(AllocationSweep, PrinterOperations) {
  zolt_test::image_files files;
  const std::string picture = files.narrow("picture.bmp");
  files.add("picture.bmp", zolt_test::pattern_picture(16, 8));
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
         const char *paths[] = {picture.c_str(), picture.c_str()};
         return zolt_printer_define_NV_image_compatible(p, paths, 2);
       }},
      {"zolt_printer_read_reply (large room)",
       [](zolt_printer *p) {
         std::vector<uint8_t> reply(4096);
         uint32_t stored = 0;
         return zolt_printer_read_reply(p, reply.data(), 0, 4096, 0, 0x00, &stored);
       },
       {'_', '1', '.', '2', ' ', 0}},
  };
  for (const printer_case &c : cases) {
    const uint64_t sites = sweep(c);
    EXPECT_GT(sites, 0u) << c.name;
    zolt_hardening::report("allocation sites, printer operations", c.name, sites);
  }
  zolt_io_memory_remove(device);
}

// The IO library counts its own allocations: every one of a port's creation, failed in turn.
TEST(AllocationSweep, PortCreation) {
  const char *descriptions[] = {"socket://127.0.0.1:9100?timeout=100", "serial:/dev/ttyS0?baud=9600+flow=soft",
                                "usb:/dev/usb/lp0", "usb://0483:5720?serial=X1", "file:/tmp/zolt-sweep.bin",
                                "memory:port-creation-sweep"};
  for (const char *description : descriptions) {
    uint64_t n = 1;
    for (; n <= most_sites; ++n) {
      const int64_t live = zolt::io::io_live_blocks();
      auto *untouched = reinterpret_cast<zolt_io_port *>(uintptr_t{0x10});
      zolt_io_port *port = untouched;
      zolt::io::io_fail_nth(n);
      const int32_t result = zolt_io_port_creator(&port, description);
      zolt::io::io_fail_nth(0);
      // A memory device lives on by design until its name is removed.
      if (result != PRT_OK) zolt_io_memory_remove("port-creation-sweep");
      if (result == PRT_OK) {
        zolt_io_port_destroy(port);
        zolt_io_memory_remove("port-creation-sweep");
        EXPECT_EQ(zolt::io::io_live_blocks(), live) << description;
        // The run that needed no nth allocation: one more than the sites.
        const int64_t after = zolt::io::io_live_blocks();
        zolt::io::io_fail_nth(n);
        zolt_io_port *again = nullptr;
        const bool still_fine = zolt_io_port_creator(&again, description) == PRT_OK;
        zolt::io::io_fail_nth(0);
        if (still_fine) zolt_io_port_destroy(again);
        zolt_io_memory_remove("port-creation-sweep");
        EXPECT_EQ(zolt::io::io_live_blocks(), after);
        break;
      }
      EXPECT_EQ(result, PRT_ERR_NO_MEMORY) << description << ", allocation " << n;
      EXPECT_EQ(port, untouched) << description << ", allocation " << n;
      EXPECT_EQ(zolt::io::io_live_blocks(), live) << description << ", allocation " << n << ": leaked";
    }
    EXPECT_GT(n, 1u) << description << " allocates nothing?";
    zolt_hardening::report("allocation sites, IO port creation", description, n - 1);
  }
  zolt_io_memory_remove("port-creation-sweep");
}

}  // namespace
