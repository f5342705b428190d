// Serves the virtual printer on a TCP port: every connection at once, from one poll loop, each
// connection a stream of its own (its own interpreter and pending bytes) and its answers sent back
// on it. A connection that sends nothing for the idle limit is closed, so that a client that went
// quiet blocks nobody. The loop also runs the print queue's timing and the tasks other threads post.
//
//   zolt::vprinter::tcp_server server(printer);
//   if (!server.listen({"127.0.0.1", 0}, problem)) ...;
//   std::thread thread([&] { server.run(); });
//   ... server.port() ...; server.call([&] { printer.refill(); });
//   server.stop();
//   thread.join();
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vprinter/virtual_printer.h"

namespace zolt::vprinter {

bool is_loopback_address(const std::string &address);

class tcp_server {
 public:
  struct settings {
    std::string bind = "127.0.0.1";  // a numeric IPv4 or IPv6 address
    uint16_t port = 9100;            // 0: any free port
    bool once = false;               // stop after the first connection closed and was printed
    int idle_timeout_ms = 60000;     // close a connection silent for this long; 0: never
    int max_connections = 64;        // more wait in the listen queue until one closes
  };

  explicit tcp_server(virtual_printer &printer);
  ~tcp_server();
  tcp_server(const tcp_server &) = delete;
  tcp_server &operator=(const tcp_server &) = delete;

  // Opens the listening socket; false with the reason when it cannot.
  bool listen(const settings &chosen, std::string &problem);
  uint16_t port() const { return port_; }
  // "127.0.0.1:9100" ("[::1]:9100" for IPv6).
  std::string endpoint() const;

  // Serves until stop() or, with `once`, until the first connection closed and its output was
  // printed. Blocks. On the way out every stream is closed and the printer finishes.
  void run();
  // Makes run() return soon; safe from another thread and from a signal handler.
  void stop();
  // Runs `task` on the serving thread soon; safe from any thread (not from a signal handler).
  void post(std::function<void()> task);
  // Runs `task` on the serving thread and waits for it; once run() has returned, runs it here.
  // Never from the serving thread itself.
  void call(const std::function<void()> &task);
  // Calls `readable` on the serving thread whenever `fd` can be read (a control channel), until it
  // returns false. Before run().
  void watch(int fd, std::function<bool()> readable);

  // Called after each connection ended (for example to save the NV stores).
  std::function<void()> after_connection;
  // Called with what the server did of its own accord ("connection 2 from ...: closed after 60 s
  // without a byte").
  std::function<void(const std::string &)> on_notice;
  // Connections accepted so far.
  int connections() const { return connections_.load(); }

 private:
  struct connection;
  struct watched {
    int fd;
    std::function<bool()> readable;
  };

  void accept_all();
  void read_from(connection &c);
  void flush(connection &c);
  void close_connection(connection &c);
  void run_tasks();

  virtual_printer &printer_;
  settings settings_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_requested_{false};
  std::vector<std::unique_ptr<connection>> open_;
  std::vector<watched> watched_;
  int closed_ = 0;

  std::mutex tasks_mutex_;
  std::vector<std::function<void()>> tasks_;
  bool finished_ = false;
};

}  // namespace zolt::vprinter
