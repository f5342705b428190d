// The layout of 10,000 rows of three columns whose names wrap, into a helper's buffer, against the
// floor of a memcpy of the bytes the layout appends.
//
//   taskset -c 3 build/default/bench/zolt_bench_layout --benchmark_repetitions=5
//
// Each run of the rows comes right after its floor, so both see the same machine. The reported time
// is for all 10,000 rows; `ns_per_row` is the layout's time per row, `floor_us` the memcpy's time for
// all of them and `x_floor` the layout's time over the floor's; `allocations` counts the library's
// allocations per call (through its allocator table) on a helper that grew on a first, untimed run.
// Goal: 1 microsecond or less per row, and no allocation per call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "against_floor.h"
#include "library_allocations.h"
#include "zolt/zolt_layout.h"

namespace {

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
  uint64_t lines = 0;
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
  if (!lay_out()) {
    zolt_helper_destroy(helper);
    state.SkipWithError("the layout failed");
    return;
  }
  // The floor: the same bytes, copied.
  const std::vector<uint8_t> laid_out(helper->buffer, helper->buffer + helper->data_length);
  std::vector<uint8_t> block(laid_out.size(), 1);
  lines = 0;

  const bench::library_allocations allocations;
  const double layout_seconds = zolt::bench::against_floor(
      state, "10,000 rows of three columns",
      [&] {
        std::memcpy(block.data(), laid_out.data(), laid_out.size());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
      },
      lay_out);
  const uint64_t allocated = allocations.count();
  zolt_helper_destroy(helper);
  const double runs = static_cast<double>(state.iterations());
  const double row_runs = runs * row_count;
  state.counters["ns_per_row"] = runs > 0 ? layout_seconds / row_runs * 1e9 : 0;
  state.counters["allocations"] = runs > 0 ? static_cast<double>(allocated) / row_runs : 0;
  state.counters["lines_per_row"] = runs > 0 ? static_cast<double>(lines) / row_runs : 0;
  state.counters["bytes_per_row"] = static_cast<double>(laid_out.size()) / row_count;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * row_count);
}

BENCHMARK(layout_rows)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char **argv) {
  if (!zolt::bench::run_benchmarks(argc, argv)) return 1;
  zolt::bench::print_floor_ratios("Layout time over a memcpy of the bytes it appends (median of the runs):", 30);
  return 0;
}
