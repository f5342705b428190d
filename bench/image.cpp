// The image paths on 576-dot-wide 24-bit files, against the floor of reading the same file with one
// fread.
//
//   build/default/bench/zolt_bench_image [--benchmark_repetitions=5]
//
// Every path runs alternately with the floor (one fread of the whole file into memory), so that
// both see the same machine; the reported time is the path's, `x_floor` is the path's total time over
// the floor's, and bytes_per_second counts pixel input. A summary of the medians follows the table,
// with each path's heap peak (every allocation of the process while one call runs on a fresh helper)
// as a multiple of the command it makes. Goals for zolt_helper_add_image: 1.5 x floor or less, for
// a file written in one piece and for one written in small pieces, and a heap peak of 1.05 x the
// command or less.
//
// Where the time goes (perf, and the two parts measured alone below): the kernel's copy of the
// pixels out of the page cache costs what the whole floor does; the reads add about a fifth of the
// floor, since each costs some 0.45 us of its own and the heap bound allows no fewer than about 80
// (the pixels of a band must fit in the dot rows not yet converted, a twenty-fifth of what is left,
// and in the conversion's own rows, a 24th of the dots); the 24-bit packer adds some 0.6 of the floor
// (about 75 GB/s from the cache). Within the heap goal the one-piece file stays near 1.8 x: 1.5 x
// would take bands of some 200 KiB (a heap peak over 2 x the command) or no read at all (a mapping
// of the file, which kills the caller when the file shrinks while it is read, and is slower for
// files written in pieces).
//
// One raster command carries at most 2303 rows, so zolt_helper_add_image runs on 576 x 2303 files
// (the tallest it can print); the 4000-row file goes through everything that path does before the
// command: the file read and the dot conversion (bitmap_to_rows).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "against_floor.h"
#include "image/bitmap_file.h"
#include "image/dot_conversion.h"
#include "image/dot_kernels.h"
#include "image/packbits.h"
#include "zolt/zolt_helper.h"

namespace {

// Every heap block of the process is counted, so that the peak of one call includes the C library's
// own (streams, conversions) as well as the library's.
std::atomic<int64_t> heap_in_use{0};
std::atomic<int64_t> heap_peak{0};

void count_block(void *block, int64_t sign) noexcept {
  if (block == nullptr) return;
  const int64_t now = heap_in_use.fetch_add(sign * static_cast<int64_t>(malloc_usable_size(block))) +
                      sign * static_cast<int64_t>(malloc_usable_size(block));
  int64_t peak = heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);

void *malloc(size_t size) {
  void *block = __libc_malloc(size);
  count_block(block, 1);
  return block;
}
void *calloc(size_t count, size_t size) {
  void *block = __libc_calloc(count, size);
  count_block(block, 1);
  return block;
}
void *realloc(void *old, size_t size) {
  count_block(old, -1);
  void *block = __libc_realloc(old, size);
  count_block(block != nullptr ? block : old, 1);
  return block;
}
void free(void *block) {
  count_block(block, -1);
  __libc_free(block);
}
}

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int32_t image_width = 576;
constexpr int32_t tall_height = 4000;
constexpr int32_t command_height = 2303;
// Arguments of the benchmarks: a height, and for the command height how the file was written.
constexpr int64_t written_in_pieces = command_height + 1;
constexpr size_t small_piece = 512;

struct bench_file {
  int32_t height;
  bool in_pieces;
  std::filesystem::path directory;
  std::string path;
  std::u16string wide_path;
  size_t file_size = 0;
  size_t pixel_bytes = 0;

  bench_file(int32_t rows, bool pieces) : height(rows), in_pieces(pieces) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zolt-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    path = (directory / ("receipt-" + std::to_string(height) + (pieces ? "-pieces" : "") + ".bmp")).string();
    for (char c : path) wide_path.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));

    const uint32_t stride = image_width * 3;  // 1728, already a multiple of 4
    pixel_bytes = size_t{stride} * height;
    std::vector<uint8_t> bytes(54 + pixel_bytes);
    auto le = [&](size_t at, uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    le(0, 0x4D42, 2);
    le(2, static_cast<uint32_t>(bytes.size()), 4);
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, image_width, 4);
    le(22, static_cast<uint32_t>(height), 4);
    le(26, 1, 2);
    le(28, 24, 2);
    le(34, static_cast<uint32_t>(pixel_bytes), 4);
    // Something like a receipt: strokes, a round logo every 400 rows, paper between, noisy greys.
    uint32_t noise = 12345;
    for (int32_t y = 0; y < height; ++y) {
      uint8_t *row = bytes.data() + 54 + size_t(y) * stride;
      for (int32_t x = 0; x < image_width; ++x) {
        noise = noise * 1103515245u + 12345u;
        const bool ink = ((x / 6 + y / 9) % 5 == 0) || (y % 400 < 80 && (x - 288) * (x - 288) < 120 * 120);
        const auto grey = static_cast<uint8_t>(ink ? 40 + (noise >> 27) : 215 + (noise >> 27));
        row[3 * x] = grey;
        row[3 * x + 1] = grey;
        row[3 * x + 2] = static_cast<uint8_t>(grey ^ ((noise >> 20) & 7));
      }
    }
    // In one piece, or as a program that writes as it goes would: many small unbuffered writes.
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) std::abort();
    if (pieces) std::setvbuf(out, nullptr, _IONBF, 0);
    const size_t piece = pieces ? small_piece : bytes.size();
    for (size_t at = 0; at < bytes.size(); at += piece) {
      std::fwrite(bytes.data() + at, 1, std::min(piece, bytes.size() - at), out);
    }
    std::fclose(out);
    file_size = bytes.size();
  }
  ~bench_file() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  const zolt_wchar *wide() const { return wide_path.c_str(); }
};

std::string file_name(const bench_file &f) {
  return std::to_string(f.height) + " rows" + (f.in_pieces ? ", written in pieces" : "");
}

const bench_file &file(int64_t argument) {
  static const bench_file tall(tall_height, false);
  static const bench_file command(command_height, false);
  static const bench_file pieces(command_height, true);
  if (argument == tall_height) return tall;
  return argument == written_in_pieces ? pieces : command;
}

// The floor: the whole file into memory with one fread. The buffer is made (and touched) once, so
// that the floor is the read alone and does not swing with the allocator's page faults.
void read_whole_file(const bench_file &f) {
  static std::vector<uint8_t> buffer;
  if (buffer.size() < f.file_size) buffer.assign(f.file_size, 1);
  std::FILE *in = std::fopen(f.path.c_str(), "rb");
  const size_t got = std::fread(buffer.data(), 1, f.file_size, in);
  std::fclose(in);
  benchmark::DoNotOptimize(buffer[got - 1]);
}

// Runs `path` alternately with the floor; bytes_per_second counts pixel input.
void against_floor(benchmark::State &state, const std::string &name, const std::function<bool()> &path) {
  const bench_file &f = file(state.range(0));
  zolt::bench::against_floor(state, file_name(f) + "  " + name, [&] { read_whole_file(f); }, path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.pixel_bytes));
}

void fread_floor(benchmark::State &state) {
  const bench_file &f = file(state.range(0));
  for (auto _ : state) {
    const auto start = clock_type::now();
    read_whole_file(f);
    state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.pixel_bytes));
}

// Heap peak of one call on a fresh helper, as a multiple of the command it made, by path.
std::map<std::string, double> &heap_peaks() {
  static std::map<std::string, double> all;
  return all;
}

zolt_helper *helper_for(uint32_t model) {
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, model) != PRT_OK) std::abort();
  // Model 0x1101 prints 384 dots: widened here so that the same file goes the compressed way.
  if (helper->capabilities->dots_per_line < image_width) helper->capabilities->dots_per_line = image_width;
  return helper;
}

void measure_heap_peak(uint32_t model, const bench_file &f, const std::string &name) {
  // A first call outside the measurement: the C library sets up its code-set converters once per
  // process and keeps them.
  zolt_helper *first = helper_for(model);
  if (zolt_helper_add_image(first, f.wide(), 0) != PRT_OK) std::abort();
  zolt_helper_destroy(first);
  zolt_helper *helper = helper_for(model);
  const int64_t before = heap_in_use.load();
  heap_peak.store(before);
  if (zolt_helper_add_image(helper, f.wide(), 0) != PRT_OK) std::abort();
  const double peak = static_cast<double>(heap_peak.load() - before);
  heap_peaks()[name] = peak / helper->data_length;
  zolt_helper_destroy(helper);
}

void add_image(benchmark::State &state, uint32_t model, const std::string &name) {
  const bench_file &f = file(state.range(0));
  if (!f.in_pieces) measure_heap_peak(model, f, name);
  zolt_helper *helper = helper_for(model);
  against_floor(state, name, [&] {
    zolt_helper_reset_data_size(helper);
    const bool ok = zolt_helper_add_image(helper, f.wide(), 0) == PRT_OK;
    benchmark::DoNotOptimize(helper->buffer[helper->data_length - 1]);
    return ok;
  });
  zolt_helper_destroy(helper);
}

void add_image_raster(benchmark::State &state) { add_image(state, 0x1001, "zolt_helper_add_image"); }
void add_image_compressed(benchmark::State &state) {
  add_image(state, 0x1101, "zolt_helper_add_image, compressed (0x1101)");
}

void file_to_rows(benchmark::State &state) {
  const bench_file &f = file(state.range(0));
  std::vector<uint8_t> rows(size_t{(image_width + 7) / 8} * f.height);
  against_floor(state, "bitmap_to_rows (file read and conversion)", [&] {
    mono_bitmap dots{image_width, f.height, rows.data(), 0};
    const bool ok = bitmap_to_rows(f.wide(), &dots) == PRT_OK;
    benchmark::DoNotOptimize(rows.back());
    return ok;
  });
}

void packbits_alone(benchmark::State &state) {
  const bench_file &f = file(state.range(0));
  const uint32_t width_bytes = (image_width + 7) / 8;
  std::vector<uint8_t> rows(size_t{width_bytes} * f.height);
  mono_bitmap dots{image_width, f.height, rows.data(), 0};
  if (bitmap_to_rows(f.wide(), &dots) != PRT_OK) std::abort();
  std::vector<uint8_t> packed(rows.size() * 2);
  against_floor(state, "packbits_rows (rows in memory)", [&] {
    uint32_t count = 0;
    packbits_rows(rows.data(), width_bytes, static_cast<uint32_t>(f.height), packed.data(), &count);
    benchmark::DoNotOptimize(count);
    return true;
  });
}

// The parts of zolt_helper_add_image that no conversion can leave out, each against the same floor:
// the 24-bit packer on as many rows as the file has, taken from a band of 92 rows in the cache (the
// longest band the conversion reads), and the file read in as many pieces as the heap bound leaves
// the conversion (81 reads for the 2303-row file), with nothing converted.
void packer_alone(benchmark::State &state) {
  constexpr int32_t band_rows = 92;
  const bench_file &f = file(state.range(0));
  const uint64_t stride = image_width * 3;
  std::vector<uint8_t> band(band_rows * stride);
  std::FILE *in = std::fopen(f.path.c_str(), "rb");
  if (in == nullptr || std::fseek(in, 54, SEEK_SET) != 0) std::abort();
  if (std::fread(band.data(), 1, band.size(), in) != band.size()) std::abort();
  std::fclose(in);
  const uint64_t row_bytes = (image_width + 7) / 8;
  std::vector<uint8_t> rows(row_bytes * f.height);
  const zolt::true_colour_row_packer pack = zolt::best_row_packer();
  against_floor(state, "24-bit row packer (pixels in the cache)", [&] {
    for (int32_t y = 0; y < f.height; ++y) {
      pack(band.data() + (y % band_rows) * stride, image_width, rows.data() + y * row_bytes);
    }
    benchmark::DoNotOptimize(rows.back());
    return true;
  });
}

void reads_alone(benchmark::State &state) {
  constexpr size_t reads = 81;
  const bench_file &f = file(state.range(0));
  const size_t piece = (f.pixel_bytes + reads - 1) / reads;
  std::vector<uint8_t> band(piece, 1);
  against_floor(state, "the pixels in 81 reads (nothing converted)", [&] {
    std::FILE *in = std::fopen(f.path.c_str(), "rb");
    if (in == nullptr) return false;
    const int descriptor = fileno(in);
    bool ok = true;
    for (size_t at = 0; at < f.pixel_bytes && ok; at += piece) {
      const size_t count = std::min(piece, f.pixel_bytes - at);
      ok = pread(descriptor, band.data(), count, static_cast<off_t>(54 + at)) == static_cast<ssize_t>(count);
    }
    std::fclose(in);
    benchmark::DoNotOptimize(band.back());
    return ok;
  });
}

BENCHMARK(fread_floor)
    ->Arg(tall_height)
    ->Arg(command_height)
    ->Arg(written_in_pieces)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(file_to_rows)->Arg(tall_height)->Arg(command_height)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(add_image_raster)
    ->Arg(command_height)
    ->Arg(written_in_pieces)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(add_image_compressed)
    ->Arg(command_height)
    ->Arg(written_in_pieces)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(packer_alone)->Arg(command_height)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(reads_alone)->Arg(command_height)->Arg(written_in_pieces)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(packbits_alone)->Arg(tall_height)->Arg(command_height)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char **argv) {
  if (!zolt::bench::run_benchmarks(argc, argv)) return 1;

  zolt::bench::print_floor_ratios("Median time of each path as a multiple of one fread of the same file (goal for\n"
                                 "zolt_helper_add_image: 1.5 or less):",
                                 72);
  std::printf("\nHeap peak of one call on a fresh helper as a multiple of the command it made (goal for\n"
              "zolt_helper_add_image: 1.05 or less):\n");
  for (const auto &[name, peak] : heap_peaks()) std::printf("  %-72s %5.3f x command\n", name.c_str(), peak);
  return 0;
}
