// The shared port fixtures, driven with plain sockets and descriptors so that a fault in them is not
// mistaken for a fault of the port kinds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/pty_pair.h"

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;

namespace {

// Tests loopback_peer, unaccepting_listener and pty_pair with raw sockets and descriptors in place
// of zolt ports. connect_to, send_all and recv_some form the client side; connect_to gives -1 on
// failure and otherwise a descriptor the test must close. The peer works at its own pace, so tests
// wait for a number of connections or bytes before judging what it did. Those numbers are running
// totals over the life of the peer, not per connection.
int connect_to(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One send must take all the data, which holds for the few bytes used here. MSG_NOSIGNAL turns a
// closed peer into an error instead of a SIGPIPE. A failed ASSERT leaves only this helper, not the
// calling test.
void send_all(int fd, const bytes &data) {
  ASSERT_EQ(::send(fd, data.data(), data.size(), MSG_NOSIGNAL), static_cast<ssize_t>(data.size()));
}

// One recv with a bound: empty on timeout, and *closed set when the peer closed.
bytes recv_some(int fd, int timeout_ms, bool *closed = nullptr) {
  pollfd wait{fd, POLLIN, 0};
  // A timeout and a poll error look the same to the caller, and *closed is not written, so it must
  // be set to false beforehand.
  if (::poll(&wait, 1, timeout_ms) <= 0) return {};
  uint8_t chunk[256];
  const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
  // A reset counts as closed just like an orderly end, since a peer that closes with bytes still
  // unread may cause either.
  if (got <= 0) {
    if (closed != nullptr) *closed = true;
    return {};
  }
  return bytes(chunk, chunk + got);
}

TEST(LoopbackPeer, RecordsBytesAndAnswersMatchingRequestsInPieces) {
  zolt::test::loopback_peer peer;
  EXPECT_EQ(peer.description(), "socket://127.0.0.1:" + std::to_string(peer.port()));
  EXPECT_EQ(peer.description("timeout=200"), "socket://127.0.0.1:" + std::to_string(peer.port()) + "?timeout=200");
  // One rule, good for one use: on 10 04 01 answer 12 at once and 34 56 after 150 ms.
  peer.reply_to(hex("10 04 01"), {{hex("12"), 0}, {hex("34 56"), 150}}, 1);

  const int fd = connect_to(peer.port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(peer.wait_for_connections(1, 2s));
  // The request starts behind two other bytes and is split over two sends, so matching must work
  // on the stream and not on single receives.
  send_all(fd, hex("1B 40 10 04"));
  EXPECT_TRUE(recv_some(fd, 100).empty()) << "a partial request must not be answered";
  const auto start = std::chrono::steady_clock::now();
  send_all(fd, hex("01"));
  EXPECT_EQ(recv_some(fd, 1000), hex("12"));
  EXPECT_EQ(recv_some(fd, 1000), hex("34 56")) << "the second piece arrives apart from the first";
  // 10 ms less than the scripted delay, as slack for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
  ASSERT_TRUE(peer.wait_for_bytes(5, 1s));
  EXPECT_EQ(peer.received(), hex("1B 40 10 04 01"));

  // The rule fired once only.
  send_all(fd, hex("10 04 01"));
  // 5 bytes from before and 3 now. Waiting for all 8 proves the peer has seen the request before
  // its silence is judged.
  ASSERT_TRUE(peer.wait_for_bytes(8, 1s));
  EXPECT_TRUE(recv_some(fd, 100).empty());
  ::close(fd);
}

TEST(LoopbackPeer, ClosesOnCueAndAcceptsTheNextConnection) {
  zolt::test::loopback_peer peer;
  peer.close_after(3);
  const int first = connect_to(peer.port());
  ASSERT_GE(first, 0);
  // Five bytes in one send with the cue at three: the peer must cut inside the chunk and record
  // only 01 02 03.
  send_all(first, hex("01 02 03 04 05"));
  bool closed = false;
  EXPECT_TRUE(recv_some(first, 2000, &closed).empty());
  EXPECT_TRUE(closed);
  EXPECT_EQ(peer.received(), hex("01 02 03"));
  ::close(first);

  const int second = connect_to(peer.port());
  ASSERT_GE(second, 0);
  // connect can return before the peer has accepted, so the test waits for the second connection
  // before having the peer send on it.
  ASSERT_TRUE(peer.wait_for_connections(2, 2s));
  peer.send({{hex("AA"), 0}});
  EXPECT_EQ(recv_some(second, 1000), hex("AA"));
  send_all(second, hex("06"));
  ASSERT_TRUE(peer.wait_for_bytes(4, 1s));
  peer.close_now();
  closed = false;
  EXPECT_TRUE(recv_some(second, 2000, &closed).empty());
  EXPECT_TRUE(closed);
  ::close(second);
}

TEST(UnacceptingListener, LeavesAFurtherConnectPending) {
  zolt::test::unaccepting_listener listener;
  ASSERT_TRUE(listener.full());
  // Non-blocking, so that connect returns while the handshake is still pending instead of holding
  // up the test.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.port());
  EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  pollfd wait{fd, POLLOUT, 0};
  // A finished or a refused connect would both wake this poll; 0 after 300 ms means that it is
  // still pending.
  EXPECT_EQ(::poll(&wait, 1, 300), 0);
  ::close(fd);
}

TEST(PtyPair, CarriesBytesBothWays) {
  zolt::test::pty_pair line;
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(line.description("baud=9600"), "serial:" + line.slave_path() + "?baud=9600");
  EXPECT_EQ(line.slave_path().rfind("/dev/pts/", 0), 0u);
  const int slave = ::open(line.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios raw = line.settings();
  cfmakeraw(&raw);
  // Raw mode lets 0A pass as it is and stops the echo. Reading ECHO back through the pair shows
  // that settings() sees changes made on the slave.
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
  EXPECT_EQ(line.settings().c_lflag & ECHO, 0u);
  ASSERT_EQ(::write(slave, "\x01\x0A\xFF", 3), 3);
  EXPECT_EQ(line.read_master(3, 1s), hex("01 0A FF"));
  ASSERT_TRUE(line.write_master(hex("0D 00")));
  uint8_t back[2] = {};
  ASSERT_EQ(::read(slave, back, 2), 2);
  EXPECT_EQ(bytes(back, back + 2), hex("0D 00"));
  // An echo of 0D 00 would turn up here on the master side.
  EXPECT_TRUE(line.drain_master(50ms).empty());
  ::close(slave);
}

}  // namespace
