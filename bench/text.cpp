// The UTF-8 text encoder on 1 MB of ASCII, of mixed European text and of mixed Chinese and Latin,
// against the floor of a memcpy of the same bytes.
//
//   build/default/bench/zolt_bench_text [--benchmark_repetitions=5]
//
// Each case runs alternately with the floor (memcpy of the input into a block made once), so both
// see the same machine; the reported time is the encoder's, bytes_per_second counts UTF-8 input,
// `x_memcpy` is the encoder's total time over the floor's. `allocations` is 1 when a call on a
// helper that has grown once still allocated (every allocation is made to fail, so one would show).
// "warm" calls find the printer's table known from the call before, as every call after a printer's
// first does; "cold" ones forget it first, so the encoder looks ahead over the text to choose.
// Goals: ASCII within 3 x memcpy; mixed European text at 200 MB/s or more; no allocation per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/allocation_faults.h"
#include "zolt/zolt_text.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr size_t megabyte = 1 << 20;

std::string repeat_to_a_megabyte(const std::vector<std::string> &lines) {
  std::string text;
  for (size_t i = 0; text.size() < megabyte; ++i) text += lines[i % lines.size()];
  while (text.size() > megabyte) text.pop_back();
  // Never end inside a character.
  while (!text.empty() && (static_cast<uint8_t>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<uint8_t>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

const std::string &sample(int which) {
  static const std::string ascii = repeat_to_a_megabyte({
      "Flat white                 2 x 3.50      7.00\n",
      "Blueberry muffin           1 x 2.95      2.95\n",
      "Sparkling water 0.5l       3 x 1.80      5.40\n",
      "TOTAL                                   15.35\n",
  });
  static const std::string european = repeat_to_a_megabyte({
      "Grüße aus Köln: Käsespätzle mit Röstzwiebeln   12,50 €\n",
      "Crème brûlée à la française, garçon!            6,90 €\n",
      "Zażółć gęślą jaźń — pierogi z kapustą          18,00 zł\n",
      "Příliš žluťoučký kůň úpěl ďábelské ódy         99,00 Kč\n",
      "Борщ с пампушками и сметаной                   320 руб.\n",
      "Smørrebrød med rødspætte og æble               89,00 kr\n",
  });
  static const std::string chinese = repeat_to_a_megabyte({
      "牛肉面 Beef noodles            x1   28.00\n",
      "宫保鸡丁 Kung Pao chicken      x2   76.00\n",
      "小笼包 Soup dumplings (6)      x1   22.00\n",
      "合计 TOTAL                          126.00\n",
  });
  return which == 0 ? ascii : which == 1 ? european : chinese;
}

const char *name_of(int which) { return which == 0 ? "ascii" : which == 1 ? "mixed European" : "mixed Chinese and Latin"; }

std::map<std::string, std::vector<double>> &ratios() {
  static std::map<std::string, std::vector<double>> all;
  return all;
}

void memcpy_floor(const std::string &text) {
  static std::vector<uint8_t> block;
  if (block.size() < text.size()) block.assign(text.size(), 1);
  std::memcpy(block.data(), text.data(), text.size());
  benchmark::DoNotOptimize(block.data());
  benchmark::ClobberMemory();
}

// zolt_helper_add_text_utf8 into a helper that grew on the first call.
void helper_add_text_utf8(benchmark::State &state) {
  const int which = static_cast<int>(state.range(0));
  const bool cold = state.range(1) != 0;
  const std::string &text = sample(which);
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, 0x1001) != PRT_OK) {
    state.SkipWithError("no helper");
    return;
  }
  // The model's own tables and double-byte set, as a caller without options gets them.
  zolt_text_options options{};
  const auto length = static_cast<uint32_t>(text.size());
  int32_t result = zolt_helper_add_text_utf8(helper, text.data(), length, &options);

  // Every allocation now fails: a call that needed one would say so.
  zolt_helper_reset_data_size(helper);
  zolt_helper_reset_text_state(helper);
  zolt_mem_fail_nth(1);
  if (result == PRT_OK) result = zolt_helper_add_text_utf8(helper, text.data(), length, &options);
  const bool allocated = zolt_mem_failure_injected();
  zolt_mem_fail_nth(0);

  double encoder_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    zolt_helper_reset_data_size(helper);
    if (cold) zolt_helper_reset_text_state(helper);
    const auto start = clock_type::now();
    memcpy_floor(text);
    const auto middle = clock_type::now();
    if (result == PRT_OK) result = zolt_helper_add_text_utf8(helper, text.data(), length, &options);
    const auto end = clock_type::now();
    const double seconds = std::chrono::duration<double>(end - middle).count();
    floor_seconds += std::chrono::duration<double>(middle - start).count();
    encoder_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  zolt_helper_destroy(helper);
  if (result != PRT_OK) {
    state.SkipWithError("the encoder failed");
    return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  const double ratio = floor_seconds > 0 ? encoder_seconds / floor_seconds : 0;
  state.counters["x_memcpy"] = ratio;
  state.counters["allocations"] = allocated ? 1 : 0;
  state.counters["unshowable"] = options.unshowable;
  const std::string label = std::string(name_of(which)) + (cold ? ", cold" : ", warm");
  state.SetLabel(label);
  ratios()[label].push_back(ratio);
}

BENCHMARK(helper_add_text_utf8)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nencoder time over memcpy of the same bytes (median of the runs):\n");
  for (auto &[name, values] : ratios()) {
    std::sort(values.begin(), values.end());
    std::printf("  %-32s %.2f x\n", name.c_str(), values[values.size() / 2]);
  }
  return 0;
}
