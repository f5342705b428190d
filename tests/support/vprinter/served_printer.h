// The virtual printer served on a loopback port in this process, for tests that drive it through
// the library over real TCP connections. It renders every receipt, keeps the listing and the
// problems of every connection, and lets the test work the printer's panel (conditions, paper)
// while clients are connected.
//
//   zolt::test::served_printer printer({.model = "K1001-A", .paper_lines = 20});
//   PrtPortOpenA(handle, printer.description().c_str());
//   ... print ...; printer.refill(); ... PrtPortClose(handle);
//   ASSERT_TRUE(printer.wait_for_streams(1));
//   const auto receipts = printer.receipts();
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/render_sink.h"
#include "vprinter/printer_state.h"
#include "vprinter/virtual_printer.h"
#include "zolt/zolt_prt.h"

namespace zolt::test {

struct served_printer_options {
  std::string model = "K1001-A";
  zolt::vprinter::conditions status{};  // at power-on
  bool silent = false;
  std::string firmware{};               // empty: the virtual printer's default
  double speed_mm_per_second = 0;     // 0: printing takes no time
  std::optional<long> paper_lines{};    // line feeds until the paper runs out; none: endless
  int idle_timeout_ms = 60000;
  std::string picture_directory{};      // also written when ZOLT_E2E_PICTURES names a folder
  // A setup made by the test; then model, status, silent and firmware above are not looked at.
  std::optional<zolt::vprinter::printer_setup> setup{};
};

class served_printer {
 public:
  explicit served_printer(served_printer_options options = {});
  ~served_printer();
  served_printer(const served_printer &) = delete;
  served_printer &operator=(const served_printer &) = delete;

  std::string description() const;  // "socket://127.0.0.1:PORT"
  uint16_t port() const;

  // Waits until n streams (connections) have ended in all and everything they sent was printed.
  bool wait_for_streams(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Waits until `predicate` holds on the serving thread (polled every few milliseconds).
  bool wait_until(const std::function<bool(zolt::vprinter::virtual_printer &)> &predicate,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Every receipt finished so far, in the order they were cut.
  std::vector<zolt::render::receipt_picture> receipts() const;
  // The listing lines of every connection (commands and problems), as they were received.
  std::vector<std::string> lines() const;
  // The problems alone, as listing lines; empty for streams understood to the last byte.
  std::vector<std::string> problems() const;

  // ---- the panel, worked on the serving thread ----
  zolt::vprinter::conditions status();
  void set_status(const zolt::vprinter::conditions &now);
  void refill(std::optional<long> lines = std::nullopt);
  void set_silent(bool silent);
  // Anything else, on the serving thread.
  void with_printer(const std::function<void(zolt::vprinter::virtual_printer &)> &task);

 private:
  class recorder;
  class stream_printed;

  std::shared_ptr<recorder> recorder_;
  std::unique_ptr<zolt::vprinter::virtual_printer> printer_;
  struct server_thread;
  std::unique_ptr<server_thread> server_;
};

// Lines of `lines` that contain `text`.
std::vector<std::string> lines_with(const std::vector<std::string> &lines, const std::string &text);

// A K1001-A handle printing over TCP to a fresh served printer. printed() closes the port and hands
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

  served_printer printer;
  PRT_HANDLE handle = nullptr;
};

}  // namespace zolt::test
