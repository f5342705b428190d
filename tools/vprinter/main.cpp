// zolt-vprinter: a receipt printer in software. It listens on a loopback TCP port (or reads a
// capture), interprets the command set, answers the queries, and lists what it received.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/catalogue.h"
#include "vprinter/interpreter.h"
#include "vprinter/listing.h"
#include "vprinter/nv_state_file.h"
#include "vprinter/tcp_server.h"
#include "render/render_sink.h"

namespace vp = zolt::vprinter;

namespace {

const char usage[] =
    "usage: zolt-vprinter [options]\n"
    "  --port N            TCP port to listen on (default 9100; 0 picks a free one)\n"
    "  --bind ADDRESS      address to listen on (default 127.0.0.1); a non-loopback address\n"
    "                      lets every host of that network print\n"
    "  --once              stop after the first connection closed\n"
    "  --input FILE|-      interpret a capture file (- for standard input) instead of listening\n"
    "  --replay DIR|FILE   interpret every file of DIR (or the FILEs) as a stream of its own, each on\n"
    "                      a fresh printer of the first receipt model that takes it without a problem\n"
    "  --model NAME        catalogue model name or id (0x1001); default K1001-A\n"
    "  --firmware VERSION  version answered to the version requests (default 1.0.0)\n"
    "  --paper-end --paper-near-end --cover-open --offline --drawer-open\n"
    "                      conditions the printer reports\n"
    "  --silent            answer nothing (queries time out)\n"
    "  --listing FILE|-    write every command received, readable\n"
    "  --diagnostics FILE|-  write only the problems (default: standard error when there is\n"
    "                      no listing)\n"
    "  --state FILE        keep the NV stores in FILE across runs\n"
    "  --png DIR           draw every receipt (up to each cut) as DIR/receipt-0001.png, ...\n"
    "With --input the exit status is 1 when the stream had problems; with --replay when a stream had.\n";

struct options {
  std::string model = "K1001-A";
  std::string firmware = "1.0.0";
  vp::conditions status;
  bool silent = false;
  std::string listing;
  std::string diagnostics;
  std::string input;
  std::vector<std::string> replay;
  std::string state_file;
  std::string png_directory;
  vp::tcp_server::settings server;
};

[[noreturn]] void fail(const std::string &message) {
  std::cerr << "zolt-vprinter: " << message << '\n';
  std::exit(2);
}

bool valid_firmware(const std::string &text) {
  return !text.empty() && text.size() <= 24 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

options parse(int argc, char **argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      std::exit(0);
    } else if (arg == "--port") {
      const std::string text = value();
      char *end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) fail("bad port " + text);
      o.server.port = static_cast<uint16_t>(port);
    } else if (arg == "--bind") {
      o.server.bind = value();
    } else if (arg == "--once") {
      o.server.once = true;
    } else if (arg == "--input") {
      o.input = value();
    } else if (arg == "--replay") {
      o.replay.push_back(value());
      while (i + 1 < argc && argv[i + 1][0] != '-') o.replay.push_back(argv[++i]);
    } else if (arg == "--model") {
      o.model = value();
    } else if (arg == "--firmware") {
      o.firmware = value();
      if (!valid_firmware(o.firmware)) fail("the firmware version must be 1 to 24 printable characters");
    } else if (arg == "--paper-end") {
      o.status.paper_end = true;
    } else if (arg == "--paper-near-end") {
      o.status.paper_near_end = true;
    } else if (arg == "--cover-open") {
      o.status.cover_open = true;
    } else if (arg == "--offline") {
      o.status.offline = true;
    } else if (arg == "--drawer-open") {
      o.status.drawer_open = true;
    } else if (arg == "--silent") {
      o.silent = true;
    } else if (arg == "--listing") {
      o.listing = value();
    } else if (arg == "--diagnostics") {
      o.diagnostics = value();
    } else if (arg == "--png") {
      o.png_directory = value();
    } else if (arg == "--state") {
      o.state_file = value();
    } else {
      fail("unknown option " + arg + " (see --help)");
    }
  }
  return o;
}

// An output named on the command line: "-" is standard output.
class output {
 public:
  explicit output(const std::string &name) {
    if (name.empty()) return;
    if (name == "-") {
      stream_ = &std::cout;
      return;
    }
    file_ = std::make_unique<std::ofstream>(name, std::ios::trunc);
    if (!*file_) fail("cannot write " + name + ": " + std::strerror(errno));
    stream_ = file_.get();
  }
  std::ostream *stream() const { return stream_; }

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream *stream_ = nullptr;
};

volatile sig_atomic_t stop_requested = 0;
vp::tcp_server *running_server = nullptr;

void on_signal(int) {
  stop_requested = 1;
  if (running_server != nullptr) running_server->stop();
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool feed_file(vp::interpreter &printer, int fd) {
  uint8_t chunk[65536];
  for (;;) {
    if (stop_requested != 0) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    printer.feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
  }
}

void save_state(const options &o, vp::printer_memory &memory) {
  if (o.state_file.empty()) return;
  std::string problem;
  if (!vp::save_nv_state(o.state_file, memory, problem)) std::cerr << "zolt-vprinter: " << problem << '\n';
}

std::vector<std::string> replay_files(const std::vector<std::string> &names) {
  std::vector<std::string> files;
  for (const std::string &name : names) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) fail("cannot read " + name + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) {
      files.push_back(name);
      continue;
    }
    DIR *dir = ::opendir(name.c_str());
    if (dir == nullptr) fail("cannot read " + name + ": " + std::strerror(errno));
    std::vector<std::string> found;
    while (const dirent *entry = ::readdir(dir)) {
      if (entry->d_name[0] != '.') found.push_back(name + "/" + entry->d_name);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Receipt models whose streams can differ (page mode, print area form, USB control, width).
std::vector<std::string> replay_models(const std::string &first) {
  std::vector<std::string> models{first};
  std::set<uint32_t> seen;
  size_t count = 0;
  const model_entry *rows = zolt::catalogue_rows(&count);
  for (size_t i = 0; i < count; ++i) {
    if ((rows[i].class_flags & 0x0001u) == 0 || rows[i].model_id == 0xFFFFFFFFu) continue;
    if (seen.insert(rows[i].model_id).second) models.emplace_back(rows[i].model_name);
  }
  return models;
}

class collecting_sink : public vp::event_sink {
 public:
  void problem(const vp::diagnostic &found) override { lines.push_back(vp::diagnostic_line(source, found)); }
  std::string source;
  std::vector<std::string> lines;
};

int replay(const options &o, std::ostream *diagnostics_out) {
  const std::vector<std::string> files = replay_files(o.replay);
  const std::vector<std::string> models = replay_models(o.model);
  size_t failed = 0;
  for (const std::string &file : files) {
    std::ifstream in(file, std::ios::binary);
    const vp::bytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> first_problems;
    bool taken = false;
    for (const std::string &model : models) {
      vp::printer_setup setup;
      if (!vp::setup_for_model(model, setup)) continue;
      setup.firmware = o.firmware;
      collecting_sink sink;
      sink.source = file;
      vp::interpreter printer(setup, sink);
      printer.begin_stream(file);
      printer.feed(stream);
      printer.end_stream();
      if (sink.lines.empty()) {
        taken = true;
        break;
      }
      if (first_problems.empty()) first_problems = std::move(sink.lines);
    }
    if (taken) continue;
    ++failed;
    for (const std::string &line : first_problems) *diagnostics_out << line << '\n';
  }
  std::cout << "replayed " << files.size() << " streams, " << failed << " with problems\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  const options o = parse(argc, argv);
  output listing_out(o.listing);
  output diagnostics_out(o.diagnostics);
  std::ostream *problems_to = diagnostics_out.stream();
  if (problems_to == nullptr && listing_out.stream() == nullptr) problems_to = &std::cerr;

  if (!o.replay.empty()) return replay(o, problems_to != nullptr ? problems_to : &std::cerr);

  vp::printer_setup setup;
  if (!vp::setup_for_model(o.model, setup)) fail("unknown model " + o.model + " (a catalogue model name, or an id such as 0x1001)");
  setup.firmware = o.firmware;
  setup.status = o.status;
  setup.silent = o.silent;

  auto memory = std::make_shared<vp::printer_memory>();
  if (!o.state_file.empty()) {
    std::string problem;
    if (!vp::load_nv_state(o.state_file, *memory, problem)) fail(problem);
  }

  vp::sink_fan sinks;
  std::unique_ptr<vp::listing_sink> listing;
  std::unique_ptr<vp::diagnostics_sink> diagnostics;
  if (listing_out.stream() != nullptr) {
    listing = std::make_unique<vp::listing_sink>(*listing_out.stream());
    sinks.add(*listing);
  }
  if (problems_to != nullptr) {
    diagnostics = std::make_unique<vp::diagnostics_sink>(*problems_to);
    sinks.add(*diagnostics);
  }
  std::unique_ptr<zolt::render::render_sink> pictures;
  if (!o.png_directory.empty()) {
    if (::mkdir(o.png_directory.c_str(), 0777) != 0 && errno != EEXIST)
      fail("cannot make " + o.png_directory + ": " + std::strerror(errno));
    zolt::render::render_options chosen;
    chosen.directory = o.png_directory;
    pictures = std::make_unique<zolt::render::render_sink>(setup, chosen);
    pictures->on_receipt([](const zolt::render::receipt_picture &, const std::string &path) {
      if (!path.empty()) std::cout << "receipt " << path << std::endl;
    });
    sinks.add(*pictures);
  }
  vp::interpreter printer(setup, sinks, memory);
  install_signal_handlers();

  if (!o.input.empty()) {
    int fd = 0;
    if (o.input != "-") {
      fd = ::open(o.input.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) fail("cannot read " + o.input + ": " + std::strerror(errno));
    }
    printer.begin_stream(o.input == "-" ? "standard input" : o.input);
    const bool whole = feed_file(printer, fd);
    printer.end_stream();
    if (fd != 0) ::close(fd);
    save_state(o, *memory);
    if (!whole && stop_requested == 0) fail("reading " + o.input + ": " + std::strerror(errno));
    return printer.problems() == 0 ? 0 : 1;
  }

  vp::tcp_server server(printer);
  std::string problem;
  if (!server.listen(o.server, problem)) fail(problem);
  if (!vp::is_loopback_address(o.server.bind)) {
    std::cerr << "zolt-vprinter: listening on " << o.server.bind << ", which is not a loopback address\n";
  }
  server.after_connection = [&]() { save_state(o, *memory); };
  running_server = &server;
  if (stop_requested != 0) server.stop();
  std::cout << "listening " << server.endpoint() << std::endl;
  server.run();
  running_server = nullptr;
  save_state(o, *memory);
  return 0;
}
