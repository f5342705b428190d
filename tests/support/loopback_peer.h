// A real TCP peer on 127.0.0.1 for tests: records what it receives and answers scripted replies.
//
//   zolt::test::loopback_peer peer;                      // listening on an ephemeral port
//   peer.reply_to(hex("10 04 01"), {{hex("12"), 0}});  // status request -> one byte at once
//   PrtPortOpenA(printer, peer.description().c_str());  // "socket://127.0.0.1:PORT"
//   ASSERT_TRUE(peer.wait_for_bytes(3, std::chrono::seconds(2)));
//   EXPECT_EQ(peer.received(), hex("10 04 01"));
//
// The peer serves one connection at a time and accepts the next one when it ends, so a port may be
// closed and opened again. All public functions are thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"

namespace zolt::test {

class loopback_peer {
 public:
  struct options {
    int receive_buffer = 0;  // SO_RCVBUF of accepted connections; 0 keeps the kernel's default
  };

  // One part of a reply: sent `delay` after the previous part (or after the matching request).
  struct piece {
    bytes data;
    int delay_ms = 0;
  };

  loopback_peer();
  explicit loopback_peer(const options &settings);
  ~loopback_peer();
  loopback_peer(const loopback_peer &) = delete;
  loopback_peer &operator=(const loopback_peer &) = delete;

  uint16_t port() const { return port_; }
  // "socket://127.0.0.1:PORT", followed by "?" and the options when they are given.
  std::string description(const std::string &port_options = "") const;

  // Every byte received so far, over all connections, in order.
  bytes received() const;
  // Waits until at least n bytes have been received in all; false when the time ran out.
  bool wait_for_bytes(size_t n, std::chrono::milliseconds timeout) const;
  // Forgets the bytes received so far (the rules keep matching on what comes afterwards).
  void clear_received();

  // Connections accepted so far, and a wait for that count.
  int connections() const;
  bool wait_for_connections(int n, std::chrono::milliseconds timeout) const;
  // True while a connection is being served.
  bool connected() const;

  // A rule: each time the received stream has grown by `request` (matched in order, from the end
  // of the rule's previous match), the pieces are sent, each after its delay. `times` limits how
  // often the rule fires (0: every time). Rules are tried in the order they were added. A peer
  // without rules stays silent.
  void reply_to(const bytes &request, const std::vector<piece> &reply, int times = 0);
  // Like reply_to for a request that carries data: matches `prefix` followed by `extra` more bytes,
  // and sends what `respond` makes of the whole request (the prefix and the extra bytes).
  using responder = std::function<std::vector<piece>(const bytes &request)>;
  void respond_to(const bytes &prefix, size_t extra, const responder &respond, int times = 0);
  // Sends pieces on the current connection (or the next one) without waiting for a request.
  void send(const std::vector<piece> &reply);
  void clear_rules();

  // Closes the current connection once n more bytes have been received; the bytes beyond are not
  // recorded. The next connection is accepted as usual.
  void close_after(size_t n);
  // Closes the current connection now (nothing happens without one).
  void close_now();
  // Stops or resumes reading from the connection, so that a writer's kernel buffers fill up.
  void pause_reading(bool paused);
  // Reads exactly n more bytes, then stops reading as pause_reading(true) does.
  void pause_after(size_t n);

 private:
  struct rule {
    bytes request;
    std::vector<piece> reply;
    int times_left;  // -1: unlimited
    size_t scan_from;
    size_t extra = 0;
    responder respond{};
  };
  struct scheduled {
    std::chrono::steady_clock::time_point due;
    bytes data;
  };

  void run();
  void serve(int connection);
  void match_rules_locked(std::chrono::steady_clock::time_point now);
  void schedule_locked(const std::vector<piece> &reply, std::chrono::steady_clock::time_point start);
  void wake() const;

  options settings_;
  int listener_ = -1;
  int wake_pipe_[2] = {-1, -1};
  uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bytes received_;
  size_t received_base_ = 0;  // bytes forgotten by clear_received, so rule offsets stay valid
  std::vector<rule> rules_;
  std::deque<scheduled> outgoing_;
  int connections_ = 0;
  bool connected_ = false;
  bool close_requested_ = false;
  bool has_close_limit_ = false;
  size_t close_at_total_ = 0;
  bool paused_ = false;
  bool has_pause_limit_ = false;
  size_t pause_at_total_ = 0;
  bool stopping_ = false;

  std::thread thread_;
};

// A listening socket on 127.0.0.1 whose accept queue is full: a further connect never completes
// (the kernel drops its SYNs), so it shows that a connect timeout is honoured.
class unaccepting_listener {
 public:
  unaccepting_listener();
  ~unaccepting_listener();
  unaccepting_listener(const unaccepting_listener &) = delete;
  unaccepting_listener &operator=(const unaccepting_listener &) = delete;

  uint16_t port() const { return port_; }
  std::string description(const std::string &port_options = "") const;
  // False when the queue could not be filled (the test should then be skipped).
  bool full() const { return full_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  uint16_t port_ = 0;
  bool full_ = false;
};

}  // namespace zolt::test
