// zolt-vprinter: a receipt printer in software. It listens on a loopback TCP port (or reads a
// capture), interprets the command set, answers the queries, and lists what it received.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "render/render_sink.h"
#include "render/symbol_width.h"
#include "vprinter/interpreter.h"
#include "vprinter/listing.h"
#include "vprinter/nv_state_file.h"
#include "vprinter/output_file.h"
#include "vprinter/panel.h"
#include "vprinter/tcp_server.h"
#include "vprinter/virtual_printer.h"
#include "vprinter/web_view.h"
#include "zolt/zolt_catalogue.h"
#include "zolt/zolt_helper.h"

namespace vp = zolt::vprinter;

namespace {

// Printed by --help, followed by the control commands' own help. The defaults quoted here are
// written by hand and have to change together with the initial values in `options`.
const char usage[] =
    "usage: zolt-vprinter [options]\n"
    "  --port N            TCP port to listen on (default 9100; 0 picks a free one)\n"
    "  --bind ADDRESS      address to listen on (default 127.0.0.1); a non-loopback address\n"
    "                      lets every host of that network print\n"
    "  --once              stop after the first connection closed and was printed\n"
    "  --idle-timeout S    close a connection that sends nothing for S seconds (default 60; 0: never)\n"
    "  --input FILE|-      interpret a capture file (- for standard input) instead of listening\n"
    "  --replay DIR|FILE   interpret every file of DIR (or the FILEs) as a stream of its own, each on\n"
    "                      a fresh printer of the first receipt model that reads it whole (what it\n"
    "                      would print wrong, a wrong check digit, is no reason to refuse it)\n"
    "  --model NAME        catalogue model name or id (0x1001); default K1001-A\n"
    "  --firmware VERSION  version answered to the version requests (default 1.0.0)\n"
    "  --paper-end --paper-near-end --cover-open --offline --drawer-open\n"
    "                      conditions the printer reports at start; nothing prints while the paper\n"
    "                      is out, the cover open or the printer off line\n"
    "  --silent            answer nothing (queries time out)\n"
    "  --speed MM/S        print at this speed: the process-ID response (GS ( H) comes once the\n"
    "                      paper before it has moved (default: printing takes no time)\n"
    "  --paper-after LINES the paper runs out after LINES line feeds (automatic status back tells;\n"
    "                      what follows is held until a refill)\n"
    "  --listing FILE|-    write every command received, readable\n"
    "  --diagnostics FILE|-  write only the problems (default: standard error when there is\n"
    "                      no listing)\n"
    "  --state FILE        keep the NV stores in FILE across runs\n"
    "  --png DIR           draw every receipt (up to each cut) as DIR/receipt-0001.png, ...\n"
    "  --web PORT          show the printer in a browser at http://ADDRESS:PORT/ (the --bind address;\n"
    "                      0 picks a free port): the receipts as they are cut, their listings and\n"
    "                      problems, the connections, the stored images and the panel's switches\n"
    "  --web-keep N        receipts the page keeps (default 200)\n"
    "  --web-timeout S     a browser request not read whole within S seconds is dropped (default 10)\n"
    "  --max-length MM     a receipt longer than MM millimetres is cut there, with a diagnostic\n"
    "                      (default 10000: 10 m of paper)\n"
    "Outputs are regular files (or - for standard output); the program stops with exit status 2\n"
    "when one cannot be written. With --input the exit status is 1 when the stream had problems\n"
    "(what the printer cannot read, another printer family's commands, and what it would print,\n"
    "but wrong: \"would print, but wrong\" in the diagnostics); with --replay when a stream was not\n"
    "read whole.\n";

struct options {
  std::string model = "K1001-A";
  std::string firmware = "1.0.0";
  vp::conditions status;
  bool silent = false;
  double speed = 0;
  // Empty unless --paper-after was given, and handed to the printer's settings as it is.
  std::optional<long> paper_lines;
  std::string listing;
  std::string diagnostics;
  std::string input;
  std::vector<std::string> replay;
  std::string state_file;
  std::string png_directory;
  // In dots, as the renderer takes it; --max-length converts from millimetres.
  int max_length_dots = zolt::render::default_length_limit;
  std::optional<vp::web_view::settings> web;
  // This and the timeout are kept outside `web`, so that --web-keep and --web-timeout may come
  // before --web; parse() copies them over at its end.
  size_t web_keep = 200;
  int web_timeout_ms = 10000;
  vp::tcp_server::settings server;
};

// std::exit does not unwind the stack, so the locals of main are not destroyed on this way out.
// Once the printer is running, output errors go through output_failed() instead, which lets the
// run end in order.
[[noreturn]] void fail(const std::string &message) {
  std::cerr << "zolt-vprinter: " << message << '\n';
  std::exit(2);
}

// Accepts 0x20 to 0x7E. A byte from 0x80 up fails either way: as a negative value where char is
// signed, as one above 0x7E where it is not.
bool valid_firmware(const std::string &text) {
  return !text.empty() && text.size() <= 24 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A number option within its range, or a message that says what is wanted.
double number(const std::string &option, const std::string &text, double low, double high) {
  char *end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12x" leaves `end` on the x and is
  // refused. It also accepts "nan" and "inf"; isfinite is needed because a NaN would pass both
  // range comparisons.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < low || value > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    fail(option + " takes a number from " + range + ", not \"" + text + "\"");
  }
  return value;
}

// Goes through the arguments once, from left to right, and fail() ends the program at the first
// bad one. A value given twice replaces the earlier one, except for --replay, whose names add up.
options parse(int argc, char **argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves `i` on, so the loop does not read the value as an option. The value may start with a
    // dash, which is how "-" can stand for standard input or output.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << usage << vp::control_help;
      std::exit(0);
    } else if (arg == "--port") {
      const std::string text = value();
      char *end = nullptr;
      // errno need not be looked at here: on overflow strtol returns the largest or smallest long,
      // and the range test refuses both.
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) fail("bad port " + text);
      o.server.port = static_cast<uint16_t>(port);
    } else if (arg == "--bind") {
      o.server.bind = value();
    } else if (arg == "--once") {
      o.server.once = true;
    } else if (arg == "--idle-timeout") {
      // Fractions count: 1.5 seconds gives 1500 ms. The upper bound of 86400 seconds gives
      // 86400000 ms, which still fits an int.
      o.server.idle_timeout_ms = static_cast<int>(std::lround(number(arg, value(), 0, 86400) * 1000));
    } else if (arg == "--input") {
      o.input = value();
    } else if (arg == "--replay") {
      // The first name is taken whatever it looks like; the ones after it are taken up to the next
      // argument that starts with a dash.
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
    } else if (arg == "--speed") {
      o.speed = number(arg, value(), 1, 10000);
    } else if (arg == "--paper-after") {
      // The cast cuts a fraction off, so 2.9 means 2 lines; the lower bound of 1 keeps the result
      // from becoming 0.
      o.paper_lines = static_cast<long>(number(arg, value(), 1, 1e9));
    } else if (arg == "--listing") {
      o.listing = value();
    } else if (arg == "--diagnostics") {
      o.diagnostics = value();
    } else if (arg == "--png") {
      o.png_directory = value();
    } else if (arg == "--web") {
      const std::string text = value();
      char *end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) fail("bad --web port " + text);
      // Port 0 is a valid request for a free port, so it is the presence of `web`, not its port,
      // that says a page is wanted.
      o.web.emplace();
      o.web->port = static_cast<uint16_t>(port);
    } else if (arg == "--web-keep") {
      o.web_keep = static_cast<size_t>(number(arg, value(), 1, 10000));
    } else if (arg == "--web-timeout") {
      // Whole seconds only: 2.5 is cut to 2 and gives 2000 ms.
      o.web_timeout_ms = static_cast<int>(number(arg, value(), 1, 3600)) * 1000;
    } else if (arg == "--max-length") {
      // 8 dots to the millimetre: the smallest length, 10 mm, gives 80 dots, and the largest,
      // 100000 mm, gives 800000.
      o.max_length_dots = static_cast<int>(number(arg, value(), 10, 100000) * 8);
    } else if (arg == "--state") {
      o.state_file = value();
    } else {
      fail("unknown option " + arg + " (see --help)");
    }
  }
  // Done after the loop because the options may come in any order: --bind, for one, may follow
  // --web and still has to reach the page.
  if (o.web) {
    o.web->bind = o.server.bind;
    o.web->keep = o.web_keep;
    o.web->request_timeout_ms = o.web_timeout_ms;
    if (!o.input.empty() || !o.replay.empty()) fail("--web shows a printer that serves: not with --input or --replay");
  }
  return o;
}

// ---- signals: SIGINT and SIGTERM stop, SIGUSR1 refills; the serving loop reads them from a pipe ----

volatile sig_atomic_t stop_requested = 0;
// The signal handler writes to [1], and the serving loop watches and reads [0].
int signal_pipe[2] = {-1, -1};

// Runs in the middle of whatever the signal interrupted, so it does only what a handler may do:
// set a sig_atomic_t flag and call write(). errno is put back because the interrupted code may be
// about to read it.
void on_signal(int number) {
  // The flag is there for code that does not read the pipe: feed_file() looks at it before each
  // read, and main once before serving. A refill is not a stop and leaves it alone.
  if (number != SIGUSR1) stop_requested = 1;
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

void install_signal_handlers() {
  // Neither end may block. The handler would otherwise hang on a full pipe, and read_signals(),
  // which reads until nothing is left, would never return to the serving loop.
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) fail(std::string("pipe: ") + std::strerror(errno));
  struct sigaction action {};
  // The rest of the structure is zero, so SA_RESTART is not set: a read that waits for input
  // returns with EINTR when a signal comes, and feed_file() gets to see the stop request.
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGUSR1, &action, nullptr);
  // Writing to a connection the other side has closed then fails with EPIPE instead of ending the
  // program.
  signal(SIGPIPE, SIG_IGN);
  // Past a file size limit a write fails (and is reported) rather than killing the program; run in
  // the background of a shell, reading the control commands fails rather than stopping it.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
}

// ---- outputs --------------------------------------------------------------------------------------

// The first output that failed; the program then stops with exit status 2.
std::string output_failure;
// Not owned, and set only around the serving loop; with --input and --replay it stays null, and
// output_failed() just records the failure.
vp::tcp_server *running_server = nullptr;

// The outputs are checked again after each event, so a broken file would be reported over and
// over; only the first failure is kept and printed. It does not exit: the server is told to stop,
// or feed_file() notices the message and ends, and main then returns 2.
void output_failed(const std::string &what) {
  if (!output_failure.empty()) return;
  output_failure = what;
  std::cerr << "zolt-vprinter: " << what << '\n';
  if (running_server != nullptr) running_server->stop();
}

// A line for the person or the script that runs the program.
void say(const std::string &line) {
  // The flush by endl brings a failed write to light right here, for the test below, and a script
  // waiting for the line gets it without delay.
  std::cout << line << std::endl;
  if (!std::cout) output_failed("writing standard output: " + std::string(std::strerror(errno)));
}

// Hands the received events on and checks the outputs they were written to.
class checked_sink : public vp::event_sink {
 public:
  void add(vp::event_sink &sink) { fan_.add(sink); }
  // Only the pointer is kept, so the file has to outlive this sink; main declares its output files
  // first for that.
  void check(vp::output_file &file) { files_.push_back(&file); }

  // As with the other events, the sinks write first and the files are checked afterwards, so a
  // failure is noticed with the event that caused it.
  void stream_begin(std::string_view source) override {
    fan_.stream_begin(source);
    checked();
  }
  void command(const vp::command_record &record) override {
    fan_.command(record);
    checked();
  }
  void problem(const vp::diagnostic &found) override {
    fan_.problem(found);
    checked();
  }
  void stream_end() override {
    fan_.stream_end();
    checked();
  }

 private:
  void checked() {
    for (vp::output_file *file : files_) {
      if (const std::string failure = file->failure(); !failure.empty()) output_failed(failure);
    }
  }
  vp::sink_fan fan_;
  std::vector<vp::output_file *> files_;
};

// Does nothing without --state. A failure is recorded rather than fatal on the spot, so a run that
// is already ending can finish its work and still return 2.
void save_state(const options &o, vp::printer_memory &memory) {
  if (o.state_file.empty()) return;
  std::string problem;
  if (!vp::save_nv_state(o.state_file, memory, problem)) output_failed(problem);
}

// Called before the first stream, so an unusable directory stops the program at start and not at
// the first receipt. Only the last part of the path is made; its parent has to exist.
void prepare_png_directory(const std::string &directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) fail("--png " + directory + ": not a directory");
  } else if (::mkdir(directory.c_str(), 0777) != 0) {
    fail("cannot make " + directory + ": " + std::strerror(errno));
  }
  // Making a file in a directory takes both write and search permission, hence the two flags.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) fail("cannot write into " + directory + ": " + std::strerror(errno));
}

// ---- replay -------------------------------------------------------------------------------------

std::vector<std::string> replay_files(const std::vector<std::string> &names) {
  std::vector<std::string> files;
  for (const std::string &name : names) {
    struct stat info {};
    // All names are looked up before the first stream is replayed, so a mistyped one ends the run
    // before it prints results.
    if (::stat(name.c_str(), &info) != 0) fail("cannot read " + name + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) {
      files.push_back(name);
      continue;
    }
    DIR *dir = ::opendir(name.c_str());
    if (dir == nullptr) fail("cannot read " + name + ": " + std::strerror(errno));
    std::vector<std::string> found;
    while (const dirent *entry = ::readdir(dir)) {
      // Leaves out "." and ".." and, with them, hidden files.
      if (entry->d_name[0] != '.') found.push_back(name + "/" + entry->d_name);
    }
    ::closedir(dir);
    // readdir gives the entries in no particular order; sorting makes two runs over the same
    // directory report alike. The order of the names on the command line is kept.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Receipt models whose streams can differ (page mode, print area form, USB control, width).
std::vector<std::string> replay_models(const std::string &first) {
  // The model asked for goes first: it gets the first try at each file, and its problems are the
  // ones shown when no model reads the stream.
  std::vector<std::string> models{first};
  // Several catalogue entries may share a model id; only the first of them is tried.
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < zolt_model_count(); ++i) {
    const zolt_model_info *model = zolt_model_at(i);
    if ((model->class_flags & CMD_CLASS_RECEIPT) == 0 || (model->features & ZOLT_MODEL_CATCH_ALL) != 0) continue;
    if (seen.insert(model->model_id).second) models.emplace_back(model->model_name);
  }
  return models;
}

// What the printer cannot read. A stream the printer reads whole is taken, even where it would print
// something wrong (a wrong check digit): that is what the stream asks for, not a misreading.
class collecting_sink : public vp::event_sink {
 public:
  void problem(const vp::diagnostic &found) override {
    if (found.kind != vp::problem_kind::content) lines.push_back(vp::diagnostic_line(source, found));
  }
  // This sink ignores command records, so describing them would be wasted work for each model
  // tried.
  bool wants_descriptions() const override { return false; }
  std::string source;
  std::vector<std::string> lines;
};

// Returns 0 when each file was read whole by some model, else 1. With three files, one of which no
// model reads, it prints "replayed 3 streams, 1 with problems" and returns 1. The loop over the
// models stops at the first that fits.
int replay(const options &o, std::ostream &diagnostics_out) {
  const std::vector<std::string> files = replay_files(o.replay);
  const std::vector<std::string> models = replay_models(o.model);
  size_t failed = 0;
  for (const std::string &file : files) {
    std::ifstream in(file, std::ios::binary);
    // Read into memory once, since each model goes through the same bytes again. The extra
    // parentheses keep the line from being parsed as a function declaration.
    const vp::bytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> first_problems;
    bool taken = false;
    for (const std::string &model : models) {
      vp::printer_setup setup;
      if (!vp::setup_for_model(model, setup)) continue;
      setup.firmware = o.firmware;
      collecting_sink sink;
      sink.source = file;
      // A new interpreter with memory of its own for each try, so that nothing a failed model
      // stored or switched can influence the next one.
      vp::interpreter printer(setup, sink);
      printer.begin_stream(file);
      printer.feed(stream);
      printer.end_stream();
      if (sink.lines.empty()) {
        taken = true;
        break;
      }
      // Only the first list is kept, since `sink.lines` is not empty here. Printing the problems
      // of each model would bury the ones that matter.
      if (first_problems.empty()) first_problems = std::move(sink.lines);
    }
    if (taken) continue;
    ++failed;
    for (const std::string &line : first_problems) diagnostics_out << line << '\n';
  }
  std::cout << "replayed " << files.size() << " streams, " << failed << " with problems\n";
  return failed == 0 ? 0 : 1;
}

// ---- serving ------------------------------------------------------------------------------------

bool feed_file(vp::virtual_printer::stream &stream, int fd) {
  uint8_t chunk[65536];
  for (;;) {
    // Looked at before each read, so a large capture can be stopped between chunks. These cases
    // return false just as a read error does; the caller looks at the same conditions to tell them
    // apart.
    if (stop_requested != 0 || !output_failure.empty() || stream.dropped()) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // Goes back to the test above: after a stop request the loop ends there, after SIGUSR1 the
    // reading goes on.
    if (n < 0 && errno == EINTR) continue;
    // errno is left as read() set it; the caller uses it for the message.
    if (n < 0) return false;
    if (n == 0) return true;
    stream.feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
  }
}

// Control commands on standard input, a line at a time.
class control_reader {
 public:
  explicit control_reader(vp::virtual_printer &printer) : printer_(printer) {}
  // One read may bring several commands or only part of one: each newline runs what has gathered
  // in `line_`, and an unfinished rest stays there for the next call. False means that no more
  // commands will come.
  bool readable() {
    char chunk[512];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;  // no more commands (or none from the background); the printer goes on
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] != '\n') {
        // Characters past the 256th are dropped, so input without a newline cannot grow the buffer
        // without end.
        if (line_.size() < 256) line_ += chunk[i];
        continue;
      }
      const std::string answer = vp::run_control_command(printer_, line_);
      if (!answer.empty()) say(answer);
      line_.clear();
    }
    return true;
  }

 private:
  vp::virtual_printer &printer_;
  std::string line_;
};

// Several signals may have come since the last call, each leaving one byte, so the pipe is read
// until it is empty. Apart from SIGUSR1 only SIGINT and SIGTERM are written to it, and both stop
// the server.
bool read_signals(vp::virtual_printer &printer, vp::tcp_server &server) {
  char numbers[16];
  ssize_t n = 0;
  while ((n = ::read(signal_pipe[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (numbers[i] == SIGUSR1) {
        // Refilling and printing the status are far more than a signal handler may do, which is
        // why the number travels through the pipe to this place.
        printer.refill();
        say(vp::panel_status(printer));
      } else {
        server.stop();
      }
    }
  }
  return true;
}

}  // namespace

// Runs in one of three ways. --replay returns early, before the printer, its memory and the state
// file come into play; --input feeds one stream to the printer and returns; otherwise the server
// runs until something stops it. The status is 2 for a bad option or an output that failed.
int main(int argc, char **argv) {
  const options o = parse(argc, argv);
  // Done before the outputs are opened, so that the first write already fails with an error rather
  // than a signal, and a stop request during start-up is remembered.
  install_signal_handlers();
  vp::output_file listing_out, diagnostics_out;
  std::string problem;
  if (!o.listing.empty() && !listing_out.open(o.listing, problem)) fail(problem);
  if (!o.diagnostics.empty() && !diagnostics_out.open(o.diagnostics, problem)) fail(problem);
  // Stays null when there is a listing but no --diagnostics: the listing shows the problems
  // already, and standard error would only repeat them.
  std::ostream *problems_to = diagnostics_out.is_open() ? &diagnostics_out.stream() : nullptr;
  if (problems_to == nullptr && !listing_out.is_open()) problems_to = &std::cerr;

  if (!o.replay.empty()) {
    // A replay writes no listing, so its problems go to standard error even when --listing left
    // `problems_to` null.
    const int status = replay(o, problems_to != nullptr ? *problems_to : std::cerr);
    if (problems_to != nullptr) problems_to->flush();
    if (const std::string failure = diagnostics_out.failure(); !failure.empty()) fail(failure);
    return status;
  }

  vp::virtual_printer::settings settings;
  if (!vp::setup_for_model(o.model, settings.setup))
    fail("unknown model " + o.model + " (a catalogue model name, or an id such as 0x1001)");
  settings.setup.firmware = o.firmware;
  settings.setup.status = o.status;
  settings.setup.silent = o.silent;
  settings.speed_mm_per_second = o.speed;
  settings.paper_lines = o.paper_lines;

  // Shared with the printer, so that save_state() can write what the streams stored. The state
  // file is loaded before the printer is made and thus before any stream can use the stores.
  auto memory = std::make_shared<vp::printer_memory>();
  if (!o.state_file.empty() && !vp::load_nv_state(o.state_file, *memory, problem)) fail(problem);

  checked_sink received;
  std::unique_ptr<vp::listing_sink> listing;
  std::unique_ptr<vp::diagnostics_sink> diagnostics;
  if (listing_out.is_open()) {
    listing = std::make_unique<vp::listing_sink>(listing_out.stream());
    received.add(*listing);
    received.check(listing_out);
  }
  if (problems_to != nullptr) {
    diagnostics = std::make_unique<vp::diagnostics_sink>(*problems_to);
    received.add(*diagnostics);
    // Standard error is not an output_file and has no failure to ask for, so only an opened
    // diagnostics file is checked.
    if (diagnostics_out.is_open()) received.check(diagnostics_out);
  }
  // What the server and the renderer did of their own accord goes with the problems.
  const auto notice = [&](const std::string &text) {
    if (problems_to == nullptr) return;
    *problems_to << text << std::endl;
    // A notice is written past `received`, so its check does not cover this write.
    if (const std::string failure = diagnostics_out.failure(); !failure.empty()) output_failed(failure);
  };
  zolt::render::render_options pictures;
  pictures.length_limit = o.max_length_dots;
  if (!o.png_directory.empty()) {
    prepare_png_directory(o.png_directory);
    // One folder object for the whole run: each stream's sink is given `pictures`, which carries a
    // pointer to it.
    pictures.folder = std::make_shared<zolt::render::picture_folder>(o.png_directory);
  }
  if (pictures.folder || listing) {  // the listing says which characters the fonts cannot draw
    pictures.glyphs = std::make_shared<zolt::render::glyph_source>();
    // The function holds a share of the glyph source, which therefore lives as long as any copy of
    // the setup. The interpreter uses it to add the missing characters to a text record.
    settings.setup.has_glyph = [glyphs = pictures.glyphs](char32_t code) { return glyphs->has_glyph(code); };
  }
  if (pictures.folder || listing || problems_to != nullptr) {  // symbols wider than the paper are reported
    settings.setup.symbol_width = zolt::render::symbol_width;
  }
  // Copied only now, after the glyph and symbol functions were set; a copy taken earlier would
  // leave the drawing sinks without them.
  const vp::printer_setup setup = settings.setup;
  const auto written = [](const zolt::render::finished_receipt &done) {
    if (!done.write_error.empty()) output_failed(done.write_error);
    if (!done.path.empty()) say("receipt " + done.path);
  };
  // Declared ahead of the printer because the function below looks at it for each stream. It is
  // filled in later, since the page needs both the printer and a server; with --input it stays
  // null.
  std::unique_ptr<vp::web_view> web;
  vp::virtual_printer printer(settings, memory, [&](std::string_view source) {
    // `received` is the same object for all streams, so their records end up in one listing; the
    // sink that draws is made anew for each stream.
    vp::virtual_printer::stream_sinks sinks{&received, nullptr};
    if (web) {
      // With --web but neither --png nor a listing, no glyph source exists yet. The first stream
      // makes it, and later ones find it in `pictures`.
      if (!pictures.glyphs) pictures.glyphs = std::make_shared<zolt::render::glyph_source>();
      sinks.printed = web->stream_sink(source, setup, pictures, written);
    } else if (pictures.folder) {
      auto drawn = std::make_shared<zolt::render::render_sink>(setup, pictures);
      drawn->on_receipt(written);
      drawn->on_notice(notice);
      sinks.printed = std::move(drawn);
    }
    return sinks;
  });

  printer.on_notice = notice;

  if (!o.input.empty()) {
    int fd = STDIN_FILENO;
    if (o.input != "-") {
      fd = ::open(o.input.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) fail("cannot read " + o.input + ": " + std::strerror(errno));
    }
    auto stream = printer.open(o.input == "-" ? "standard input" : o.input, nullptr);
    const bool whole = feed_file(*stream, fd);
    // Copied at once, because closing the stream, finishing the printer and saving the state can
    // each change errno before the message is made.
    const int code = errno;
    stream->close();
    printer.finish();
    if (fd != STDIN_FILENO) ::close(fd);
    // Comes before the tests below, so what was stored up to a stop or a read error is kept, and a
    // failed save still leads to status 2.
    save_state(o, *memory);
    if (!output_failure.empty()) return 2;
    // Of the reasons feed_file() has to return false, only a read error is left here: a failed
    // output returned above, and a stop request or a dropped stream is excluded by the condition.
    if (!whole && stop_requested == 0 && !stream->dropped()) fail("reading " + o.input + ": " + std::strerror(code));
    // A stop request does not decide the status; the problems found up to then do.
    return stream->problems() == 0 && !stream->dropped() ? 0 : 1;
  }

  vp::tcp_server server(printer);
  if (!server.listen(o.server, problem)) fail(problem);
  if (!vp::is_loopback_address(o.server.bind)) {
    std::cerr << "zolt-vprinter: listening on " << o.server.bind << ", which is not a loopback address"
              << (o.web ? " (the browser view too: anyone on that network can work the panel)" : "") << '\n';
  }
  if (o.web) {
    web = std::make_unique<vp::web_view>(printer, server);
    if (!web->start(*o.web, problem)) fail(problem);
    printer.on_status = [&](const vp::conditions &) { web->printer_changed(); };
    printer.on_streams_changed = [&] { web->printer_changed(); };
    // The two callbacks above tell the page about changes from now on; this call covers the state
    // the printer starts with.
    web->printer_changed();
  }
  // Saving after each connection, and not only at the end, keeps what earlier connections stored
  // even if the program is killed outright.
  server.after_connection = [&]() { save_state(o, *memory); };
  server.on_notice = notice;
  server.watch(signal_pipe[0], [&] { return read_signals(printer, server); });
  control_reader control(printer);
  server.watch(STDIN_FILENO, [&] { return control.readable(); });
  // From here on a failed output stops the server. It is set before the first say(), whose write
  // to standard output may be the one that fails.
  running_server = &server;
  if (stop_requested != 0) server.stop();
  // Printed once the port is open, so a script can wait for this line before it connects.
  say("listening " + server.endpoint());
  if (web) say("web " + web->address());
  server.run();
  // Cleared before the last save, so that a failure there is only recorded and no longer reaches
  // for the server.
  running_server = nullptr;
  if (web) web->stop();
  save_state(o, *memory);
  return output_failure.empty() ? 0 : 2;
}
