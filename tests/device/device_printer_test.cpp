// The printer-level device operations and PrtOpenDrawer before any port is open.
#include <gtest/gtest.h>

#include <chrono>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

// The null checks come first: with no printer at all, each function must answer with the handle
// error and not reach the port check.
TEST(DevicePrinterForms, HandleThenPortChecks) {
  EXPECT_EQ(zolt_printer_open_drawer(nullptr, 0, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_add_generate_pulse(nullptr, 0, 1, 2), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_set_speed(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtOpenDrawer(nullptr, 0, 1, 2), PRT_ERR_HANDLE);

  // No port is opened on this printer, so a valid handle passes the first check and the calls
  // below stop at the second.
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  // The port check comes before the arguments: even a refused pin reports the closed port.
  EXPECT_EQ(zolt_printer_open_drawer(printer, 0, 0), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_add_generate_pulse(printer, 2, 1, 2), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_set_speed(printer, 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(PrtOpenDrawer(printer, 0, 1, 2), PRT_ERR_IO_NOT_OPEN);
  // A refused call must leave nothing of its command in the helper's buffer.
  EXPECT_EQ(printer->helper->data_length, 0u);
  EXPECT_EQ(zolt_printer_destroy(printer), PRT_OK);
}

TEST(DevicePrinterForms, SendEachCommandAtOnce) {
  zolt::test::loopback_peer peer;
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_EQ(PrtPortOpenA(printer, peer.description().c_str()), PRT_OK);
  ASSERT_EQ(zolt_printer_open_drawer(printer, 0, 200), PRT_OK);
  ASSERT_EQ(zolt_printer_add_generate_pulse(printer, 1, 20, 10), PRT_OK);
  ASSERT_EQ(zolt_printer_set_speed(printer, 3), PRT_OK);
  // The public drawer function sends the pulse command, not 10 14 01.
  ASSERT_EQ(PrtOpenDrawer(printer, 0, 10, 20), PRT_OK);
  // With the port open the argument check is reached, and it refuses a time of 9.
  EXPECT_EQ(zolt_printer_open_drawer(printer, 0, 9), PRT_ERR_PARAM);
  EXPECT_EQ(printer->helper->data_length, 0u);
  // Traced by call: 200 goes out as 02, counted in hundreds; 20 and 10 go out as 14 14, the off
  // time raised to the on time; speed 3 ends 1D 45 03; 10 and 20 stay 0A 14.
  const zolt::test::bytes expected = zolt::test::hex("10 14 01 00 02  1B 70 01 14 14  1D 45 03  1B 70 00 0A 14");
  ASSERT_TRUE(peer.wait_for_bytes(expected.size(), std::chrono::milliseconds(2000)));
  EXPECT_TRUE(zolt::test::same_stream(peer.received(), expected));
  zolt_printer_destroy(printer);
}

}  // namespace
