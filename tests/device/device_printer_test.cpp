// The printer-level device operations and PrtOpenDrawer before any port is open.
#include <gtest/gtest.h>

#include "printer/printer.h"
#include "zolt/zolt_prt.h"

namespace {

TEST(DevicePrinterForms, HandleThenPortChecks) {
  EXPECT_EQ(zolt_printer_open_drawer(nullptr, 0, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_add_generate_pulse(nullptr, 0, 1, 2), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_printer_set_speed(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtOpenDrawer(nullptr, 0, 1, 2), PRT_ERR_HANDLE);

  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  // The port check comes before the arguments: even a refused pin reports the closed port.
  EXPECT_EQ(zolt_printer_open_drawer(printer, 0, 0), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_add_generate_pulse(printer, 2, 1, 2), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(zolt_printer_set_speed(printer, 1), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(PrtOpenDrawer(printer, 0, 1, 2), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(printer->helper->data_length, 0u);
  EXPECT_EQ(zolt_printer_destroy(printer), PRT_OK);
}

}  // namespace
