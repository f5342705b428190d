// The layout of 10,000 rows of three columns whose names wrap, into a helper's buffer, against the
// floor of appending the same rows' texts unlaid (zolt_helper_add_text2).
//
//   build/default/bench/zolt_bench_layout [--benchmark_repetitions=5]
//
// The reported time is for all 10,000 rows; `ns_per_row` is the layout's time per row, `x_floor`
// its time over the floor's. Goal: 1 microsecond or less per row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "zolt/zolt_layout.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int row_count = 10000;

struct item {
  std::string name, quantity, price;
};

const std::vector<item> &items() {
  static const std::vector<item> all = [] {
    const char *names[] = {"Sourdough toast with salted butter and apricot jam", "Flat white",
                           "Oat milk cappuccino, extra shot", "宫保鸡丁 Kung Pao chicken with rice",
                           "Blueberry muffin (gluten-free)", "Борщ с пампушками и сметаной"};
    std::vector<item> rows;
    for (int i = 0; i < row_count; ++i) {
      rows.push_back({names[i % 6], std::to_string(1 + i % 9), std::to_string(2 + i % 40) + "." + std::to_string(10 + i % 90)});
    }
    return rows;
  }();
  return all;
}

void layout_rows(benchmark::State &state) {
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, 0x1011) != PRT_OK) {  // 58 mm: most names wrap
    state.SkipWithError("no helper");
    return;
  }
  const std::vector<item> &rows = items();
  uint32_t lines = 0;
  auto lay_out = [&] {
    zolt_helper_reset_data_size(helper);
    for (const item &row : rows) {
      const zolt_layout_cell cells[] = {{row.name.c_str(), ZOLT_WIDTH_REST, 0, 0, 0, 0, 0},
                                        {row.quantity.c_str(), ZOLT_WIDTH_COLUMNS, 3, 2, 0, 0, 0},
                                        {row.price.c_str(), ZOLT_WIDTH_COLUMNS, 7, 2, 0, 0, 0}};
      zolt_layout_options options{};
      if (zolt_helper_add_columns(helper, cells, 3, &options) != PRT_OK) return false;
      lines += options.lines;
    }
    return true;
  };
  auto floor = [&] {
    zolt_helper_reset_data_size(helper);
    for (const item &row : rows) {
      zolt_helper_add_text2(helper, row.name.data(), static_cast<uint32_t>(row.name.size()));
      zolt_helper_add_text2(helper, row.quantity.data(), static_cast<uint32_t>(row.quantity.size()));
      zolt_helper_add_text2(helper, row.price.data(), static_cast<uint32_t>(row.price.size()));
    }
  };
  if (!lay_out()) {
    state.SkipWithError("the layout failed");
    return;
  }
  double layout_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    const auto start = clock_type::now();
    floor();
    const auto middle = clock_type::now();
    const bool ok = lay_out();
    const auto end = clock_type::now();
    if (!ok) {
      state.SkipWithError("the layout failed");
      break;
    }
    const double seconds = std::chrono::duration<double>(end - middle).count();
    floor_seconds += std::chrono::duration<double>(middle - start).count();
    layout_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  zolt_helper_destroy(helper);
  const double runs = static_cast<double>(state.iterations());
  state.counters["ns_per_row"] = runs > 0 ? layout_seconds / runs / row_count * 1e9 : 0;
  state.counters["x_floor"] = floor_seconds > 0 ? layout_seconds / floor_seconds : 0;
  state.counters["lines_per_row"] = runs > 0 ? lines / (runs + 1) / row_count : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * row_count);
}

BENCHMARK(layout_rows)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
