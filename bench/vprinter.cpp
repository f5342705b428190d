// The virtual printer's speed: interpreting a text-heavy and an image-heavy capture without
// pictures, and drawing a receipt of 1000 dot rows into a PNG.
//
//   build/default/bench/zolt_bench_vprinter [--benchmark_repetitions=5]
//
// Each capture is about 1 MB, read in 64 KiB chunks as the program reads a file, by an interpreter
// with no sink but one that counts (no listing: the speed of reading itself). bytes_per_second
// counts the capture; `x_scan` is the time over the floor measured in the same run, a scan of the
// same bytes that finds every control byte (what any reader of the stream must at least do);
// `allocations_per_command` counts operator new calls per command and run of text read. The
// receipt case reads, lays out and encodes as PNG (in memory) one receipt of text, a bar code, a QR
// code and a raster image, 1000 dot rows in all; `x_png` is its time over the floor of encoding the
// finished picture alone, measured in the same run.
// Goals: 200 MB/s or more on both captures with no allocation per command; 1 ms or less per receipt.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "render/png_file.h"
#include "render/render_sink.h"
#include "vprinter/interpreter.h"

namespace {

std::atomic<size_t> allocations{0};

// Out of line, so that the compiler does not pair an inlined new with free.
[[gnu::noinline]] void release(void *p) noexcept { std::free(p); }

}  // namespace

void *operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return std::malloc(size == 0 ? 1 : size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, size_t) noexcept { release(p); }
void operator delete[](void *p, size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }

namespace {

namespace vp = zolt::vprinter;
using bytes = std::vector<uint8_t>;
using clock_type = std::chrono::steady_clock;

constexpr size_t megabyte = 1 << 20;
constexpr size_t chunk = 64 << 10;

// Byte by byte: GCC 12 at -O3 takes a range insert into a vector that may be empty for an overflow.
void append(bytes &out, std::initializer_list<uint8_t> b) {
  for (uint8_t byte : b) out.push_back(byte);
}
void append(bytes &out, const std::string &text) {
  for (char c : text) out.push_back(static_cast<uint8_t>(c));
}

// A receipt as point-of-sale programs send them: styled lines of text, a bar code, a QR code, a cut.
bytes text_receipt() {
  bytes r;
  append(r, {0x1B, 0x40, 0x1B, 0x74, 0x13, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11});
  append(r, "ZOLT CAFE\n");
  append(r, {0x1D, 0x21, 0x00});
  append(r, "12 Harbour Street, Portsmouth\n");
  append(r, {0x1B, 0x61, 0x00});
  for (int i = 0; i < 30; ++i) {
    append(r, "Flat white                 2 x 3.50      7.00\n");
    append(r, {0x1B, 0x45, 0x01});
    append(r, "Blueberry muffin           1 x 2.95      2.95\n");
    append(r, {0x1B, 0x45, 0x00, 0x1B, 0x2D, 0x01});
    append(r, "Sparkling water 0.5l       3 x 1.80      5.40\n");
    append(r, {0x1B, 0x2D, 0x00});
  }
  append(r, {0x1D, 0x6B, 0x49, 0x0A, 0x7B, 0x42, 'R', '-', '0', '0', '4', '2', '-', '1'});
  append(r, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x04});
  append(r, {0x1D, 0x28, 0x6B, 0x1B, 0x00, 0x31, 0x50, 0x30});
  append(r, "https://example.com/r/0042");
  append(r, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
  append(r, {0x1B, 0x64, 0x03, 0x1D, 0x56, 0x42, 0x00});
  return r;
}

// Images as programs send them: a raster logo and ESC * bands.
bytes image_receipt() {
  bytes r;
  append(r, {0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 72, 0x00, 0xC8, 0x00});  // 576 x 200 dots
  for (size_t i = 0; i < 72 * 200; ++i) r.push_back(static_cast<uint8_t>(i * 37 % 251));
  append(r, {0x1B, 0x33, 24});
  for (int band = 0; band < 8; ++band) {
    append(r, {0x1B, 0x2A, 33, 0x40, 0x01});  // 320 columns of 24 dots
    for (size_t i = 0; i < 320 * 3; ++i) r.push_back(static_cast<uint8_t>(i * 13 % 253));
    r.push_back(0x0A);
  }
  append(r, {0x1B, 0x32, 0x1D, 0x56, 0x42, 0x00});
  return r;
}

bytes capture(const bytes &receipt) {
  bytes out;
  while (out.size() < megabyte) out.insert(out.end(), receipt.begin(), receipt.end());
  return out;
}

struct counting_sink : vp::event_sink {
  size_t records = 0;
  void command(const vp::command_record &) override { ++records; }
  bool wants_descriptions() const override { return false; }
};

// The floor: one pass that finds every control byte of the capture.
size_t control_bytes(const bytes &data) {
  size_t n = 0;
  for (uint8_t b : data) n += b < 0x20 ? 1 : 0;
  return n;
}

void interpret(benchmark::State &state, const bytes &data) {
  const vp::printer_setup setup = [] {
    vp::printer_setup s;
    vp::setup_for_model("K1001-A", s);
    return s;
  }();
  double reading = 0, floor = 0;
  size_t records = 0, allocated = 0;
  for (auto _ : state) {
    counting_sink sink;
    vp::interpreter printer(setup, sink);
    printer.begin_stream("bench");
    const size_t before = allocations.load();
    const auto start = clock_type::now();
    for (size_t at = 0; at < data.size(); at += chunk) {
      printer.feed(std::span<const uint8_t>(data).subspan(at, std::min(chunk, data.size() - at)));
    }
    printer.end_stream();
    const auto read = clock_type::now();
    allocated += allocations.load() - before;
    benchmark::DoNotOptimize(control_bytes(data));
    const auto scanned = clock_type::now();
    reading += std::chrono::duration<double>(read - start).count();
    floor += std::chrono::duration<double>(scanned - read).count();
    records += sink.records;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["x_scan"] = reading / floor;
  state.counters["allocations_per_command"] = static_cast<double>(allocated) / static_cast<double>(records);
  state.counters["MB_per_s"] = static_cast<double>(state.iterations() * data.size()) / reading / 1e6;
}

void TextHeavyCapture(benchmark::State &state) {
  static const bytes data = capture(text_receipt());
  interpret(state, data);
}
BENCHMARK(TextHeavyCapture)->Unit(benchmark::kMillisecond);

void ImageHeavyCapture(benchmark::State &state) {
  static const bytes data = capture(image_receipt());
  interpret(state, data);
}
BENCHMARK(ImageHeavyCapture)->Unit(benchmark::kMillisecond);

// One receipt of 1000 dot rows: read, laid out, encoded as PNG.
bytes thousand_row_receipt() {
  bytes r;
  append(r, {0x1B, 0x40, 0x1B, 0x61, 0x01});
  for (int i = 0; i < 12; ++i) append(r, "Flat white                 2 x 3.50      7.00\n");
  append(r, {0x1D, 0x68, 0x50, 0x1D, 0x6B, 0x49, 0x0A, 0x7B, 0x42, 'R', '-', '0', '0', '4', '2', '-', '1'});
  append(r, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x06});
  append(r, {0x1D, 0x28, 0x6B, 0x1B, 0x00, 0x31, 0x50, 0x30});
  append(r, "https://example.com/r/0042");
  append(r, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
  append(r, {0x1D, 0x76, 0x30, 0x00, 72, 0x00, 0x90, 0x01});  // 576 x 400 dots
  for (size_t i = 0; i < 72 * 400; ++i) r.push_back(static_cast<uint8_t>(i * 37 % 251));
  append(r, {0x1D, 0x56, 0x00});
  return r;
}

void DrawingAReceipt(benchmark::State &state) {
  static const bytes data = thousand_row_receipt();
  vp::printer_setup setup;
  vp::setup_for_model("K1001-A", setup);
  auto glyphs = std::make_shared<zolt::render::glyph_source>();
  int rows = 0;
  std::vector<uint8_t> png, floor_png;
  zolt::render::canvas picture;
  double drawing = 0, floor = 0;
  for (auto _ : state) {
    const auto start = clock_type::now();
    zolt::render::render_options options;
    options.glyphs = glyphs;
    zolt::render::render_sink pictures(setup, options);
    pictures.on_receipt([&](const zolt::render::finished_receipt &done) {
      rows = done.receipt.picture.height();
      png.clear();
      zolt::render::encode_png(done.receipt.picture, png);
      picture = done.receipt.picture;
    });
    vp::interpreter printer(setup, pictures);
    printer.begin_stream("bench");
    printer.feed(data);
    printer.end_stream();
    benchmark::DoNotOptimize(png.data());
    const auto drawn = clock_type::now();
    // The floor: the finished picture encoded again, what any PNG of it costs.
    floor_png.clear();
    zolt::render::encode_png(picture, floor_png);
    benchmark::DoNotOptimize(floor_png.data());
    const auto encoded = clock_type::now();
    drawing += std::chrono::duration<double>(drawn - start).count();
    floor += std::chrono::duration<double>(encoded - drawn).count();
  }
  state.counters["dot_rows"] = rows;
  state.counters["png_bytes"] = static_cast<double>(png.size());
  state.counters["ms_per_receipt"] = drawing / static_cast<double>(state.iterations()) * 1e3;
  state.counters["x_png"] = drawing / floor;
}
BENCHMARK(DrawingAReceipt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
