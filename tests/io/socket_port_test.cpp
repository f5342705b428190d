// The TCP kind against a real loopback peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/io_port.h"
#include "support/loopback_peer.h"
#include "zolt/zolt_result.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::port_ptr;

namespace {

// Returns the port even when opening it failed, with the failure recorded, so a caller's null
// check covers creation only. The explicit std::move is needed because made.port is a member, and
// a member is not moved out by a plain return.
port_ptr open_port(const std::string &description) {
  zolt::test::created_port made = zolt::test::create_port(description);
  EXPECT_EQ(made.result, PRT_OK) << description;
  if (made.port == nullptr) return nullptr;
  EXPECT_EQ(zolt::test::port_open(made.port.get()), PRT_OK) << description;
  return std::move(made.port);
}

TEST(SocketPort, WritesEveryByteAndReadsTheReply) {
  zolt::test::loopback_peer peer;
  // The peer answers 16 once it has seen 10 04 01. The ascending block sent first has 10 followed
  // by 11, so it cannot set off the reply early.
  peer.reply_to(hex("10 04 01"), {{hex("16"), 0}});
  port_ptr port = open_port(peer.description("timeout=2000"));
  ASSERT_NE(port, nullptr);
  // A connect can complete in the kernel before the peer has accepted, so the test waits for the
  // peer's side too.
  ASSERT_TRUE(peer.wait_for_connections(1, 2s));
  EXPECT_EQ(zolt::test::port_open(port.get()), PRT_ERR_IO_ALREADY_OPEN);

  bytes all(256);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
  uint32_t written = 0;
  EXPECT_EQ(zolt::test::port_write(port.get(), all, &written), PRT_OK);
  EXPECT_EQ(written, 256u);
  EXPECT_EQ(zolt::test::port_write(port.get(), hex("10 04 01"), &written), PRT_OK);
  bytes reply;
  EXPECT_EQ(zolt::test::port_read(port.get(), 16, &reply), PRT_OK);
  EXPECT_EQ(reply, hex("16"));
  // 259 is the 256 byte values plus the 3 bytes of the request. Waiting for the total first keeps
  // the comparison from running while bytes are still on their way.
  ASSERT_TRUE(peer.wait_for_bytes(259, 2s));
  bytes expected = all;
  expected.insert(expected.end(), {0x10, 0x04, 0x01});
  EXPECT_EQ(peer.received(), expected);

  // An empty write sends nothing and succeeds.
  EXPECT_EQ(zolt::test::port_write(port.get(), {}, &written), PRT_OK);
  // The variable was last used for the request, so a 0 here shows that the empty write set it.
  EXPECT_EQ(written, 0u);
}

TEST(SocketPort, ReadHonoursItsTimeoutAndReadNowaitNeverWaits) {
  zolt::test::loopback_peer peer;
  port_ptr port = open_port(peer.description("timeout=200"));
  ASSERT_NE(port, nullptr);

  zolt::test::expect_idle_reads(port.get(), 200);

  // A reply split in pieces is read as it comes.
  bytes got;
  // The second piece follows 100 ms after the first, inside the 200 ms each read may wait. The
  // first read asks for 8 bytes and must succeed with fewer, and the loop then collects the rest.
  peer.send({{hex("01 02"), 0}, {hex("03"), 100}});
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_OK);
  while (got.size() < 3 && zolt::test::port_read(port.get(), 8, &got) == PRT_OK) {
  }
  EXPECT_EQ(got, hex("01 02 03"));
}

TEST(SocketPort, PeerThatClosesFailsAReadAtOnce) {
  zolt::test::loopback_peer peer;
  port_ptr port = open_port(peer.description("timeout=3000"));
  ASSERT_NE(port, nullptr);
  // Without this the peer might be told to close before it has a connection to close.
  ASSERT_TRUE(peer.wait_for_connections(1, 2s));
  std::thread closer([&] {
    std::this_thread::sleep_for(100ms);
    peer.close_now();
  });
  bytes got;
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt::test::port_read(port.get(), 8, &got), PRT_ERR_IO_READ_FAILED);
  // Half of the port's 3000 ms timeout, so a read that merely ran out of time cannot pass.
  EXPECT_LT(watch.elapsed_ms(), 1500) << "end of file is not a timeout";
  closer.join();
  // End of file is never "nothing yet".
  EXPECT_EQ(zolt::test::port_read_nowait(port.get(), 8, &got), PRT_ERR_IO_READ_FAILED);
  EXPECT_TRUE(got.empty());
}

TEST(SocketPort, WriteToAVanishedPeerFailsWithoutSigpipe) {
  zolt::test::loopback_peer peer;
  port_ptr port = open_port(peer.description("write_timeout=2000"));
  ASSERT_NE(port, nullptr);
  // The peer closes after 4 bytes, while each write below sends 4096.
  peer.close_after(4);
  int32_t result = PRT_OK;
  // The first writes may still be taken by the kernel; a reset follows soon.
  for (int i = 0; i < 200 && result == PRT_OK; ++i) {
    result = zolt::test::port_write(port.get(), bytes(4096, 0x55));
    if (result == PRT_OK) std::this_thread::sleep_for(5ms);
  }
  // Getting this far is part of the test: the default action of SIGPIPE would have ended the
  // process during the write.
  EXPECT_EQ(result, PRT_ERR_IO_WRITE_FAILED);
  // A failed write leaves the port open, so it still takes one successful close.
  EXPECT_EQ(zolt::test::port_close(port.get()), PRT_OK);
  EXPECT_EQ(zolt::test::port_close(port.get()), PRT_ERR_IO_NOT_OPEN);
}

TEST(SocketPort, PeerThatStopsReadingGivesAWriteTimeout) {
  zolt::test::loopback_peer peer(zolt::test::loopback_peer::options{4096});
  peer.pause_reading(true);
  port_ptr port = open_port(peer.description("write_timeout=300"));
  ASSERT_NE(port, nullptr);
  // 32 MiB is meant to exceed what the kernel buffers for a peer that is not reading, so the write
  // has to stall partway.
  const bytes big(32u << 20, 0xAA);
  uint32_t written = 0;
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt::test::port_write(port.get(), big, &written), PRT_ERR_IO_WRITE_TIMEOUT);
  EXPECT_GE(watch.elapsed_ms(), 300);
  EXPECT_LT(watch.elapsed_ms(), 5000);
  // On a timeout the count still tells how much was taken: more than nothing, less than the whole.
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, big.size());
}

TEST(SocketPort, ListenerThatNeverAcceptsGivesNetworkFailureWithinTheConnectTimeout) {
  zolt::test::unaccepting_listener listener;
  // The connect can only hang if the listener's queue is full. Where it cannot be filled, the
  // connection would succeed and the test would mean nothing.
  if (!listener.full()) GTEST_SKIP() << "the accept queue could not be filled";
  zolt::test::created_port made = zolt::test::create_port(listener.description("connect_timeout=300"));
  ASSERT_EQ(made.result, PRT_OK);
  // Taken before the open, so a socket left behind by the abandoned connect would show as one
  // descriptor more.
  const int fds = zolt::test::open_fd_count();
  zolt::test::stopwatch watch;
  // Running out of connect time is reported as a network failure, and the port counts as closed
  // afterwards.
  EXPECT_EQ(zolt::test::port_open(made.port.get()), PRT_ERR_IO_NETWORK);
  EXPECT_GE(watch.elapsed_ms(), 300);
  EXPECT_LT(watch.elapsed_ms(), 2000);
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
  EXPECT_EQ(zolt::test::port_close(made.port.get()), PRT_ERR_IO_NOT_OPEN);
}

TEST(SocketPort, RefusedConnectionFailsAtOnce) {
  // The peer lives only in the inner scope, to get a port number on which nothing listens once it
  // is gone.
  uint16_t closed_port = 0;
  {
    zolt::test::loopback_peer peer;  // a port that was free a moment ago
    closed_port = peer.port();
  }
  zolt::test::created_port refused =
      zolt::test::create_port("socket://127.0.0.1:" + std::to_string(closed_port) + "?connect_timeout=3000");
  ASSERT_EQ(refused.result, PRT_OK);
  zolt::test::stopwatch watch;
  EXPECT_EQ(zolt::test::port_open(refused.port.get()), PRT_ERR_IO_NETWORK);
  // A refusal must be passed on when it arrives and not held until the 3000 ms connect timeout.
  EXPECT_LT(watch.elapsed_ms(), 1000);
}

TEST(SocketPort, ReopensAfterCloseAndDestroyReleasesAnOpenConnection) {
  zolt::test::loopback_peer peer;
  // Counted with the peer already listening and no connection made yet, the state the test should
  // return to.
  const int fds = zolt::test::open_fd_count();
  {
    port_ptr port = open_port(peer.description());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(zolt::test::port_write(port.get(), hex("01")), PRT_OK);
    ASSERT_TRUE(peer.wait_for_bytes(1, 2s));
    EXPECT_EQ(zolt::test::port_close(port.get()), PRT_OK);
    EXPECT_EQ(zolt::test::port_write(port.get(), hex("02")), PRT_ERR_IO_NOT_OPEN);
    EXPECT_EQ(zolt::test::port_open(port.get()), PRT_OK);
    EXPECT_EQ(zolt::test::port_write(port.get(), hex("03")), PRT_OK);
    // The total is 2, not 3, because the write of 02 was made on the closed port and must never
    // reach the peer.
    ASSERT_TRUE(peer.wait_for_bytes(2, 2s));
    EXPECT_EQ(peer.connections(), 2);
  }  // destroyed while open
  // The peer (in this process too) drops its end once it sees ours close.
  for (int i = 0; i < 200 && peer.connected(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(peer.connected());
  // Both ends of the connection live in this process, so the count matches only after the peer has
  // dropped its end as well.
  EXPECT_EQ(zolt::test::open_fd_count(), fds);
  EXPECT_EQ(peer.received(), hex("01 03"));
}

TEST(SocketPort, ConnectsOverIpv6Loopback) {
  // A bare listener made by hand. The zeroed address leaves the port at 0, so the kernel picks a
  // free one and getsockname reads it back for the description.
  const int probe = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof address;
  // The steps run in order and stop at the first failure, so the socket may or may not exist when
  // the test is skipped.
  if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(probe, 1) != 0 || ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    if (probe >= 0) ::close(probe);
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  port_ptr port = open_port("socket://[::1]:" + std::to_string(ntohs(address.sin6_port)));
  ASSERT_NE(port, nullptr);
  // Accepting after the open works in a single thread because the kernel completes the connection
  // into the listen queue by itself.
  const int accepted = ::accept4(probe, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  EXPECT_EQ(zolt::test::port_write(port.get(), hex("1B 40")), PRT_OK);
  uint8_t back[2] = {};
  // MSG_WAITALL waits for both bytes, as TCP may deliver them separately.
  EXPECT_EQ(::recv(accepted, back, 2, MSG_WAITALL), 2);
  EXPECT_EQ(bytes(back, back + 2), hex("1B 40"));
  ::close(accepted);
  ::close(probe);
}

// Signals that interrupt a wait neither cut it short nor stretch it.
std::atomic<int> signals_seen{0};
// A signal handler may do very little; adding to a lock-free atomic is allowed.
void count_signal(int) { signals_seen.fetch_add(1); }

TEST(SocketPort, SignalsDoNotChangeTheReadTimeout) {
  struct sigaction action {};
  action.sa_handler = count_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait sees EINTR
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  zolt::test::loopback_peer peer;
  port_ptr port = open_port(peer.description("timeout=400"));
  ASSERT_NE(port, nullptr);
  // The signals are aimed at the thread that reads. Sent to the process as a whole, they could be
  // handled by the interrupting thread and never disturb the wait.
  const pthread_t reader = pthread_self();
  std::atomic<bool> done{false};
  signals_seen = 0;
  std::thread interrupter([&] {
    while (!done) {
      std::this_thread::sleep_for(30ms);
      if (!done) pthread_kill(reader, SIGUSR1);
    }
  });
  bytes got;
  zolt::test::stopwatch watch;
  const int32_t result = zolt::test::port_read(port.get(), 8, &got);
  // Taken before the join, which may last another 30 ms while the other thread finishes its sleep.
  // The old handler comes back only after the join, so no late SIGUSR1 can meet its default
  // action, which ends the process.
  const int64_t elapsed = watch.elapsed_ms();
  done = true;
  interrupter.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(result, PRT_ERR_IO_READ_TIMEOUT);
  // A signal every 30 ms gives about 13 in 400 ms. Asking for more than 3 leaves room for a slow
  // machine and still proves the wait was interrupted repeatedly.
  EXPECT_GT(signals_seen.load(), 3);
  // A wait cut short by its first signal would end near 30 ms. One that began its 400 ms afresh
  // after each signal would never end, because the signals stop only after the read returns.
  EXPECT_GE(elapsed, 400);
  EXPECT_LT(elapsed, 1500);
}

}  // namespace
