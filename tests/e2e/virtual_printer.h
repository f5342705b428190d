// The virtual printer for end-to-end tests: the interpreter behind a real TCP listener on
// 127.0.0.1 (a thread of the test), rendering every receipt to a picture.
//
//   zolt_test::virtual_printer printer("K1001-A");
//   PrtPortOpenA(handle, printer.description().c_str());
//   ... print, PrtPortClose(handle) ...
//   ASSERT_TRUE(printer.wait_for_streams(1));
//   const auto &pictures = printer.receipts();
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/render_sink.h"
#include "zolt/zolt_prt.h"
#include "vprinter/interpreter.h"
#include "vprinter/tcp_server.h"

namespace zolt_test {

class virtual_printer {
 public:
  explicit virtual_printer(const std::string &model, const zolt::vprinter::conditions &status = {},
                           const std::string &directory = "");
  ~virtual_printer();

  std::string description() const;  // "socket://127.0.0.1:PORT"
  // Waits until n streams (connections) have ended in all.
  bool wait_for_streams(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Only valid after wait_for_streams: the server thread writes them.
  std::vector<zolt::render::receipt_picture> receipts() const;
  // Every problem the interpreter found, as listing lines; empty for a stream it understood.
  std::vector<std::string> problems() const;

 private:
  class watcher;
  zolt::vprinter::printer_setup setup_;
  std::unique_ptr<zolt::render::render_sink> pictures_;
  std::unique_ptr<watcher> watcher_;
  zolt::vprinter::sink_fan fan_;
  std::unique_ptr<zolt::vprinter::interpreter> interpreter_;
  std::unique_ptr<zolt::vprinter::tcp_server> server_;
  std::thread thread_;
};

// A K1001-A handle printing over TCP to a fresh virtual printer. printed() closes the port and hands
// back what the printer rendered; the stream must have been understood to the last byte.
class printing_to_virtual_printer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PrtPrinterCreatorA(&handle, "K1001-A"), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(handle, printer.description().c_str()), PRT_OK);
  }
  void TearDown() override { PrtPrinterDestroy(handle); }

  std::vector<zolt::render::receipt_picture> printed() {
    EXPECT_EQ(PrtPortClose(handle), PRT_OK);
    EXPECT_TRUE(printer.wait_for_streams(1));
    EXPECT_EQ(printer.problems(), std::vector<std::string>{});
    return printer.receipts();
  }

  virtual_printer printer{"K1001-A"};
  PRT_HANDLE handle = nullptr;
};

}  // namespace zolt_test
