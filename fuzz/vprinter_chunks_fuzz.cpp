// The virtual printer's interpreter on arbitrary streams, for every kind of model: no crash, only
// diagnostics; and a stream fed in chunks of fuzzed sizes is read exactly as the same stream fed
// whole (the same listing of commands and problems, the same answers and output), since a command
// may be split anywhere.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

#if __has_include("vprinter/interpreter.h")
#include "vprinter/interpreter.h"
#include "vprinter/listing.h"

namespace {

using namespace zolt::vprinter;

struct listing_lines : event_sink {
  std::vector<std::string> lines;
  size_t outputs = 0;
  void command(const command_record &record) override { lines.push_back(listing_line(record)); }
  void problem(const diagnostic &found) override { lines.push_back(listing_line(found)); }
  void output(const element &, const printer_state &) override { ++outputs; }
};

constexpr const char *models[] = {"K1001-A", "K1102-A", "K1101-A", "B1541-A", "V9601-A", "N3001-A"};

struct reading {
  std::vector<std::string> lines;
  size_t outputs;
  std::vector<uint8_t> replies;
  bool operator==(const reading &) const = default;
};

reading read_stream(const printer_setup &setup, const uint8_t *data, size_t size, const uint8_t *cuts,
                    size_t cut_count) {
  listing_lines sink;
  interpreter printer(setup, sink);
  reading out{};
  printer.set_reply_writer([&](std::span<const uint8_t> reply) {
    out.replies.insert(out.replies.end(), reply.begin(), reply.end());
  });
  printer.begin_stream("fuzz");
  size_t at = 0;
  for (size_t i = 0; at < size; ++i) {
    const size_t piece = cut_count == 0 ? size - at : 1 + cuts[i % cut_count] % 64;
    const size_t take = piece < size - at ? piece : size - at;
    printer.feed(std::span<const uint8_t>(data + at, take));
    at += take;
  }
  printer.end_stream();
  out.lines = std::move(sink.lines);
  out.outputs = sink.outputs;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > 20000) return 0;
  zolt::fuzz::reader in(data, size);
  const uint8_t head = in.u8();
  printer_setup setup;
  if (!setup_for_model(models[head % (sizeof models / sizeof models[0])], setup)) zolt::fuzz::fail("model");
  const uint8_t cuts[3] = {in.u8(), in.u8(), in.u8()};
  const uint8_t *stream = in.rest();
  const size_t length = in.rest_size();
  const reading whole = read_stream(setup, stream, length, nullptr, 0);
  const reading pieces = read_stream(setup, stream, length, cuts, 3);
  FUZZ_CHECK(whole == pieces);
  return 0;
}

#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }  // built without the tools
#endif
