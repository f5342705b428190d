/*
 * Runs a printer interpreter behind a TCP listener on a thread of its own. Its events go through a
 * fan to two sinks: one renders the receipts, the other keeps problems and counts ended streams
 * under a mutex. A test waits for that count before it reads the receipts, because receipts()
 * takes no lock here.
 */
#include "virtual_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "vprinter/listing.h"

namespace zolt_test {

class virtual_printer::watcher : public zolt::vprinter::event_sink {
 public:
  void problem(const zolt::vprinter::diagnostic &found) override {
    std::lock_guard lock(mutex_);
    problems_.push_back(zolt::vprinter::listing_line(found));
  }
  void stream_end() override {
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }
  // The count never goes down, so a stream that ended before the call satisfies the wait at once;
  // false means the timeout came first.
  bool wait(int n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_ >= n; });
  }
  std::vector<std::string> problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int ended_ = 0;
  std::vector<std::string> problems_;
};

virtual_printer::virtual_printer(const std::string &model, const zolt::vprinter::conditions &status,
                                 const std::string &directory)
    : watcher_(std::make_unique<watcher>()) {
  if (!zolt::vprinter::setup_for_model(model, setup_)) ADD_FAILURE() << "unknown model " << model;
  setup_.status = status;
  zolt::render::render_options options;
  // ZOLT_E2E_PICTURES keeps the pictures of every test for a look.
  const char *keep = std::getenv("ZOLT_E2E_PICTURES");
  options.directory = directory.empty() && keep ? keep : directory;
  pictures_ = std::make_unique<zolt::render::render_sink>(setup_, options);
  // The pictures are finished before the stream counts as ended.
  fan_.add(*pictures_);
  fan_.add(*watcher_);
  interpreter_ = std::make_unique<zolt::vprinter::interpreter>(setup_, fan_);
  server_ = std::make_unique<zolt::vprinter::tcp_server>(*interpreter_);
  std::string problem;
  // Port 0 lets the system choose a free port, which description() reads back. Listening before
  // the thread starts means a client can connect as soon as the constructor returns.
  if (!server_->listen({"127.0.0.1", 0, false}, problem)) ADD_FAILURE() << "listen: " << problem;
  thread_ = std::thread([this] { server_->run(); });
}

virtual_printer::~virtual_printer() {
  // The thread must leave run() before it can be joined, and be joined before the members it uses
  // are destroyed.
  server_->stop();
  thread_.join();
}

std::string virtual_printer::description() const {
  return "socket://127.0.0.1:" + std::to_string(server_->port());
}

bool virtual_printer::wait_for_streams(int n, std::chrono::milliseconds timeout) {
  return watcher_->wait(n, timeout);
}

std::vector<zolt::render::receipt_picture> virtual_printer::receipts() const { return pictures_->receipts(); }

std::vector<std::string> virtual_printer::problems() const { return watcher_->problems(); }

}  // namespace zolt_test
