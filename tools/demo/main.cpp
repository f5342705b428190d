// zolt-demo: starts the virtual printer on a free loopback port, prints the demo receipt to it
// through the public API, and writes the receipt's picture and the listing of its commands.
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "demo_receipt.h"
#include "render/render_sink.h"
#include "vprinter/interpreter.h"
#include "vprinter/listing.h"
#include "vprinter/tcp_server.h"
#include "vprinter/virtual_printer.h"

namespace {

// "PRT_ERR_NET_CONNECT (-352): ..." as zolt-print shows results.
std::string result_text(int32_t code) {
  return std::string(zolt_result_name(code)) + " (" + std::to_string(code) + "): " + zolt_result_describe(code);
}

// Counts the streams that ended and the problems found, so the program knows when the printer has
// read everything and whether it understood it.
class stream_counter : public zolt::vprinter::event_sink {
 public:
  // Counts without the lock, which is why main reads the total after stop() and join().
  void problem(const zolt::vprinter::diagnostic &) override { ++problems; }
  void stream_end() override {
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }
  // True once n streams have ended, false if 20 seconds pass first. The predicate looks at the
  // count itself, so a stream that ended before the call is not missed and a spurious wakeup does
  // no harm.
  bool wait(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return ended_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int ended_ = 0;

 public:
  int problems = 0;  // read after the server stopped
};

}  // namespace

int main(int argc, char **argv) {
  std::string directory = "out";
  std::string model = "K1001-A";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails this test and falls through to the usage text,
    // with exit code 2. A repeated option keeps its last value.
    if ((arg == "--out" || arg == "-o") && i + 1 < argc) {
      directory = argv[++i];
    } else if (arg == "--model" && i + 1 < argc) {
      model = argv[++i];
    } else {
      std::cout << "usage: zolt-demo [--out DIR] [--model NAME]\n"
                   "Prints the demo receipt to the virtual printer and writes DIR/receipt-0001.png and\n"
                   "DIR/listing.txt (default DIR: out).\n";
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  // Makes one level only, so the parent must exist. A directory left by an earlier run is accepted
  // and its listing overwritten.
  if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
    std::cerr << "zolt-demo: cannot make " << directory << ": " << std::strerror(errno) << "\n";
    return 1;
  }

  namespace vp = zolt::vprinter;
  vp::printer_setup setup;
  if (!vp::setup_for_model(model, setup)) {
    std::cerr << "zolt-demo: unknown model " << model << "\n";
    return 2;
  }
  const std::string listing_path = directory + "/listing.txt";
  std::ofstream listing_file(listing_path, std::ios::trunc);
  vp::listing_sink listing(listing_file);
  stream_counter streams;
  // Declared here, before the printer and the server, because the lambda below hands out its
  // address and captures other locals by reference. Locals are destroyed in reverse order, so
  // these outlive both users.
  vp::sink_fan received;
  received.add(listing);
  received.add(streams);
  zolt::render::render_options options;
  options.folder = std::make_shared<zolt::render::picture_folder>(directory);
  std::vector<std::string> files;
  std::string write_error;
  vp::virtual_printer::settings settings;
  settings.setup = setup;
  vp::virtual_printer virtual_printer(settings, nullptr, [&](std::string_view) {
    // Each call makes a new render_sink, held by shared_ptr, while the listing and the counter
    // behind received are shared by all calls. The options carry the same picture_folder to each
    // sink.
    auto pictures = std::make_shared<zolt::render::render_sink>(setup, options);
    pictures->on_receipt([&](const zolt::render::finished_receipt &done) {
      if (!done.path.empty()) files.push_back(done.path);
      // A later failure replaces an earlier one, and an empty error does not clear it.
      if (!done.write_error.empty()) write_error = done.write_error;
    });
    return vp::virtual_printer::stream_sinks{&received, pictures};
  });
  vp::tcp_server server(virtual_printer);
  std::string problem;
  // Port 0 lets the system pick a free port, so endpoint() is used for the client's address only
  // after listen has succeeded.
  if (!server.listen({.bind = "127.0.0.1", .port = 0}, problem)) {
    std::cerr << "zolt-demo: " << problem << "\n";
    return 1;
  }
  // The server needs its own thread because main goes on to act as its client. From here on
  // failures set exit_code and carry on instead of returning: destroying a thread that is still
  // joinable would call std::terminate, so join() below must be reached.
  std::thread serving([&] { server.run(); });
  std::cout << "virtual printer " << setup.model_name << " listening on " << server.endpoint() << "\n";

  std::string logo, nv_logo;
  int exit_code = 0;
  PRT_HANDLE printer = nullptr;
  const std::string port = "socket://" + server.endpoint();
  int32_t code = PrtPrinterCreatorA(&printer, model.c_str());
  // Opens the port only if the handle was created, so code holds the first failure of the two.
  if (code == PRT_OK) code = PrtPortOpenA(printer, port.c_str());
  if (code != PRT_OK) {
    std::cerr << "zolt-demo: opening " << port << ": " << result_text(code) << "\n";
    // Also fills in logo and nv_logo, which the receipt needs, so it has to come before printing.
    exit_code = 1;
  } else if (!zolt::demo::write_logos(directory, logo, nv_logo)) {
    std::cerr << "zolt-demo: cannot write the logos into " << directory << "\n";
    exit_code = 1;
  } else {
    const zolt::demo::demo_result result = zolt::demo::print_demo_receipt(printer, logo, nv_logo);
    std::cout << "printer state: " << zolt::demo::status_text(result.status) << "\n";
    if (result.code != PRT_OK) {
      std::cerr << "zolt-demo: " << result.failed_call << ": " << result_text(result.code) << "\n";
      exit_code = 1;
    }
    PrtPortClose(printer);
  }
  PrtPrinterDestroy(printer);
  // Waits for the receiving side to catch up: the client's calls returning does not show that the
  // printer has read all the data. A timeout is recorded and shutdown still follows.
  if (!streams.wait(1)) {
    std::cerr << "zolt-demo: the virtual printer did not finish\n";
    exit_code = 1;
  }
  // The order matters: stop() lets run() return, join() waits for that, and then the listing is
  // closed and the results gathered by the sinks are read.
  server.stop();
  serving.join();
  listing_file.close();

  // Makes the run fail even when each library call returned PRT_OK, since the commands sent were
  // not all understood.
  if (streams.problems > 0) {
    std::cerr << "zolt-demo: the virtual printer reported " << streams.problems << " problem(s); see "
              << listing_path << "\n";
    exit_code = 1;
  }
  if (!write_error.empty()) {
    std::cerr << "zolt-demo: " << write_error << "\n";
    exit_code = 1;
  }
  for (const auto &file : files) std::cout << "receipt picture: " << file << "\n";
  std::cout << "command listing: " << listing_path << "\n";
  return exit_code;
}
