// The usb://VVVV:PPPP port and the USB printer listing against printer-class devices emulated by
// umockdev (tests/support/usb): opening by ids and serial, the composite device's printer
// interface, receipts byte for byte, queries over bulk IN, a write that times out part-way, a
// stall, a device unplugged mid-job and plugged in again, and the kernel driver.
#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/usb/emulated_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::test::bytes;
using zolt::test::emulated_printer;

// The usbfs limit of one bulk transfer without continuation; libusb splits longer ones.
constexpr size_t largest_transfer = 16384;

class Usb : public zolt::test::emulated_usb_test {
 protected:
  static bytes numbered(size_t size) {
    bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>((i * 13 + i / 256) & 0xFF);
    return out;
  }
};

TEST_F(Usb, AReceiptArrivesByteForByteInTransfersUsbfsTakes) {
  emulated_printer device(*bed, "printer", "answers");
  ASSERT_EQ(PrtPortOpenA(printer, "usb://5a4c:0001?timeout=500"), PRT_OK);
  EXPECT_TRUE(device.claimed());
  // A receipt through the public functions, then a picture's worth of bytes.
  ASSERT_EQ(PrtPrintTextA(printer, "TOTAL 12.50\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_BOLD, 0), PRT_OK);
  ASSERT_EQ(PrtCutPaper(printer, ZOLT_CUT_FULL, 0), PRT_OK);
  zolt::test::helper_ptr same = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_text(same.get(), "TOTAL 12.50\n", 12, ZOLT_ALIGN_CENTRE, TEXT_STYLE_BOLD, 0), PRT_OK);
  ASSERT_EQ(zolt_helper_add_cut_and_feed_paper(same.get(), ZOLT_CUT_FULL, 0), PRT_OK);
  bytes receipt = zolt::test::data_of(same.get());
  const bytes picture = numbered(40000);
  ASSERT_EQ(send(picture), PRT_OK);
  receipt.insert(receipt.end(), picture.begin(), picture.end());
  EXPECT_EQ(printer->helper->data_length, 0u);
  EXPECT_TRUE(device.received() == receipt);
  const std::vector<size_t> transfers = device.out_transfers();
  EXPECT_GT(transfers.size(), 1u);
  for (size_t size : transfers) EXPECT_LE(size, largest_transfer);
  EXPECT_EQ(std::accumulate(transfers.begin(), transfers.end(), size_t{0}), receipt.size());
  EXPECT_EQ(zolt_printer_port_close(printer), PRT_OK);
  EXPECT_FALSE(device.claimed()) << "the interface is given back";
}

TEST_F(Usb, TwoDevicesWithTheSameIdsAreToldApartBySerialNumber) {
  emulated_printer a(*bed, "twin_a", "answers");
  emulated_printer b(*bed, "twin_b", "answers");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0002?serial=TWIN-B"), PRT_OK);
  ASSERT_EQ(send({'B'}), PRT_OK);
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0002?serial=TWIN-A"), PRT_OK);
  ASSERT_EQ(send({'A'}), PRT_OK);
  EXPECT_EQ(a.received(), bytes{'A'});
  EXPECT_EQ(b.received(), bytes{'B'});
  EXPECT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0002?serial=TWIN-C"), PRT_ERR_USB_NOT_FOUND);
  EXPECT_EQ(zolt_printer_port_open(printer, "usb://5a4c:00ff"), PRT_ERR_USB_NOT_FOUND);
}

TEST_F(Usb, TheCompositeDevicesPrinterInterfaceIsClaimed) {
  emulated_printer kiosk(*bed, "composite", "answers");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0003"), PRT_OK);
  EXPECT_TRUE(kiosk.claimed());
  ASSERT_EQ(send({0x1B, 0x40}), PRT_OK);
  EXPECT_EQ(kiosk.received(), (bytes{0x1B, 0x40}));
}

TEST_F(Usb, StateVersionAndDrawerAreAnsweredOverBulkIn) {
  emulated_printer device(*bed, "printer", "answers");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001?timeout=500"), PRT_OK);
  uint32_t status = 0;
  ASSERT_EQ(zolt_printer_check_printer_state(printer, &status), PRT_OK);
  EXPECT_EQ(status, static_cast<uint32_t>(PRT_STATUS_COVER_OPEN));
  int32_t values[3] = {};
  ASSERT_EQ(zolt_printer_get_printer_version(printer, values, 2), PRT_OK) << "the reply came in three packets";
  EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{1, 4, 2}));
  uint32_t drawer = 0;
  ASSERT_EQ(zolt_printer_get_drawer_state(printer, &drawer), PRT_OK);
  EXPECT_EQ(drawer, 1u);
}

// The printer takes 1000 bytes and then nothing: the write times out, reporting what went out,
// and the flush keeps only the rest.
TEST_F(Usb, AWriteThatTimesOutPartWayReportsWhatWentOut) {
  emulated_printer device(*bed, "printer", "stops");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001?write_timeout=200"), PRT_OK);
  const bytes job = numbered(4000);
  EXPECT_EQ(send(job), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_EQ(device.received(), bytes(job.begin(), job.begin() + 1000));
  EXPECT_EQ(zolt::test::data_of(printer->helper), bytes(job.begin() + 1000, job.end()));
}

TEST_F(Usb, AStallIsTheMappedLibusbCode) {
  emulated_printer device(*bed, "printer", "stalls");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001"), PRT_OK);
  const bytes job = numbered(500);
  EXPECT_EQ(send(job), PRT_ERR_LIBUSB_PIPE);
  EXPECT_EQ(device.received(), bytes(job.begin(), job.begin() + 100));
  EXPECT_EQ(printer->helper->data_length, 400u);
}

// Unplugged part-way: the mapped code and no crash; the device cannot be opened while away; once
// it is back, a reopen delivers what was kept, and every byte has arrived exactly once.
TEST_F(Usb, UnpluggedMidJobThenPluggedInAgain) {
  emulated_printer device(*bed, "printer", "vanishes");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001"), PRT_OK);
  const bytes job = numbered(20000);
  EXPECT_EQ(send(job), PRT_ERR_LIBUSB_NO_DEVICE);
  const uint32_t kept = printer->helper->data_length;
  EXPECT_EQ(kept, job.size() - 3000);
  device.unplug();
  EXPECT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001"), PRT_ERR_USB_NOT_FOUND);
  device.plug_in();
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001"), PRT_OK);
  ASSERT_EQ(zolt_printer_flush(printer), PRT_OK);
  EXPECT_TRUE(device.received() == job) << device.received().size() << " bytes";
}

// A kernel driver bound to the printer interface is detached for the port and bound again when it
// closes. (The emulation shows the requests libusb makes; what the kernel's driver would do with
// its own device node meanwhile it cannot.)
TEST_F(Usb, TheKernelDriverIsDetachedAndBoundAgain) {
  emulated_printer device(*bed, "printer", "bound");
  ASSERT_TRUE(device.driver_bound());
  ASSERT_EQ(zolt_printer_port_open(printer, "usb://5a4c:0001"), PRT_OK);
  EXPECT_TRUE(device.driver_was_detached());
  EXPECT_FALSE(device.driver_bound());
  EXPECT_TRUE(device.claimed());
  ASSERT_EQ(zolt_printer_port_close(printer), PRT_OK);
  EXPECT_TRUE(device.driver_bound());
}

TEST_F(Usb, TheListingNamesEachPrinterAndThePortThatOpensIt) {
  emulated_printer single(*bed, "printer", "answers");
  emulated_printer a(*bed, "twin_a", "answers");
  emulated_printer kiosk(*bed, "composite", "answers");
  uint32_t count = 0;
  ASSERT_EQ(zolt_io_usb_printers(nullptr, 0, &count), PRT_OK);
  EXPECT_EQ(count, 3u);
  std::vector<zolt_usb_printer> found(2);
  ASSERT_EQ(zolt_io_usb_printers(found.data(), 2, &count), PRT_OK);
  EXPECT_EQ(count, 3u) << "more than the room: the count says how many";
  found.resize(3);
  ASSERT_EQ(zolt_io_usb_printers(found.data(), 3, &count), PRT_OK);
  std::sort(found.begin(), found.end(), [](const zolt_usb_printer &x, const zolt_usb_printer &y) {
    return x.product_id < y.product_id;
  });
  EXPECT_EQ(found[0].vendor_id, 0x5a4c);
  EXPECT_EQ(found[0].product_id, 1);
  EXPECT_STREQ(found[0].serial, "SER0001");
  EXPECT_STREQ(found[0].manufacturer, "Zolt Test");
  EXPECT_STREQ(found[0].product, "Receipt 80");
  EXPECT_STREQ(found[0].port, "usb://5a4c:0001?serial=SER0001");
  EXPECT_EQ(found[0].bidirectional, 1);
  EXPECT_EQ(found[0].interface_number, 0);
  EXPECT_STREQ(found[1].port, "usb://5a4c:0002?serial=TWIN-A");
  EXPECT_EQ(found[2].interface_number, 1) << "the composite device's printer interface";
  EXPECT_STREQ(found[2].product, "Kiosk");
  for (const zolt_usb_printer &p : found) {
    EXPECT_EQ(zolt_printer_port_open(printer, p.port), PRT_OK) << p.port;
  }
  EXPECT_EQ(zolt_io_usb_printers(nullptr, 0, nullptr), PRT_ERR_PARAM);
}

}  // namespace
