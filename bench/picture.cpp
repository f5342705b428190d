// The picture path on a 1152 x 8000 RGB photograph-like PNG (made here), scaled to 576 dots and
// dithered to banded raster commands, against the floor of libpng decoding the same file alone.
//
//   build/default/bench/zolt_bench_picture [--benchmark_repetitions=5]
//
// Each path runs alternately with the floor, so both see the same machine; `x_floor` is the path's
// time over the floor's. The dithering benchmarks run on rows already in memory (576 x 4000 of
// linear light): one pass, no call and no allocation per pixel. Goal: the whole operation within
// 1.5 x the decode floor.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "against_floor.h"
#include "image/dither.h"
#include "zolt/zolt_image.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int32_t picture_width = 1152;
constexpr int32_t picture_height = 8000;

// A photograph: smooth light, a sky, shadows, textures and sensor grain, in colour.
struct bench_picture {
  std::filesystem::path directory;
  std::string path;
  size_t file_size = 0;

  bench_picture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zolt-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    path = (directory / "photograph.png").string();
    std::FILE *out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, picture_width, picture_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(picture_width) * 3);
    uint32_t noise = 7;
    for (int32_t y = 0; y < picture_height; ++y) {
      for (int32_t x = 0; x < picture_width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        double v = 0.45 + 0.3 * std::sin(x / 97.0) * std::cos(y / 143.0) + 0.1 * std::sin((x + y) / 11.0);
        if (y % 2000 < 300) v = 0.85 + 0.1 * std::sin(x / 300.0);
        v += ((noise >> 24) - 128.0) / 1500.0;
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        row[3 * x] = uint8_t(255 * v);
        row[3 * x + 1] = uint8_t(255 * v * v);
        row[3 * x + 2] = uint8_t(255 * std::sqrt(v));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    file_size = std::filesystem::file_size(path);
  }
  ~bench_picture() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
};

const bench_picture &picture() {
  static const bench_picture made;
  return made;
}

// The floor: libpng reads the file, row by row, and nothing else happens to the rows.
void decode_alone(const bench_picture &p) {
  static std::vector<uint8_t> row(size_t(picture_width) * 3);
  std::FILE *in = std::fopen(p.path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, in);
  png_read_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  benchmark::DoNotOptimize(row[0]);
}

void against_floor(benchmark::State &state, const std::string &name, const std::function<bool()> &path) {
  const bench_picture &p = picture();
  zolt::bench::against_floor(state, name, [&] { decode_alone(p); }, path);
}

void png_decode_floor(benchmark::State &state) {
  const bench_picture &p = picture();
  for (auto _ : state) {
    const auto start = clock_type::now();
    decode_alone(p);
    state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
  }
  state.counters["file_MB"] = double(p.file_size) / 1e6;
}

void print_picture(benchmark::State &state, uint32_t method, const std::string &name) {
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, 0x1001) != PRT_OK) std::abort();
  const zolt_picture_source source = zolt_picture_file(picture().path.c_str());
  zolt_picture_options options;
  zolt_picture_options_init(&options);
  options.dither = method;
  options.output = ZOLT_PICTURE_OUTPUT_RASTER;
  against_floor(state, name, [&] {
    zolt_helper_reset_data_size(helper);
    const bool ok = zolt_helper_add_picture(helper, &source, &options) == PRT_OK;
    benchmark::DoNotOptimize(helper->buffer[helper->data_length - 1]);
    return ok;
  });
  state.counters["command_MB"] = double(helper->data_length) / 1e6;
  zolt_helper_destroy(helper);
}

void picture_floyd_steinberg(benchmark::State &state) {
  print_picture(state, ZOLT_DITHER_FLOYD_STEINBERG, "PNG to 576-dot raster bands, Floyd-Steinberg");
}
void picture_atkinson(benchmark::State &state) {
  print_picture(state, ZOLT_DITHER_ATKINSON, "PNG to 576-dot raster bands, Atkinson");
}

// Dithering alone, over rows of light already in memory.
void dither_alone(benchmark::State &state) {
  constexpr int32_t width = 576, height = 4000;
  std::vector<float> light(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) light[size_t(y) * width + x] = float((x * 7 + y * 3) % 1000) / 1000.0f;
  std::vector<float> row(width);
  std::vector<uint8_t> dots(size_t(width / 8) * height);
  zolt::tone_settings tone;
  tone.method = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    zolt::ditherer ditherer;
    if (ditherer.open(tone, width) != PRT_OK) std::abort();
    std::fill(dots.begin(), dots.end(), 0);
    for (int32_t y = 0; y < height; ++y) {
      std::copy_n(light.begin() + long(y) * width, width, row.begin());
      ditherer.row(row.data(), dots.data() + size_t(y) * (width / 8), 0);
    }
    benchmark::DoNotOptimize(dots.back());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * width * height);
}

BENCHMARK(png_decode_floor)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(picture_floyd_steinberg)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(picture_atkinson)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(dither_alone)
    ->Arg(ZOLT_DITHER_FLOYD_STEINBERG)
    ->Arg(ZOLT_DITHER_ATKINSON)
    ->Arg(ZOLT_DITHER_BAYER)
    ->Arg(ZOLT_DITHER_THRESHOLD)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (!zolt::bench::run_benchmarks(argc, argv)) return 1;
  zolt::bench::print_floor_ratios("Median time of each path as a multiple of libpng's decode of the same file (goal: 1.5 or less):", 56);
  return 0;
}
