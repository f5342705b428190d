// What the interpreter holds, and what it does when memory runs out: text goes out as it comes (a
// run without a line feed is never held whole), and an allocation that fails is a diagnostic and
// the next receipt, never an abort. Allocations are made to fail by this program's own operator
// new, armed by a test with the smallest size that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>

#include "recording.h"
#include "render/render_sink.h"

namespace {

std::atomic<size_t> failing_size{0};  // 0: nothing fails

void *allocate(size_t size) {
  const size_t limit = failing_size.load(std::memory_order_relaxed);
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every form that pairs with the plain delete (the aligned forms keep the library's own pairs).
void *operator new(size_t size) { return allocate(size); }
void *operator new[](size_t size) { return allocate(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

// Allocations of `size` bytes or more fail while it lives.
struct failing_allocations {
  explicit failing_allocations(size_t size) { failing_size = size; }
  ~failing_allocations() { failing_size = 0; }
};

struct text_counter : vp::event_sink {
  size_t text_bytes = 0;
  size_t longest = 0;
  size_t records = 0;
  void command(const vp::command_record &record) override {
    ++records;
    if (record.name != "text") return;
    text_bytes += record.data.size();
    longest = std::max(longest, record.data.size());
  }
};

TEST(VprinterInterpreterMemory, TextWithoutALineFeedGoesOutAsItComes) {
  text_counter sink;
  vp::interpreter printer(setup_of("K1001-A"), sink);
  printer.begin_stream("test");
  const bytes chunk(64 << 10, 'A');
  size_t fed = 0;
  for (int i = 0; i < 128; ++i) {  // 8 MiB in one run
    printer.feed(chunk);
    fed += chunk.size();
    // At most one piece waits for what follows.
    ASSERT_GE(sink.text_bytes + 4096, fed) << "after " << fed << " bytes";
  }
  printer.end_stream();
  EXPECT_EQ(sink.text_bytes, fed);
  EXPECT_EQ(sink.longest, 4096u);
}

// A sink that runs out of memory when it is handed the `when`th element.
struct exhausted_sink : vp::event_sink {
  explicit exhausted_sink(int when) : when_(when) {}
  void output(const vp::element &, const vp::printer_state &) override {
    if (++seen_ == when_) throw std::bad_alloc();
  }
  int when_;
  int seen_ = 0;
};

TEST(VprinterInterpreterMemory, ASinkThatRunsOutIsADiagnosticAndReadingGoesOn) {
  recording_sink lines;
  exhausted_sink failing(4);  // the second line feed
  vp::sink_fan fan;
  fan.add(lines);
  fan.add(failing);
  vp::interpreter printer(setup_of("K1001-A"), fan);
  printer.begin_stream("test");
  printer.feed(hex("41 0A 42 0A 43 0A"));
  printer.end_stream();
  ASSERT_EQ(lines.problems.size(), 1u);
  EXPECT_NE(lines.problems[0].find("000003: out of memory printing it: the receipt in progress is dropped"),
            std::string::npos)
      << lines.problems[0];
  EXPECT_EQ(lines_with_text(lines.lines, "text").size(), 3u);  // C was read and printed after it
  EXPECT_EQ(printer.problems(), 1u);
}

// Ink in the rows above `to`.
bool inked(const zolt::render::canvas &picture, int to) {
  for (int y = 0; y < to && y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.dot(x, y)) return true;
  return false;
}

TEST(VprinterInterpreterMemory, TheReceiptInProgressIsDroppedAndTheNextOnePrints) {
  exhausted_sink failing(3);  // "B"
  zolt::render::render_sink pictures(setup_of("K1001-A"));
  std::vector<zolt::render::canvas> receipts;
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { receipts.push_back(done.receipt.picture); });
  vp::sink_fan fan;
  fan.add(failing);
  fan.add(pictures);
  vp::interpreter printer(setup_of("K1001-A"), fan);
  printer.begin_stream("test");
  // A and B, a cut, C, a cut: A's line goes with B, the feed after B begins fresh paper.
  printer.feed(hex("41 0A 42 0A 1D 56 00 43 0A 1D 56 00"));
  printer.end_stream();
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_EQ(receipts[0].height(), 30 + 9);  // an empty line and the cut mark
  EXPECT_FALSE(inked(receipts[0], 30));
  EXPECT_TRUE(inked(receipts[1], 30));  // C
}

// GS 8 L storing an NV graphic "AB" of 8192 x 2048 dots: 2 MiB of dots.
bytes large_graphic() {
  const size_t width = 8192, height = 2048;
  const size_t count = 11 + width / 8 * height;
  const uint8_t header[] = {0x1D, 0x38, 0x4C, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                            static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24), 0x30, 0x43, 0x30, 0x41, 0x42,
                            0x01, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                            static_cast<uint8_t>(height >> 8), 0x31};
  bytes command(sizeof header + width / 8 * height, 0x55);
  std::copy(std::begin(header), std::end(header), command.begin());
  return command;
}

TEST(VprinterInterpreterMemory, ACommandThatCannotBeHeldIsSkippedWhole) {
  test_printer printer;
  const bytes graphic = large_graphic();
  {
    const failing_allocations fail(1u << 20);
    for (size_t at = 0; at < graphic.size(); at += 65536) {
      printer.printer.feed(std::span<const uint8_t>(graphic).subspan(at, std::min<size_t>(65536, graphic.size() - at)));
    }
    printer.printer.feed(hex("4F 4B 0A"));
    printer.printer.end_stream();
  }
  ASSERT_EQ(printer.sink.problems.size(), 1u) << printer.sink.problems[0];
  EXPECT_NE(printer.sink.problems[0].find("000000: out of memory: skipped, the receipt in progress is dropped (" +
                                          std::to_string(graphic.size()) + " bytes skipped)"),
            std::string::npos)
      << printer.sink.problems[0];
  // None of the graphic's bytes was read as a command; what follows it is.
  ASSERT_EQ(printer.sink.lines.size(), 3u);
  EXPECT_NE(printer.sink.lines[1].find("text  \"OK\""), std::string::npos) << printer.sink.lines[1];
}

TEST(VprinterInterpreterMemory, AHandlerThatRunsOutSkipsItsCommand) {
  test_printer printer;
  bytes stream = large_graphic();
  for (uint8_t b : hex("1D 28 4C 06 00 30 45 41 42 01 01 4F 4B 0A")) stream.push_back(b);  // print it, then text
  {
    const failing_allocations fail(1u << 20);
    printer.printer.feed(stream);  // one chunk: nothing has to wait, the store itself fails
    printer.printer.end_stream();
  }
  ASSERT_EQ(printer.sink.problems.size(), 1u);
  EXPECT_NE(printer.sink.problems[0].find("out of memory: skipped"), std::string::npos) << printer.sink.problems[0];
  EXPECT_EQ(lines_with_text(printer.sink.lines, "text  \"OK\"").size(), 1u);
  EXPECT_EQ(lines_with_text(printer.sink.lines, "not defined").size(), 1u) << printer.sink.lines[1];
}

}  // namespace
}  // namespace zolt::vprinter::test
