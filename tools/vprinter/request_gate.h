// In front of the browser view's HTTP server: accepts each connection and hands it on only once its
// request line and headers are in, whole, within the time and the size allowed; a sender too slow
// (however it trickles) gets 408, one too large 431, and the connection is closed. The HTTP server's
// own limits only see a request that took no longer than this.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace zolt::vprinter {

class request_gate {
 public:
  struct limits {
    size_t header_bytes = 16u << 10;
    int header_ms = 10000;
    size_t connections = 16;  // waiting for their headers at once; more wait in the listen queue
  };
  // Called on the gate's thread with a connection whose headers are whole (the bytes still unread).
  using hand_on = std::function<void(int fd, const sockaddr *peer, socklen_t peer_length)>;

  request_gate() = default;
  ~request_gate();
  request_gate(const request_gate &) = delete;
  request_gate &operator=(const request_gate &) = delete;

  // Listens on the numeric address; false with the reason when it cannot.
  bool start(const std::string &address, uint16_t port, const limits &chosen, hand_on handed, std::string &problem);
  uint16_t port() const { return port_; }
  void stop();

 private:
  void run();

  limits limits_;
  hand_on hand_on_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace zolt::vprinter
