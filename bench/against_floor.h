// A path timed against its floor in the same run: the two alternate, so that both see the same
// machine, and the median ratio of every path is printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zolt::bench {

// x_floor of every repetition, by path.
inline std::map<std::string, std::vector<double>> &floor_ratios() {
  static std::map<std::string, std::vector<double>> all;
  return all;
}

// Runs `floor` then `path` in each iteration; the benchmark's time is the path's alone, its
// floor_us counter the floor's time per iteration and x_floor the path's total time over the
// floor's. `path` returns false on a failure. Returns the path's total time in seconds.
template <class Floor, class Path>
double against_floor(benchmark::State &state, const std::string &name, Floor &&floor, Path &&path) {
  using clock = std::chrono::steady_clock;
  double path_seconds = 0;
  double floor_seconds = 0;
  for (auto _ : state) {
    const auto start = clock::now();
    floor();
    const auto middle = clock::now();
    if (!path()) {
      state.SkipWithError("the operation failed");
      return 0;
    }
    const auto end = clock::now();
    floor_seconds += std::chrono::duration<double>(middle - start).count();
    const double seconds = std::chrono::duration<double>(end - middle).count();
    path_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double ratio = floor_seconds > 0 ? path_seconds / floor_seconds : 0;
  const auto runs = static_cast<double>(state.iterations());
  state.counters["floor_us"] = runs > 0 ? floor_seconds / runs * 1e6 : 0;
  state.counters["x_floor"] = ratio;
  floor_ratios()[name].push_back(ratio);
  return path_seconds;
}

// Google Benchmark's own main: false when the command line holds an argument it does not know.
inline bool run_benchmarks(int &argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

// The median ratio of each path, under `title`.
inline void print_floor_ratios(const char *title, int name_width) {
  std::printf("\n%s\n", title);
  for (auto &[name, runs] : floor_ratios()) {
    std::sort(runs.begin(), runs.end());
    std::printf("  %-*s %5.2f x floor\n", name_width, name.c_str(), runs[runs.size() / 2]);
  }
}

}  // namespace zolt::bench
