// The UTF-8 text encoder on 1 MB of ASCII, of mixed European text, of Russian and of mixed Chinese
// and Latin, against the floor of a memcpy of the same bytes.
//
//   taskset -c 3 build/default/bench/zolt_bench_text --benchmark_repetitions=5
//
// Each call runs right after its floor (a memcpy of the input into a block made once), so both see
// the same machine. The reported time is the encoder's; bytes_per_second counts UTF-8 input;
// `floor_us` is the memcpy's time per call and `x_floor` the encoder's total time over the floor's;
// `allocations` counts the library's allocations per call (through its allocator table) on a helper
// that grew on a first, untimed call.
// The case names say what the encoder knows: "warm_table_known" calls find the printer's table from
// the call before, as every call after a printer's first does; "cold_table_unknown" ones forget it
// first, so the encoder looks ahead over the text to choose the first table.
// Goals: ASCII within 3 x memcpy and mixed European text at 200 MB/s or more, warm and cold; no
// allocation per call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "against_floor.h"
#include "library_allocations.h"
#include "zolt/zolt_text.h"

namespace {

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

struct sample {
  const char *name;
  std::string text;
};

const std::vector<sample> &samples() {
  static const std::vector<sample> all = {
      {"ascii", repeat_to_a_megabyte({
                    "Flat white                 2 x 3.50      7.00\n",
                    "Blueberry muffin           1 x 2.95      2.95\n",
                    "Sparkling water 0.5l       3 x 1.80      5.40\n",
                    "TOTAL                                   15.35\n",
                })},
      {"mixed_european", repeat_to_a_megabyte({
                             "Grüße aus Köln: Käsespätzle mit Röstzwiebeln   12,50 €\n",
                             "Crème brûlée à la française, garçon!            6,90 €\n",
                             "Zażółć gęślą jaźń — pierogi z kapustą          18,00 zł\n",
                             "Příliš žluťoučký kůň úpěl ďábelské ódy         99,00 Kč\n",
                             "Борщ с пампушками и сметаной                   320 руб.\n",
                             "Smørrebrød med rødspætte og æble               89,00 kr\n",
                         })},
      // One script beyond ASCII, all in one table: the letters go straight out.
      {"russian", repeat_to_a_megabyte({
                      "Борщ с пампушками и сметаной                   320 руб.\n",
                      "Пельмени домашние, порция                      280 руб.\n",
                      "Чай чёрный с лимоном                            90 руб.\n",
                      "ИТОГО К ОПЛАТЕ                                 690 руб.\n",
                  })},
      {"mixed_chinese_latin", repeat_to_a_megabyte({
                                  "牛肉面 Beef noodles            x1   28.00\n",
                                  "宫保鸡丁 Kung Pao chicken      x2   76.00\n",
                                  "小笼包 Soup dumplings (6)      x1   22.00\n",
                                  "合计 TOTAL                          126.00\n",
                              })},
  };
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
void helper_add_text_utf8(benchmark::State &state, const sample &s, bool cold, const std::string &name) {
  const std::string &text = s.text;
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, 0x1001) != PRT_OK) {
    state.SkipWithError("no helper");
    return;
  }
  // The model's own tables and double-byte set, as a caller without options gets them.
  zolt_text_options options{};
  const auto length = static_cast<uint32_t>(text.size());
  if (zolt_helper_add_text_utf8(helper, text.data(), length, &options) != PRT_OK) {
    zolt_helper_destroy(helper);
    state.SkipWithError("the encoder failed");
    return;
  }

  const bench::library_allocations allocations;
  zolt::bench::against_floor(state, name, [&] { memcpy_floor(text); }, [&] {
    // The resets are two stores: next to nothing beside the encoder.
    zolt_helper_reset_data_size(helper);
    if (cold) zolt_helper_reset_text_state(helper);
    return zolt_helper_add_text_utf8(helper, text.data(), length, &options) == PRT_OK;
  });
  const uint64_t allocated = allocations.count();
  zolt_helper_destroy(helper);
  const auto calls = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["allocations"] = calls > 0 ? static_cast<double>(allocated) / calls : 0;
  state.counters["unshowable"] = options.unshowable;
}

}  // namespace

int main(int argc, char **argv) {
  for (const sample &s : samples()) {
    for (const bool cold : {false, true}) {
      const std::string name =
          std::string("utf8_text/") + s.name + (cold ? "/cold_table_unknown" : "/warm_table_known");
      benchmark::RegisterBenchmark(name.c_str(), helper_add_text_utf8, s, cold, name)
          ->Unit(benchmark::kMicrosecond)
          ->UseManualTime();
    }
  }
  if (!zolt::bench::run_benchmarks(argc, argv)) return 1;
  zolt::bench::print_floor_ratios("Encoder time over a memcpy of the same bytes (median of the runs; goal for ASCII: 3\n"
                                 "or less):",
                                 44);
  return 0;
}
