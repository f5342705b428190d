// The usb:/dev/usb/lp0 port against the kernel's printer device file emulated by umockdev: a
// receipt and the queries, a device that is not there, and one unplugged mid-job.
#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/usb/emulated_printer.h"
#include "zolt/zolt.h"

namespace {

using zolt::test::bytes;
using zolt::test::emulated_printer;

using DeviceFile = zolt::test::emulated_usb_test;

TEST_F(DeviceFile, AReceiptAndTheQueries) {
  // The open comes before the emulated device is constructed, so the path does not exist yet; the
  // same printer must still be able to open it two lines later.
  EXPECT_EQ(zolt_printer_port_open(printer, "usb:/dev/usb/lp0"), PRT_ERR_USB_NOT_FOUND) << "not plugged in yet";
  emulated_printer device(*bed, "lp0", "answers");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb:/dev/usb/lp0?timeout=300"), PRT_OK);
  const bytes receipt = {0x1B, 0x40, 'L', 'P', '0', 0x0A, 0x1D, 0x56, 0x00};
  ASSERT_EQ(send(receipt), PRT_OK);
  // The bytes are compared before the queries are made, so the comparison covers the receipt
  // alone.
  EXPECT_EQ(device.received(), receipt);
  uint32_t status = 0;
  ASSERT_EQ(zolt_printer_check_printer_state(printer, &status), PRT_OK);
  EXPECT_EQ(status, static_cast<uint32_t>(PRT_STATUS_COVER_OPEN));
  uint32_t drawer = 0;
  ASSERT_EQ(zolt_printer_get_drawer_state(printer, &drawer), PRT_OK);
  EXPECT_EQ(drawer, 1u);
}

TEST_F(DeviceFile, UnpluggedMidJobThenPluggedInAgain) {
  emulated_printer device(*bed, "lp0", "vanishes");
  ASSERT_EQ(zolt_printer_port_open(printer, "usb:/dev/usb/lp0"), PRT_OK);
  bytes job(20000);
  // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern repeats
  // after 256 bytes, and a lost or shifted piece of another length shows in the final comparison.
  for (size_t i = 0; i < job.size(); ++i) job[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(send(job), PRT_ERR_IO_WRITE_FAILED);
  // Of the 20000 bytes the device took 3000, and the helper must keep exactly the other 17000 for
  // the flush after the reopen.
  EXPECT_EQ(printer->helper->data_length, job.size() - 3000);
  device.unplug();
  EXPECT_EQ(zolt_printer_port_open(printer, "usb:/dev/usb/lp0"), PRT_ERR_USB_NOT_FOUND);
  device.plug_in();
  ASSERT_EQ(zolt_printer_port_open(printer, "usb:/dev/usb/lp0"), PRT_OK);
  ASSERT_EQ(zolt_printer_flush(printer), PRT_OK);
  // The emulated device counts across the unplugging: 3000 bytes from before it and 17000 from the
  // flush. Resending the whole job would fail here just as losing a part would.
  EXPECT_TRUE(device.received() == job) << device.received().size() << " bytes";
}

}  // namespace
