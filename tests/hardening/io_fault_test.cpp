// Broken connections over real loopback sockets and pty pairs: each fault gives its code within its
// bound, never SIGPIPE and never a hang, also under a storm of timer signals; and what a failed
// flush kept reaches the next peer first and exactly once after the port is opened again.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "printer/printer.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/pty_pair.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_prt.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
using zolt::test::bytes;

// Time a loaded CI machine (and the sanitizers) may add to any bound.
constexpr auto slack = 1500ms;

struct port_deleter {
  void operator()(zolt_io_port *port) const noexcept { zolt_io_port_destroy(port); }
};
using port_ptr = std::unique_ptr<zolt_io_port, port_deleter>;

port_ptr make_port(const std::string &description) {
  zolt_io_port *port = nullptr;
  EXPECT_EQ(zolt_io_port_creator(&port, description.c_str()), PRT_OK) << description;
  return port_ptr(port);
}

int32_t write_all(zolt_io_port *port, const bytes &data) {
  uint32_t written = 0;
  return port->methods->write(port, data.data(), 0, static_cast<uint32_t>(data.size()), &written);
}

int32_t read_some(zolt_io_port *port, uint32_t *got) {
  uint8_t buffer[64];
  return port->methods->read(port, buffer, 0, sizeof buffer, got);
}

// A timer signal every `period` with SA_RESTART off, for as long as the object lives.
class signal_storm {
 public:
  explicit signal_storm(std::chrono::microseconds period) {
    struct sigaction action {};
    action.sa_handler = [](int) { ++delivered; };
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: every blocking call sees EINTR
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_interval.tv_usec = static_cast<suseconds_t>(period.count());
    timer.it_value.tv_usec = static_cast<suseconds_t>(period.count());
    setitimer(ITIMER_REAL, &timer, nullptr);
  }
  ~signal_storm() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    // A signal still pending (valgrind delivers late, even after the previous action is back) is
    // dropped: the storm leaves SIGALRM ignored rather than restoring its default action.
    signal(SIGALRM, SIG_IGN);
  }
  static inline std::atomic<int> delivered{0};
};

// A listener that accepts one connection and resets it at once (SO_LINGER 0).
class resetting_peer {
 public:
  resetting_peer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      linger hard{1, 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      std::this_thread::sleep_for(50ms);
      close(connection);
      reset_ = true;
    });
  }
  ~resetting_peer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string description(const std::string &options) const {
    return "socket://127.0.0.1:" + std::to_string(port_) + "?" + options;
  }
  bool wait_reset() const {
    for (int i = 0; i < 200 && !reset_; ++i) std::this_thread::sleep_for(5ms);
    return reset_;
  }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> reset_{false};
  std::thread thread_;
};

// One row of the fault table: set up a fault, run the operation, expect its code within the bound.
struct fault_row {
  std::string name;
  std::function<int32_t()> run;  // prepares its own peer and returns the operation's result
  int32_t expected;
  std::chrono::milliseconds bound;
};

void check_row(const fault_row &row, bool with_storm) {
  SCOPED_TRACE(row.name + (with_storm ? ", under a signal storm" : ""));
  std::unique_ptr<signal_storm> storm;
  if (with_storm) storm = std::make_unique<signal_storm>(std::chrono::microseconds(3000));
  const int before = signal_storm::delivered.load();
  const auto start = clock_type::now();
  const int32_t result = row.run();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start);
  storm.reset();
  EXPECT_EQ(result, row.expected);
  EXPECT_LT(elapsed, row.bound + slack) << "took " << elapsed.count() << " ms";
  if (with_storm && elapsed > 30ms) {
    EXPECT_GT(signal_storm::delivered.load(), before) << "the storm never hit";
  }
}

const bytes big(8u << 20, 0x41);  // more than any kernel buffers between the port and its peer

std::vector<fault_row> socket_rows() {
  return {
      {"peer closes before the write",
       [] {
         zolt::test::loopback_peer peer;
         port_ptr port = make_port(peer.description("write_timeout=2000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         peer.wait_for_connections(1, 2s);
         peer.close_now();
         std::this_thread::sleep_for(50ms);
         // The kernel may take one more write before it knows the peer is gone.
         int32_t result = PRT_OK;
         for (int i = 0; i < 5 && result == PRT_OK; ++i, std::this_thread::sleep_for(20ms)) {
           result = write_all(port.get(), zolt::test::hex("1B 40"));
         }
         return result;
       },
       PRT_ERR_IO_WRITE_FAILED, 2000ms},
      {"peer closes during a write",
       [] {
         zolt::test::loopback_peer peer;
         port_ptr port = make_port(peer.description("write_timeout=3000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         peer.close_after(100000);
         return write_all(port.get(), big);
       },
       PRT_ERR_IO_WRITE_FAILED, 3000ms},
      {"peer resets the connection, then a write",
       [] {
         resetting_peer peer;
         port_ptr port = make_port(peer.description("write_timeout=2000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         peer.wait_reset();
         std::this_thread::sleep_for(20ms);
         int32_t result = PRT_OK;
         for (int i = 0; i < 5 && result == PRT_OK; ++i) result = write_all(port.get(), zolt::test::hex("1B 40"));
         return result;
       },
       PRT_ERR_IO_WRITE_FAILED, 2000ms},
      {"peer resets the connection, then a read",
       [] {
         resetting_peer peer;
         port_ptr port = make_port(peer.description("timeout=3000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         uint32_t got = 0;
         return read_some(port.get(), &got);
       },
       PRT_ERR_IO_READ_FAILED, 1000ms},
      {"peer accepts but never reads",
       [] {
         zolt::test::loopback_peer peer({4096});
         peer.pause_reading(true);
         port_ptr port = make_port(peer.description("write_timeout=300"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         return write_all(port.get(), big);
       },
       PRT_ERR_IO_WRITE_TIMEOUT, 300ms},
      {"peer stays silent",
       [] {
         zolt::test::loopback_peer peer;
         port_ptr port = make_port(peer.description("timeout=300"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         uint32_t got = 0;
         const int32_t result = read_some(port.get(), &got);
         // The wait is the whole timeout, not cut short.
         return result;
       },
       PRT_ERR_IO_READ_TIMEOUT, 300ms},
      {"peer closes while a read waits",
       [] {
         zolt::test::loopback_peer peer;
         port_ptr port = make_port(peer.description("timeout=3000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         peer.wait_for_connections(1, 2s);
         std::thread closer([&] {
           std::this_thread::sleep_for(100ms);
           peer.close_now();
         });
         uint32_t got = 0;
         const int32_t result = read_some(port.get(), &got);
         closer.join();
         return result;
       },
       PRT_ERR_IO_READ_FAILED, 1000ms},
  };
}

std::vector<fault_row> pty_rows() {
  return {
      {"line that stops reading",
       [] {
         zolt::test::pty_pair line;
         port_ptr port = make_port(line.description("write_timeout=300"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         return write_all(port.get(), big);
       },
       PRT_ERR_IO_WRITE_TIMEOUT, 300ms},
      {"line that sends XOFF (flow=soft)",
       [] {
         zolt::test::pty_pair line;
         port_ptr port = make_port(line.description("flow=soft+write_timeout=300"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         line.write_master(zolt::test::hex("13"));
         std::this_thread::sleep_for(50ms);
         // The master is drained by a reader, so only the XOFF can hold the writes back.
         std::atomic<bool> stop{false};
         std::thread drain([&] {
           while (!stop) line.drain_master(20ms);
         });
         const int32_t result = write_all(port.get(), big);
         stop = true;
         drain.join();
         return result;
       },
       PRT_ERR_IO_WRITE_TIMEOUT, 300ms},
      {"line hangs up, then a write",
       [] {
         zolt::test::pty_pair line;
         port_ptr port = make_port(line.description("write_timeout=2000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         line.hang_up();
         return write_all(port.get(), zolt::test::hex("1B 40"));
       },
       PRT_ERR_IO_WRITE_FAILED, 1000ms},
      {"line hangs up while a read waits",
       [] {
         zolt::test::pty_pair line;
         port_ptr port = make_port(line.description("timeout=3000"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         std::thread hanger([&] {
           std::this_thread::sleep_for(100ms);
           line.hang_up();
         });
         uint32_t got = 0;
         const int32_t result = read_some(port.get(), &got);
         hanger.join();
         return result;
       },
       PRT_ERR_IO_READ_FAILED, 1000ms},
      {"line stays silent",
       [] {
         zolt::test::pty_pair line;
         port_ptr port = make_port(line.description("timeout=300"));
         if (port->methods->open(port.get()) != PRT_OK) return int32_t{-1};
         uint32_t got = 0;
         return read_some(port.get(), &got);
       },
       PRT_ERR_IO_READ_TIMEOUT, 300ms},
  };
}

class FaultTable : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_DFL); }  // a SIGPIPE would end the program
};

TEST_P(FaultTable, SocketFaults) {
  for (const fault_row &row : socket_rows()) check_row(row, GetParam());
}

TEST_P(FaultTable, PtyFaults) {
  for (const fault_row &row : pty_rows()) check_row(row, GetParam());
}

// A connect to a listener whose accept queue is full is cut short by the connect timeout. Some
// kernels answer such a connect at once; the case cannot be shown there.
TEST_P(FaultTable, ConnectToAFullAcceptQueue) {
  zolt::test::unaccepting_listener listener;
  if (!listener.full()) GTEST_SKIP() << "the kernel accepted every connect: the accept queue could not be filled";
  check_row({"listener whose accept queue is full",
             [&] {
               port_ptr port = make_port(listener.description("connect_timeout=300"));
               return port->methods->open(port.get());
             },
             PRT_ERR_IO_NETWORK, 300ms},
            GetParam());
}

INSTANTIATE_TEST_SUITE_P(Waits, FaultTable, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &waits) {
                           return waits.param ? std::string("UnderSignalStorm") : std::string("Quiet");
                         });

// Timeouts are not cut short by signals: a silent peer's read waits its whole timeout.
TEST(FaultWaits, ReadTimeoutIsWholeUnderASignalStorm) {
  zolt::test::loopback_peer peer;
  port_ptr port = make_port(peer.description("timeout=250"));
  ASSERT_EQ(port->methods->open(port.get()), PRT_OK);
  signal_storm storm(std::chrono::microseconds(2000));
  const auto start = clock_type::now();
  uint32_t got = 0;
  EXPECT_EQ(read_some(port.get(), &got), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(clock_type::now() - start, 250ms);
}

// The core waits (here the 100 ms after a status request) are whole under signals too.
TEST(FaultWaits, StateCheckWaitsAreWholeUnderASignalStorm) {
  zolt::test::loopback_peer peer;
  peer.reply_to(zolt::test::hex("10 04 01"), {{zolt::test::hex("12"), 0}});
  zolt_printer *printer = zolt_printer_creator(0x1541);  // one request, one 100 ms wait
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer, peer.description("timeout=500").c_str()), PRT_OK);
  uint32_t status = 0xFF;
  const auto start = clock_type::now();
  {
    signal_storm storm(std::chrono::microseconds(2000));
    EXPECT_EQ(zolt_printer_check_printer_state(printer, &status), PRT_OK);
  }
  EXPECT_GE(clock_type::now() - start, 100ms);
  EXPECT_EQ(status, 0u);
  zolt_printer_destroy(printer);
}

// A reply that arrives one byte at a time is collected whole, also while signals interrupt the
// polls and the 100 ms wait of the query.
TEST(FaultWaits, VersionReplyInOneBytePiecesUnderASignalStorm) {
  zolt::test::loopback_peer peer;
  std::vector<zolt::test::loopback_peer::piece> pieces;
  for (uint8_t byte : bytes{'_', '1', '.', '2', '.', '3', ' ', 0x00}) pieces.push_back({{byte}, 5});
  peer.reply_to(zolt::test::hex("1D 49 41"), pieces);
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(zolt_printer_port_open(printer, peer.description("timeout=500").c_str()), PRT_OK);
  int32_t values[3] = {};
  {
    signal_storm storm(std::chrono::microseconds(2000));
    EXPECT_EQ(zolt_printer_get_printer_version(printer, values, 2), PRT_OK);
  }
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);
  zolt_printer_destroy(printer);
}

// What a failed flush kept goes to the next peer first, and exactly once.
TEST(FaultRecovery, KeptBytesReachTheNextPeerFirstAndOnce) {
  signal(SIGPIPE, SIG_DFL);
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  bytes first_sent;
  {
    zolt::test::loopback_peer first;
    ASSERT_EQ(zolt_printer_port_open(printer, first.description("write_timeout=2000").c_str()), PRT_OK);
    ASSERT_EQ(zolt_printer_print_text(printer, "one", 0, 0, 0), PRT_OK);
    ASSERT_TRUE(first.wait_for_bytes(1, 2s));
    first.wait_for_bytes(16, 500ms);
    first_sent = first.received();
    first.close_now();
    std::this_thread::sleep_for(50ms);
    // Until the kernel knows the peer is gone a text may still go out; then the flush fails and keeps it.
    int32_t result = PRT_OK;
    for (int i = 0; i < 5 && result == PRT_OK; ++i, std::this_thread::sleep_for(20ms)) {
      result = zolt_printer_print_text(printer, "two", 0, 0, 0);
    }
    ASSERT_EQ(result, PRT_ERR_IO_WRITE_FAILED);
  }
  const uint32_t kept = printer->helper->data_length;
  ASSERT_GT(kept, 0u);
  const bytes kept_bytes(printer->helper->buffer, printer->helper->buffer + kept);
  zolt::test::loopback_peer second;
  ASSERT_EQ(zolt_printer_port_open(printer, second.description().c_str()), PRT_OK);
  ASSERT_EQ(zolt_printer_print_text2(printer, "three"), PRT_OK);
  bytes expected = kept_bytes;
  for (char c : std::string("three")) expected.push_back(static_cast<uint8_t>(c));
  ASSERT_TRUE(second.wait_for_bytes(expected.size(), 2s));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(zolt::test::to_hex(second.received()), zolt::test::to_hex(expected));
  EXPECT_EQ(printer->helper->data_length, 0u);
  zolt_printer_destroy(printer);
}

// The same over a serial line that hangs up: the kept bytes go to the next line first.
TEST(FaultRecovery, KeptBytesSurviveALineHangUp) {
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  {
    zolt::test::pty_pair line;
    ASSERT_EQ(zolt_printer_port_open(printer, line.description().c_str()), PRT_OK);
    line.hang_up();
    EXPECT_EQ(zolt_printer_print_text2(printer, "kept"), PRT_ERR_IO_WRITE_FAILED);
  }
  EXPECT_EQ(printer->helper->data_length, 4u);
  zolt::test::pty_pair next;
  ASSERT_EQ(zolt_printer_port_open(printer, next.description().c_str()), PRT_OK);
  ASSERT_EQ(zolt_printer_print_text2(printer, "new"), PRT_OK);
  EXPECT_EQ(next.read_master(7, 2s), (bytes{'k', 'e', 'p', 't', 'n', 'e', 'w'}));
  EXPECT_TRUE(next.drain_master(100ms).empty());
  zolt_printer_destroy(printer);
}

// A stream of `size` bytes that shows any byte out of place.
bytes numbered_stream(size_t size) {
  bytes stream(size);
  for (size_t i = 0; i < size; ++i) stream[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
  return stream;
}

// Queues the stream in the printer's buffer, as a large command would.
void queue(zolt_printer *printer, const bytes &stream) {
  ASSERT_EQ(zolt_helper_add_binary_data(printer->helper, stream.data(), 0, static_cast<uint32_t>(stream.size())),
            PRT_OK);
}

// Compares without printing megabytes.
void expect_same_stream(const bytes &got, const bytes &expected) {
  ASSERT_EQ(got.size(), expected.size());
  const auto differ = std::mismatch(got.begin(), got.end(), expected.begin());
  EXPECT_TRUE(differ.first == got.end()) << "first difference at byte " << (differ.first - got.begin());
}

// A peer that takes part of a large write and then stalls: the flush times out having delivered a
// part, keeps only the rest, and after the port is opened again every byte has arrived exactly once.
TEST(FaultRecovery, WriteStalledPartWayOverTcpDeliversEveryByteOnce) {
  signal(SIGPIPE, SIG_DFL);
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  zolt::test::loopback_peer peer({4096});
  const bytes stream = numbered_stream(8u << 20);
  peer.pause_after(100000);
  ASSERT_EQ(zolt_printer_port_open(printer, peer.description("write_timeout=300").c_str()), PRT_OK);
  queue(printer, stream);
  EXPECT_EQ(zolt_printer_flush(printer), PRT_ERR_IO_WRITE_TIMEOUT);
  const uint32_t kept = printer->helper->data_length;
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, stream.size() - 100000) << "the part that reached the peer is not kept";
  EXPECT_TRUE(std::equal(printer->helper->buffer, printer->helper->buffer + kept, stream.end() - kept));

  // The printer reads on: the first connection's bytes come in, then the reopened one's.
  peer.pause_reading(false);
  ASSERT_EQ(zolt_printer_port_open(printer, peer.description("write_timeout=2000").c_str()), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(printer), PRT_OK);
  EXPECT_TRUE(peer.wait_for_bytes(stream.size(), 10s));
  std::this_thread::sleep_for(50ms);
  expect_same_stream(peer.received(), stream);
  zolt_printer_destroy(printer);
}

// The same over a serial line (a pty) whose other side reads a little and then stops.
TEST(FaultRecovery, WriteStalledPartWayOverALineDeliversEveryByteOnce) {
  zolt_printer *printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
  zolt::test::pty_pair line;
  ASSERT_TRUE(line.ok());
  const bytes stream = numbered_stream(256u << 10);
  ASSERT_EQ(zolt_printer_port_open(printer, line.description("write_timeout=300").c_str()), PRT_OK);
  queue(printer, stream);
  bytes received;
  std::thread first_part([&] { received = line.read_master(3000, 2s); });
  EXPECT_EQ(zolt_printer_flush(printer), PRT_ERR_IO_WRITE_TIMEOUT);
  first_part.join();
  ASSERT_EQ(received.size(), 3000u);
  const uint32_t kept = printer->helper->data_length;
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, stream.size() - 3000) << "the part the line took is not kept";

  ASSERT_EQ(zolt_printer_port_open(printer, line.description("write_timeout=2000").c_str()), PRT_OK);
  std::thread rest([&] {
    const bytes more = line.read_master(stream.size() - received.size(), 10s);
    received.insert(received.end(), more.begin(), more.end());
  });
  EXPECT_EQ(zolt_printer_flush(printer), PRT_OK);
  rest.join();
  EXPECT_TRUE(line.drain_master(100ms).empty()) << "nothing twice";
  expect_same_stream(received, stream);
  zolt_printer_destroy(printer);
}

}  // namespace
