// A plain TCP client on loopback for tests that speak to a server byte by byte (half commands, idle
// connections, hostile requests), with every wait bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "support/bytes.h"

namespace zolt::test {

class tcp_client {
 public:
  explicit tcp_client(uint16_t port);  // connects to 127.0.0.1:port; connected() says whether it did
  ~tcp_client();
  tcp_client(const tcp_client &) = delete;
  tcp_client &operator=(const tcp_client &) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const bytes &data);
  bool send(const std::string &text);
  // What arrives within the timeout, up to `count` bytes (returns as soon as `count` are in).
  bytes receive(size_t count, std::chrono::milliseconds timeout);
  // Everything until the peer closes, or until the timeout (then `closed` stays false).
  std::string receive_all(std::chrono::milliseconds timeout, bool *closed = nullptr);
  // True when the peer closed the connection within the timeout (bytes before that are dropped).
  bool closed_by_peer(std::chrono::milliseconds timeout);
  void close();

 private:
  int fd_ = -1;
};

}  // namespace zolt::test
