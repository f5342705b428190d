// A virtual printer served on a loopback port in this process, for tests that drive it through the
// library over real TCP connections.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vprinter/interpreter.h"
#include "vprinter/listing.h"
#include "vprinter/tcp_server.h"

namespace vprinter_test {

namespace vp = zolt::vprinter;

// Keeps the listing lines and problems; read from the test thread while the server thread writes.
class locked_listing : public vp::event_sink {
 public:
  void command(const vp::command_record &record) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(vp::listing_line(record));
  }
  void problem(const vp::diagnostic &found) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(vp::listing_line(found));
    problems_.push_back(vp::diagnostic_line("", found));
  }
  void stream_end() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++streams_ended_;
    changed_.notify_all();
  }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<std::string> problems() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
  }
  // Waits until n streams (connections) have ended.
  bool wait_for_streams(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return streams_ended_ >= n; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::string> problems_;
  int streams_ended_ = 0;
};

class served_printer {
 public:
  explicit served_printer(const vp::printer_setup &setup) : printer_(setup, listing), server_(printer_) {
    std::string problem;
    listening_ = server_.listen({"127.0.0.1", 0, false}, problem);
    EXPECT_TRUE(listening_) << problem;
    if (listening_) thread_ = std::thread([this] { server_.run(); });
  }
  ~served_printer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  served_printer(const served_printer &) = delete;
  served_printer &operator=(const served_printer &) = delete;

  std::string description() const { return "socket://127.0.0.1:" + std::to_string(server_.port()); }
  // Only while no connection is being served (before the first, or after wait_for_streams).
  vp::interpreter &printer() { return printer_; }

  locked_listing listing;

 private:
  vp::interpreter printer_;
  vp::tcp_server server_;
  bool listening_ = false;
  std::thread thread_;
};

// Lines of `lines` that contain `text`.
inline std::vector<std::string> lines_with(const std::vector<std::string> &lines, const std::string &text) {
  std::vector<std::string> found;
  for (const std::string &line : lines) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace vprinter_test
