// The virtual printer serves every connection at once: a client that goes quiet blocks nobody, each
// connection is read as a stream of its own, and a client silent for the idle limit is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "support/bytes.h"
#include "support/vprinter/served_printer.h"
#include "support/vprinter/tcp_client.h"

namespace {

using namespace std::chrono_literals;
using zolt::test::hex;
using zolt::test::tcp_client;

TEST(VprinterServer, AnIdleClientBlocksNobodyAndIsClosedAtItsLimit) {
  zolt::test::served_printer printer({.idle_timeout_ms = 500});
  tcp_client idle(printer.port());
  ASSERT_TRUE(idle.connected());
  ASSERT_TRUE(idle.send(hex("1B 61")));  // ESC a, its parameter still to come

  // Six more clients are answered while the first has said nothing more; the seventh connection
  // is the one that timed out when the printer served one connection at a time.
  std::vector<std::unique_ptr<tcp_client>> others;
  for (int i = 2; i <= 7; ++i) {
    others.push_back(std::make_unique<tcp_client>(printer.port()));
    ASSERT_TRUE(others.back()->send(hex("10 04 01")));
    EXPECT_EQ(others.back()->receive(1, 2s), hex("12")) << "client " << i;
  }
  for (auto &other : others) other->close();
  ASSERT_TRUE(printer.wait_for_streams(6));

  // The half command waited on its own connection: none of the others' bytes completed it.
  ASSERT_TRUE(idle.send(hex("01")));
  const auto last_byte = std::chrono::steady_clock::now();
  EXPECT_TRUE(idle.closed_by_peer(5s));
  EXPECT_GE(std::chrono::steady_clock::now() - last_byte, 450ms);
  ASSERT_TRUE(printer.wait_for_streams(7));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "ESC a  align centre").size(), 1u);
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "DLE EOT").size(), 6u);
}

// Answers go back on the connection that asked, also when connections ask at the same time.
TEST(VprinterServer, EachConnectionGetsItsOwnAnswers) {
  zolt::test::served_printer printer({.firmware = "3.1.4"});
  tcp_client version(printer.port()), state(printer.port());
  ASSERT_TRUE(version.connected() && state.connected());
  ASSERT_TRUE(version.send(hex("1D 49 41")));  // transmit the firmware version
  ASSERT_TRUE(state.send(hex("10 04 02")));
  EXPECT_EQ(state.receive(1, 2s), hex("12"));
  EXPECT_EQ(version.receive(8, 2s), (zolt::test::bytes{'_', '3', '.', '1', '.', '4', ' ', 0x00}));
  EXPECT_EQ(state.receive(1, 100ms), zolt::test::bytes{});
}

}  // namespace
