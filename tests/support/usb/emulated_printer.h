// USB printers emulated by umockdev, for testing the usb:// ports without hardware.
//
// A usb_testbed (one per test) holds the emulated sysfs and device nodes. Each emulated_printer adds
// a device from a description (tests/support/usb/NAME.umockdev, made by make_descriptions.py) and
// answers libusb's usbdevfs requests itself, as its script (NAME.script, see README.md) says: it
// records what bulk OUT transfers carry, serves replies on bulk IN, answers the string descriptors,
// keeps a kernel driver bound or detached, and stalls, stops taking data or goes away when told.
//
//   if (!zolt::test::usb_testbed::available()) GTEST_SKIP() << zolt::test::usb_testbed::why_not();
//   zolt::test::usb_testbed bed;
//   zolt::test::emulated_printer printer(bed, "printer", "answers");
//   ... PrtPortOpenA(handle, "usb://5a4c:0001") ...
//   EXPECT_EQ(printer.received(), expected);
//
// The tests run under umockdev's preload library (umockdev-run); without it, or without umockdev,
// available() is false and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "zolt/zolt_printer.h"

namespace zolt::test {

class usb_testbed {
 public:
  // True when the process runs under umockdev's preload library.
  static bool available();
  static std::string why_not();

  usb_testbed();
  ~usb_testbed();
  usb_testbed(const usb_testbed &) = delete;
  usb_testbed &operator=(const usb_testbed &) = delete;

  struct state;
  state &get() { return *state_; }

 private:
  std::unique_ptr<state> state_;
};

class emulated_printer {
 public:
  // Adds the device of tests/support/usb/<description>.umockdev, run by <script>.script.
  emulated_printer(usb_testbed &bed, const std::string &description, const std::string &script);
  ~emulated_printer();
  emulated_printer(const emulated_printer &) = delete;
  emulated_printer &operator=(const emulated_printer &) = delete;

  // Every byte bulk OUT transfers delivered, in order, and the length of each transfer (URB).
  bytes received() const;
  std::vector<size_t> out_transfers() const;
  // Whether a kernel driver is bound to the printer interface now, and whether it was ever detached.
  bool driver_bound() const;
  bool driver_was_detached() const;
  bool claimed() const;

  // The device leaves the bus (its transfers fail with ENODEV) and comes back (plugged in again,
  // taking data as its script's other rules say; what it received so far is kept).
  void unplug();
  void plug_in();

  struct device;

 private:
  std::string testbed_root() const;
  usb_testbed &bed_;
  std::unique_ptr<device> device_;
};

// A test with a testbed and a K1001-A printer object (no port yet); skipped where the emulation is
// not available.
class emulated_usb_test : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Queues `data` in the printer's buffer and sends it; the flush's result.
  int32_t send(const bytes &data);

  std::unique_ptr<usb_testbed> bed;
  zolt_printer *printer = nullptr;
};

}  // namespace zolt::test
