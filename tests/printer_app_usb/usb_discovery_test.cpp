// zolt-printer-app's USB discovery against printers emulated by umockdev (tests/support/usb): the
// `devices` sub-command and the web interface's Add Printer page list each printer-class device with
// the port description that opens it, and a printer added by that description prints to the device.
// The application runs as a program of its own inside the emulation: its libusb requests reach the
// emulated devices of this process.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/usb/emulated_printer.h"

extern char **environ;

namespace zolt::test {
namespace {

using namespace std::chrono_literals;

const std::string app = ZOLT_PRINTER_APP_PROGRAM;

// Runs the application to its end; what it wrote on standard output (standard error appended).
std::string run_app(const std::vector<std::string> &arguments, int &status) {
  std::string command = app;
  for (const std::string &a : arguments) command += " '" + a + "'";
  command += " 2>&1";
  FILE *out = popen(command.c_str(), "r");
  if (out == nullptr) return "";
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  status = pclose(out);
  return text;
}

int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(s, reinterpret_cast<sockaddr *>(&address), size);
  getsockname(s, reinterpret_cast<sockaddr *>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// One HTTP request to the application on loopback; the whole answer, or "" when it cannot connect.
std::string http(int port, const std::string &request) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
    timeval wait{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[8192];
      for (ssize_t got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
    }
  }
  close(s);
  return answer;
}

// zolt-printer-app's server with its state in a folder of its own, stopped at the end.
class app_server {
 public:
  explicit app_server(const std::filesystem::path &folder) : port_(free_port()) {
    std::filesystem::create_directories(folder);
    const std::vector<std::string> arguments = {app, "server", "-o", "server-port=" + std::to_string(port_),
                                                "-o", "state-file=" + (folder / "app.state").string(),
                                                "-o", "spool-directory=" + (folder / "spool").string(),
                                                "-o", "log-file=" + (folder / "app.log").string(),
                                                "-o", "log-level=debug"};
    std::vector<char *> argv;
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, app.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    for (int tries = 0; pid_ != 0 && tries < 150 && !listening(); ++tries) {
      std::this_thread::sleep_for(100ms);
    }
  }
  ~app_server() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++tries) std::this_thread::sleep_for(100ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  app_server(const app_server &) = delete;
  app_server &operator=(const app_server &) = delete;

  bool listening() const {
    return http(port_, "GET / HTTP/1.0\r\nHost: localhost\r\n\r\n").rfind("HTTP/1.", 0) == 0;
  }
  int port() const { return port_; }
  std::string uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/system"; }
  std::string printer_uri(const std::string &name) const {
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print/" + name;
  }
  std::string get(const std::string &path) const {
    return http(port_, "GET " + path + " HTTP/1.0\r\nHost: localhost:" + std::to_string(port_) + "\r\n\r\n");
  }

 private:
  int port_;
  pid_t pid_ = 0;
};

// PAPPL and CUPS keep global state to the end: a sanitized application would report it as leaked
// and end with the leak checker's status, its listing still unwritten. Its own faults still show.
void no_leak_check_in_children() {
  static const bool done = [] {
    const char *options = std::getenv("ASAN_OPTIONS");
    return setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1) == 0;
  }();
  (void)done;
}

class AppUsbDiscovery : public testing::Test {
 protected:
  void SetUp() override {
    if (!usb_testbed::available()) GTEST_SKIP() << usb_testbed::why_not();
    no_leak_check_in_children();
    bed = std::make_unique<usb_testbed>();
    folder = std::filesystem::path(ZOLT_TEST_BINARY_DIR) / "printer-app-usb" /
             testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
  }
  std::unique_ptr<usb_testbed> bed;
  std::filesystem::path folder;
};

TEST_F(AppUsbDiscovery, DevicesListsEachPrinterWithThePortThatOpensIt) {
  emulated_printer single(*bed, "printer", "answers");
  emulated_printer twin(*bed, "twin_b", "answers");
  emulated_printer kiosk(*bed, "composite", "answers");
  int status = -1;
  const std::string listed = run_app({"devices"}, status);
  EXPECT_EQ(status, 0) << listed;
  for (const char *port : {"usb://5a4c-0001?serial=SER0001", "usb://5a4c-0002?serial=TWIN-B",
                           "usb://5a4c-0003?serial=KIOSK9"}) {
    EXPECT_NE(listed.find(std::string(port) + "\n"), std::string::npos) << port << " not in:\n" << listed;
  }
  // Verbose, what each device says of itself and the id PAPPL's driver choice reads.
  const std::string verbose = run_app({"devices", "-o", "verbose=1"}, status);
  EXPECT_NE(verbose.find("Zolt Test Receipt 80 (SER0001)"), std::string::npos) << verbose;
  EXPECT_NE(verbose.find("CLS:PRINTER;MFG:Zolt Test;MDL:Receipt 80;SN:SER0001;"), std::string::npos) << verbose;
}

TEST_F(AppUsbDiscovery, NoPrinterPresentListsNone) {
  int status = -1;
  const std::string listed = run_app({"devices"}, status);
  EXPECT_EQ(status, 0) << listed;
  EXPECT_EQ(listed.find("usb:"), std::string::npos) << listed;
}

// The web interface's Add Printer page offers the devices, and a printer added by the listed
// description (as that page or `add -v` adds it) prints to the device.
TEST_F(AppUsbDiscovery, TheWebInterfaceOffersThePrinterAndItPrintsThere) {
  emulated_printer single(*bed, "printer", "answers");
  emulated_printer kiosk(*bed, "composite", "answers");
  app_server server(folder);
  ASSERT_TRUE(server.listening()) << "the application did not start";
  const std::string page = server.get("/addprinter");
  EXPECT_NE(page.find("<option value=\"usb://5a4c-0001?serial=SER0001|CLS:PRINTER;MFG:Zolt Test;MDL:Receipt 80;"
                      "SN:SER0001;\">Zolt Test Receipt 80 (SER0001)</option>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("usb://5a4c-0003?serial=KIOSK9|"), std::string::npos) << page;

  int status = -1;
  std::string out = run_app({"add", "-u", server.uri(), "-d", "usbtill", "-v", "usb://5a4c-0001?serial=SER0001",
                             "-m", "k1001"},
                            status);
  ASSERT_EQ(status, 0) << out;
  const std::filesystem::path receipt = folder / "receipt.bin";
  const std::string text = "USB TILL 1\n";
  std::ofstream(receipt, std::ios::binary) << "\x1b@" << text;
  out = run_app({"submit", "-u", server.printer_uri("usbtill"), "-o", "document-format=application/vnd.zolt-receipt",
                 receipt.string()},
                status);
  ASSERT_EQ(status, 0) << out;
  // The emulated printer does not confirm jobs: what counts is that the receipt reached it.
  bool arrived = false;
  for (int tries = 0; tries < 100 && !arrived; ++tries) {
    const bytes got = single.received();
    arrived = std::search(got.begin(), got.end(), text.begin(), text.end()) != got.end();
    if (!arrived) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(arrived) << "the receipt did not reach the USB printer";
  EXPECT_TRUE(kiosk.received().empty()) << "the other device was written to";
}

}  // namespace
}  // namespace zolt::test
