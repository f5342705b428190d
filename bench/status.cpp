// How soon a job confirmation hears what the printer says, over loopback TCP: the time from the
// printer sending its paper-end status packet (or the process-ID response) to PrtConfirmJob
// returning, against the floor of one byte sent the same way and read by the port itself.
//
//   build/default/bench/zolt_bench_status [--benchmark_repetitions=5]
//
// A scripted printer on 127.0.0.1 answers each process-ID request a millisecond later with a
// paper-end packet (then, after a pause, a ready one) or with the response; it notes when it sent.
// The reported time per iteration is that delay alone (manual time). `x_floor` is the case's median
// over the floor's. Goal: paper end reported within 100 ms of its packet (it is a few tenths of a
// millisecond: the reader waits on the socket, it does not poll).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "against_floor.h"
#include "zolt/zolt.h"

namespace {

using clock_type = std::chrono::steady_clock;

enum class answer : int { paper_end, response, one_byte };

// A printer that answers each request (a process-ID request, or any byte for the floor) after
// 1 ms, recording the moment it sent.
class scripted_printer {
 public:
  scripted_printer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
      std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~scripted_printer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string description() const { return "socket://127.0.0.1:" + std::to_string(port_) + "?timeout=2000"; }
  void set_answer(answer a) { answer_ = a; }
  clock_type::time_point sent_at() const { return clock_type::time_point(clock_type::duration(sent_at_.load())); }

 private:
  void send_now(int fd, const std::vector<uint8_t> &bytes) {
    sent_at_ = clock_type::now().time_since_epoch().count();
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  void serve() {
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::vector<uint8_t> seen;
      uint8_t chunk[256];
      ssize_t got = 0;
      while ((got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
        seen.insert(seen.end(), chunk, chunk + got);
        const answer a = answer_;
        if (a == answer::one_byte) {
          seen.clear();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          send_now(fd, {0x12});
          continue;
        }
        static const uint8_t request[] = {0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};
        const auto at = std::search(seen.begin(), seen.end(), request, request + sizeof request);
        if (at == seen.end() || seen.end() - at < 11) continue;
        const std::vector<uint8_t> id(at + 7, at + 11);
        seen.erase(seen.begin(), at + 11);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (a == answer::response) {
          send_now(fd, {0x37, 0x22, id[0], id[1], id[2], id[3], 0x00});
        } else {
          send_now(fd, {0x10, 0x00, 0x0C, 0x00});
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          const uint8_t ready[] = {0x10, 0x00, 0x00, 0x00};
          (void)!::send(fd, ready, sizeof ready, MSG_NOSIGNAL);
        }
      }
      ::close(fd);
    }
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<answer> answer_{answer::response};
  std::atomic<clock_type::rep> sent_at_{0};
  std::thread thread_;
};

scripted_printer &printer() {
  static scripted_printer one;
  return one;
}

std::map<std::string, std::vector<double>> &medians() {
  static std::map<std::string, std::vector<double>> all;
  return all;
}

double seconds_since(clock_type::time_point then) {
  return std::chrono::duration<double>(clock_type::now() - then).count();
}

void record(benchmark::State &state, const std::string &name, std::vector<double> &delays) {
  std::sort(delays.begin(), delays.end());
  const double median = delays.empty() ? 0 : delays[delays.size() / 2];
  medians()[name].push_back(median);
  state.counters["median_ms"] = median * 1000;
  state.counters["worst_ms"] = delays.empty() ? 0 : delays.back() * 1000;
}

// The floor: a byte sent the same way, read by the port's own wait.
void BM_OneByteRead(benchmark::State &state) {
  printer().set_answer(answer::one_byte);
  zolt_io_port *port = nullptr;
  if (zolt_io_port_creator(&port, printer().description().c_str()) != PRT_OK || port->methods->open(port) != PRT_OK) {
    state.SkipWithError("no port");
    return;
  }
  std::vector<double> delays;
  const uint8_t ask = 0x01;
  for (auto _ : state) {
    uint32_t n = 0;
    port->methods->write(port, &ask, 0, 1, &n);
    uint8_t byte = 0;
    if (zolt_io_port_read_within(port, &byte, 1, &n, 2000) != PRT_OK) state.SkipWithError("no answer");
    const double delay = seconds_since(printer().sent_at());
    delays.push_back(delay);
    state.SetIterationTime(delay);
  }
  zolt_io_port_destroy(port);
  record(state, "floor", delays);
}

void confirm_case(benchmark::State &state, answer kind, int32_t expected, const std::string &name) {
  printer().set_answer(kind);
  PRT_HANDLE handle = nullptr;
  if (PrtPrinterCreatorA(&handle, "K1001-A") != PRT_OK || PrtPortOpenA(handle, printer().description().c_str()) != PRT_OK ||
      PrtEnableStatusBack(handle, ZOLT_STATUS_BACK_ALL) != PRT_OK) {
    state.SkipWithError("no printer");
    return;
  }
  std::vector<double> delays;
  for (auto _ : state) {
    if (PrtConfirmJob(handle, 2000) != expected) state.SkipWithError("unexpected result");
    const double delay = seconds_since(printer().sent_at());
    delays.push_back(delay);
    state.SetIterationTime(delay);
    // The printer is ready again before the next job.
    zolt_printer_state status{};
    while (kind == answer::paper_end && PrtGetStatus(handle, 200, &status) == PRT_OK && status.paper_end != 0) {
    }
  }
  PrtPrinterDestroy(handle);
  record(state, name, delays);
}

void BM_PaperEndReported(benchmark::State &state) {
  confirm_case(state, answer::paper_end, PRT_ERR_JOB_PAPER_END, "paper end");
}

void BM_JobConfirmed(benchmark::State &state) { confirm_case(state, answer::response, PRT_OK, "confirmed"); }

BENCHMARK(BM_OneByteRead)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaperEndReported)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JobConfirmed)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  if (!zolt::bench::run_benchmarks(argc, argv)) return 1;
  const auto &all = medians();
  const auto floor = all.find("floor");
  if (floor == all.end() || floor->second.empty()) return 0;
  const double floor_median = floor->second.back();
  for (const auto &[name, values] : all) {
    if (name == "floor" || values.empty()) continue;
    std::printf("%-12s median %.3f ms, x_floor %.2f (floor %.3f ms); goal: under 100 ms\n", name.c_str(),
                values.back() * 1000, values.back() / floor_median, floor_median * 1000);
  }
  return 0;
}
