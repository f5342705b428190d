// Serves the interpreter on a TCP port: one connection at a time, like a printer's raw port; the
// next connection is accepted when the current one closes. Answers go back on the connection.
//
//   zolt::vprinter::tcp_server server(printer);
//   if (!server.listen({"127.0.0.1", 0}, problem)) ...;
//   std::thread thread([&] { server.run(); });
//   ... server.port() ...
//   server.stop();
//   thread.join();
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "vprinter/interpreter.h"

namespace zolt::vprinter {

bool is_loopback_address(const std::string &address);

class tcp_server {
 public:
  struct settings {
    std::string bind = "127.0.0.1";  // a numeric IPv4 or IPv6 address
    uint16_t port = 9100;            // 0: any free port
    bool once = false;               // stop after the first connection closed
  };

  explicit tcp_server(interpreter &printer);
  ~tcp_server();
  tcp_server(const tcp_server &) = delete;
  tcp_server &operator=(const tcp_server &) = delete;

  // Opens the listening socket; false with the reason when it cannot.
  bool listen(const settings &chosen, std::string &problem);
  uint16_t port() const { return port_; }
  // "127.0.0.1:9100" ("[::1]:9100" for IPv6).
  std::string endpoint() const;

  // Serves until stop() or, with `once`, until the first connection closed. Blocks.
  void run();
  // Makes run() return soon; safe from another thread and from a signal handler.
  void stop();

  // Called after each connection ended (for example to save the NV stores).
  std::function<void()> after_connection;
  // Connections served so far.
  int connections() const { return connections_.load(); }

 private:
  void serve(int connection, const std::string &peer);

  interpreter &printer_;
  settings settings_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
};

}  // namespace zolt::vprinter
