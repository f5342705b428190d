/*
 * Runs a virtual printer behind a TCP server on a thread of its own and gathers what it prints for
 * the test to read. Each connection feeds two sinks: the one recorder shared by all connections,
 * which takes the listing lines, and a stream_printed of its own, which renders pictures and
 * passes them to that recorder. The test reads copies guarded by the recorder's mutex, and the
 * panel calls reach the printer through with_printer(), so they run by way of the server. Wait for
 * the streams to end before reading the receipts, or the last ones may not be in yet.
 */
#include "support/vprinter/served_printer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "vprinter/listing.h"
#include "vprinter/tcp_server.h"

namespace zolt::test {

namespace vp = zolt::vprinter;

// What the test reads while the serving thread writes: listing lines as they are received,
// pictures and stream ends as they are printed.
class served_printer::recorder : public vp::event_sink {
 public:
  void command(const vp::command_record &record) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(vp::listing_line(record));
  }
  // A problem goes into both lists, so lines() shows it at its place among the commands.
  void problem(const vp::diagnostic &found) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(vp::listing_line(found));
    problems_.push_back(lines_.back());
  }
  void printed(const zolt::render::receipt_picture &receipt) {
    std::lock_guard lock(mutex_);
    receipts_.push_back(receipt);
  }
  void stream_ended() {
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }

  // The count never goes down, so n is a total since construction: after two connections have
  // ended, wait(2) returns at once and a third needs wait(3). False means the timeout passed
  // first.
  bool wait(int n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_ >= n; });
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
  }
  std::vector<zolt::render::receipt_picture> receipts() const {
    std::lock_guard lock(mutex_);
    return receipts_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::string> problems_;
  std::vector<zolt::render::receipt_picture> receipts_;
  int ended_ = 0;
};

// One stream's printed side: its own renderer; the stream counts as ended once its pictures are in.
class served_printer::stream_printed : public vp::event_sink {
 public:
  stream_printed(const vp::printer_setup &setup, const zolt::render::render_options &options,
                 std::shared_ptr<recorder> into)
      : pictures_(setup, options), recorder_(std::move(into)) {
    // The callback keeps a plain pointer to this object, so the object must stay where it was
    // built; make_shared in the factory sees to that.
    pictures_.on_receipt([this](const zolt::render::finished_receipt &done) {
      EXPECT_EQ(done.write_error, "");
      recorder_->printed(done.receipt);
    });
  }
  void stream_begin(std::string_view source) override { pictures_.stream_begin(source); }
  void command(const vp::command_record &record) override { pictures_.command(record); }
  void output(const vp::element &item, const vp::printer_state &state) override { pictures_.output(item, state); }
  // The order matters: pictures finished by the stream's end must reach the recorder before the
  // count goes up, or a test woken by wait() could read receipts() without them.
  void stream_end() override {
    pictures_.stream_end();
    recorder_->stream_ended();
  }

 private:
  zolt::render::render_sink pictures_;
  std::shared_ptr<recorder> recorder_;
};

// The thread runs the server next to it and must be joined before this is destroyed, since
// destroying a joinable std::thread ends the process.
struct served_printer::server_thread {
  explicit server_thread(vp::virtual_printer &printer) : server(printer) {}
  vp::tcp_server server;
  std::thread thread;
};

served_printer::served_printer(served_printer_options options) {
  vp::virtual_printer::settings settings;
  if (options.setup) {
    settings.setup = *options.setup;
  } else {
    // An unknown model marks the test as failed, but construction goes on.
    if (!vp::setup_for_model(options.model, settings.setup)) ADD_FAILURE() << "unknown model " << options.model;
    settings.setup.status = options.status;
    settings.setup.silent = options.silent;
    if (!options.firmware.empty()) settings.setup.firmware = options.firmware;
  }
  settings.speed_mm_per_second = options.speed_mm_per_second;
  settings.paper_lines = options.paper_lines;
  recorder_ = std::make_shared<recorder>();
  zolt::render::render_options pictures;
  // ZOLT_E2E_PICTURES keeps the pictures of every test for a look.
  const char *keep = std::getenv("ZOLT_E2E_PICTURES");
  // The option wins over the environment variable; with neither, the folder pointer stays null.
  const std::string directory = !options.picture_directory.empty() ? options.picture_directory
                                : keep != nullptr                    ? keep
                                                                     : "";
  if (!directory.empty()) pictures.folder = std::make_shared<zolt::render::picture_folder>(directory);
  pictures.glyphs = std::make_shared<zolt::render::glyph_source>();
  const vp::printer_setup setup = settings.setup;
  std::shared_ptr<recorder> into = recorder_;
  // The factory holds its own copies and shares ownership of the recorder, so the bare pointer it
  // hands out stays valid as long as the factory lives.
  printer_ = std::make_unique<vp::virtual_printer>(
      settings, nullptr, [setup, pictures, into](std::string_view) {
        return vp::virtual_printer::stream_sinks{into.get(), std::make_shared<stream_printed>(setup, pictures, into)};
      });
  server_ = std::make_unique<server_thread>(*printer_);
  vp::tcp_server::settings listening;
  // Port 0 lets the system pick a free port, so test processes running side by side don't collide;
  // port() asks the server for it.
  listening.port = 0;
  listening.idle_timeout_ms = options.idle_timeout_ms;
  std::string problem;
  if (!server_->server.listen(listening, problem)) {
    ADD_FAILURE() << "listen: " << problem;
    return;
  }
  server_->thread = std::thread([this] { server_->server.run(); });
}

// run() has to be told to stop before the join, which would otherwise wait forever. The thread
// isn't joinable if listen() failed. The server goes before the printer it refers to.
served_printer::~served_printer() {
  server_->server.stop();
  if (server_->thread.joinable()) server_->thread.join();
  server_.reset();
}

std::string served_printer::description() const { return "socket://127.0.0.1:" + std::to_string(port()); }
uint16_t served_printer::port() const { return server_->server.port(); }

bool served_printer::wait_for_streams(int n, std::chrono::milliseconds timeout) const {
  return recorder_->wait(n, timeout);
}

bool served_printer::wait_until(const std::function<bool(vp::virtual_printer &)> &predicate,
                                std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The predicate is tried before the clock is read, so a timeout of 0 still gives it one try.
  for (;;) {
    bool holds = false;
    with_printer([&](vp::virtual_printer &printer) { holds = predicate(printer); });
    if (holds) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<zolt::render::receipt_picture> served_printer::receipts() const { return recorder_->receipts(); }
std::vector<std::string> served_printer::lines() const { return recorder_->lines(); }
std::vector<std::string> served_printer::problems() const { return recorder_->problems(); }

// The task is captured by reference and status() reads its result right afterwards, so this relies
// on call() returning only once the task has run.
void served_printer::with_printer(const std::function<void(vp::virtual_printer &)> &task) {
  server_->server.call([&] { task(*printer_); });
}

vp::conditions served_printer::status() {
  vp::conditions now;
  with_printer([&](vp::virtual_printer &printer) { now = printer.status(); });
  return now;
}

void served_printer::set_status(const vp::conditions &now) {
  with_printer([&](vp::virtual_printer &printer) { printer.set_status(now); });
}

void served_printer::refill(std::optional<long> lines) {
  with_printer([&](vp::virtual_printer &printer) { printer.refill(lines); });
}

void served_printer::set_silent(bool silent) {
  with_printer([&](vp::virtual_printer &printer) { printer.set_silent(silent); });
}

// Matching is by case-sensitive substring; order and duplicates are kept, and an empty text
// matches every line.
std::vector<std::string> lines_with(const std::vector<std::string> &lines, const std::string &text) {
  std::vector<std::string> found;
  for (const std::string &line : lines) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace zolt::test
