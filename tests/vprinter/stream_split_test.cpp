// A stream gives the same records, answers and output however it is cut into chunks, and every byte
// of it is accounted for exactly once, by a command, a run of text or a skipped piece.
#include <gtest/gtest.h>

#include <random>

#include "recording.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;
using zolt::test::hex;

bytes representative_stream() {
  const char *const parts[] = {
      "1B 40",                                            // initialize
      "1B 61 01 1B 21 00 1D 42 00 1D 21 11",              // alignment, style, size
      "48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 0A",           // text, LF
      "1C 26 C4 E3 BA C3 0A 1C 2E",                       // double-byte text
      "1B 26 03 41 41 02 01 02 03 04 05 06 1B 25 01 41",  // user-defined character
      "1D 77 02 1D 68 50 1D 48 02 1D 6B 45 03 41 42 43",  // bar code
      "1D 28 6B 03 00 31 43 01 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 52 30",  // QR size
      "1B 4C 1B 57 00 00 00 00 80 01 B7 00 1B 24 01 00 1D 24 01 00",                      // page
      "1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 07 1D 28 6B 03 00 31 51 30 0C",      // QR, FF
      "1D 76 30 00 02 00 02 00 FF 00 FF 00",                                               // raster
      "1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00 1D 28 4C 06 00 30 45 41 42 01 01",
      "1C 71 01 01 00 01 00 FF 81 81 81 81 81 81 FF 1C 70 01 00",
      "1D 3A 1B 45 01 58 0A 1D 3A 1D 5E 02 00 00",  // macro, run twice
      "10 04 01 10 04 04 1B 76 1D 72 02",           // status requests
      "5A 5A 5A 47 45 54 56 45 52 53 49 4F 4E",     // label version request
      "1B FF 01 1B 61 07",                          // problems: unknown, stray, out of range
      "1D 56 41 05",                                // cut
      "54 61 69 6C",                                // text the stream ends with
  };
  bytes stream;
  for (const char *part : parts) {
    const bytes b = hex(part);
    stream.insert(stream.end(), b.begin(), b.end());
  }
  return stream;
}

struct outcome {
  std::vector<std::string> lines;
  bytes replies;
  size_t elements = 0;
};

outcome run_in_chunks(const bytes &stream, const std::vector<size_t> &cuts) {
  test_printer printer;
  size_t from = 0;
  for (size_t cut : cuts) {
    printer.printer.feed(std::span<const uint8_t>(stream.data() + from, cut - from));
    from = cut;
  }
  printer.printer.feed(std::span<const uint8_t>(stream.data() + from, stream.size() - from));
  printer.printer.end_stream();
  return {printer.sink.lines, printer.replies, printer.sink.elements.size()};
}

// Top-level records cover the stream from its first byte to its last, without gap or overlap.
void expect_every_byte_once(const bytes &stream, const recording_sink &sink) {
  size_t next = 0;
  for (const piece &p : sink.pieces) {
    if (p.macro_depth > 0) continue;
    ASSERT_EQ(p.offset, next) << "a gap or an overlap before offset " << p.offset;
    ASSERT_GT(p.length, 0u);
    next = p.offset + p.length;
  }
  EXPECT_EQ(next, stream.size());
}

TEST(VprinterSplit, EverySplitPointGivesTheSameListing) {
  const bytes stream = representative_stream();
  const outcome whole = run_in_chunks(stream, {});
  ASSERT_GT(whole.lines.size(), 40u);
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    const outcome split = run_in_chunks(stream, {cut});
    ASSERT_EQ(split.lines, whole.lines) << "cut at " << cut;
    ASSERT_EQ(split.replies, whole.replies) << "cut at " << cut;
    ASSERT_EQ(split.elements, whole.elements) << "cut at " << cut;
  }
}

// Every cut at one of `points` and at every pair of them (default: every point of the stream) gives
// the records of the whole stream.
void expect_the_same_in_pieces(const bytes &stream, std::vector<size_t> points = {}) {
  if (points.empty()) {
    for (size_t at = 1; at < stream.size(); ++at) points.push_back(at);
  }
  const outcome whole = run_in_chunks(stream, {});
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i; j < points.size(); ++j) {
      const size_t first = points[i], second = points[j];
      std::vector<size_t> cuts{first};
      if (second > first) cuts.push_back(second);
      const outcome split = run_in_chunks(stream, cuts);
      ASSERT_EQ(split.lines, whole.lines) << "cut at " << first << " and " << second;
      ASSERT_EQ(split.replies, whole.replies) << "cut at " << first << " and " << second;
      ASSERT_EQ(split.elements, whole.elements) << "cut at " << first << " and " << second;
    }
  }
}

// Real-time requests, the double-byte switches and the label set's version text inside double-byte
// text, as the fuzzer found them.
TEST(VprinterSplit, VersionTextInsideDoubleByteTextReadsTheSameInPieces) {
  expect_the_same_in_pieces(hex(
      "10 04 04 80 01 40 00 1C 2E 24 01 66 69 6C 65 3A 41 00 F3 04 05 05 05 00 01 1C 26 F0 5A 5A 5A 47 45 54 56 45 52"
      "53 49 4F 4E F0 F0 F0 F0 4E 1B 5A 5A 5A 47 4C 45 54 56 45 52 F0 F0 F0 F0 F0 F0 F0 7E F0 F0 F0 F0 F0 F0 F0 F0 F0"
      "F0 F0 F0 F0 10 04 01 10 04 04 03 12 04 04 1B 76 4E 33 30 30 31 25 2D 41 1D 72 01 1D 6E 02 1D 53 49 4F 49 4E 72"
      "02 1D 49 41"));
}

// A run longer than the longest piece of text: the pieces are cut at the same places, also where a
// double-byte character or the version request lies across the piece's end.
TEST(VprinterSplit, LongRunsAreCutInTheSamePiecesWhateverTheChunks) {
  bytes stream = hex("1C 26");
  while (stream.size() < 4090) {
    for (uint8_t b : hex("41 C4 E3 42")) stream.push_back(b);
  }
  const bytes request = hex("5A 5A 5A 47 45 54 56 45 52 53 49 4F 4E");
  stream.insert(stream.end(), request.begin(), request.end());  // across the first piece's end
  while (stream.size() < 9000) {
    for (uint8_t b : hex("C4 E3 43")) stream.push_back(b);
  }
  stream.push_back(0x0A);
  std::vector<size_t> points{1, 2, 3, 100, 4095, 8200, 8999};
  for (size_t at = 4085; at < 4110; ++at) points.push_back(at);
  expect_the_same_in_pieces(stream, points);

  test_printer printer;
  printer.run(stream);
  EXPECT_EQ(lines_with_text(printer.sink.lines, "ZZZGETVERSION").size(), 1u);
  expect_every_byte_once(stream, printer.sink);
  // One line of thousands of characters: it wraps, which is said once.
  ASSERT_EQ(printer.sink.problems.size(), 1u);
  EXPECT_NE(printer.sink.problems[0].find("would print, but wrong: the text line is"), std::string::npos);
}

TEST(VprinterSplit, ByteByByteAndRandomChunksGiveTheSameListing) {
  const bytes stream = representative_stream();
  const outcome whole = run_in_chunks(stream, {});
  std::vector<size_t> every;
  for (size_t i = 1; i < stream.size(); ++i) every.push_back(i);
  const outcome single = run_in_chunks(stream, every);
  EXPECT_EQ(single.lines, whole.lines);
  EXPECT_EQ(single.replies, whole.replies);

  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<size_t> cuts;
    for (size_t at = 1 + random() % 9; at < stream.size(); at += 1 + random() % 9) cuts.push_back(at);
    EXPECT_EQ(run_in_chunks(stream, cuts).lines, whole.lines) << "round " << round;
  }
}

TEST(VprinterSplit, TheRepresentativeStreamIsFullyAccounted) {
  const bytes stream = representative_stream();
  test_printer printer;
  printer.run(stream);
  expect_every_byte_once(stream, printer.sink);
  // Exactly the three planted problems.
  ASSERT_EQ(printer.sink.problems.size(), 3u);
  EXPECT_NE(printer.sink.problems[0].find("unknown command 1B FF"), std::string::npos);
  EXPECT_NE(printer.sink.problems[1].find("unknown control byte 01"), std::string::npos);
  EXPECT_NE(printer.sink.problems[2].find("ESC a: alignment 7 out of range"), std::string::npos);
  // The macro ran twice: its two commands appear twice more at depth 1.
  size_t replayed = 0;
  for (const piece &p : printer.sink.pieces) replayed += p.macro_depth > 0 ? 1 : 0;
  EXPECT_EQ(replayed, 2u * 3u);
}

// Streams of random bytes, rich in command introducers, never crash the parser and are always
// accounted for byte by byte, whole or cut into random chunks.
TEST(VprinterSplit, RandomStreamsAreAccountedAndNeverCrash) {
  std::mt19937 random(1234);
  const uint8_t favourites[] = {0x10, 0x1B, 0x1C, 0x1D, 0x1E, 0x28, 0x6B, 0x4C, 0x00, 0x01, 0x02, 0x03, 0x30, 0x31, 0x0A, 0xFF};
  for (int round = 0; round < 1200; ++round) {
    bytes stream(random() % 200);
    for (uint8_t &b : stream) b = random() % 2 == 0 ? favourites[random() % sizeof favourites] : static_cast<uint8_t>(random());
    for (const char *model : {"K1001-A", "K1102-A", "K1101-A", "B1541-A"}) {
      test_printer printer(model);
      size_t from = 0;
      while (from < stream.size()) {
        const size_t n = std::min(stream.size() - from, size_t{1} + random() % 17);
        printer.printer.feed(std::span<const uint8_t>(stream.data() + from, n));
        from += n;
      }
      printer.printer.end_stream();
      expect_every_byte_once(stream, printer.sink);
      if (testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "round " << round << " model " << model << ": " << zolt::test::to_hex(stream);
        return;
      }
    }
  }
}

// Valid streams with one byte changed: still accounted, still no crash.
TEST(VprinterSplit, DamagedStreamsAreAccounted) {
  const bytes original = representative_stream();
  std::mt19937 random(99);
  for (size_t at = 0; at < original.size(); ++at) {
    bytes stream = original;
    stream[at] = static_cast<uint8_t>(random());
    test_printer printer;
    printer.run(stream);
    expect_every_byte_once(stream, printer.sink);
    if (testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "byte " << at << " changed";
      return;
    }
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
