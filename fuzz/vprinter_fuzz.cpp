// The virtual printer's parser on fuzzed streams: the first byte picks the model and how the rest is
// cut into chunks. Every byte of the stream must be accounted for once, by a command, a run of text
// or a skipped piece, whatever the chunks (a note on a command taken skips nothing).
#include <cstdint>
#include <cstdlib>

#include "vprinter/interpreter.h"

namespace {

namespace vp = zolt::vprinter;

class accounting : public vp::event_sink {
 public:
  void command(const vp::command_record &record) override { take(record.offset, record.data.size(), record.macro_depth); }
  void problem(const vp::diagnostic &found) override {
    if (found.length > 0) take(found.offset, found.length, found.macro_depth);  // 0: a note on a command taken
  }
  size_t next = 0;

 private:
  void take(size_t offset, size_t length, int depth) {
    if (depth > 0) return;
    if (offset != next || length == 0) std::abort();
    next = offset + length;
  }
};

const char *const models[] = {"K1001-A", "K1102-A", "K1101-A", "B1541-A", "K1011-A", "N3001-A"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  vp::printer_setup setup;
  if (!vp::setup_for_model(models[data[0] % 6], setup)) std::abort();
  const size_t chunk = 1 + (data[0] >> 3);  // 1 to 32 bytes
  const std::span<const uint8_t> stream(data + 1, size - 1);
  accounting sink;
  vp::interpreter printer(setup, sink);
  size_t answered = 0;
  printer.set_reply_writer([&answered](std::span<const uint8_t> reply) { answered += reply.size(); });
  printer.begin_stream("fuzz");
  for (size_t at = 0; at < stream.size(); at += chunk) printer.feed(stream.subspan(at, std::min(chunk, stream.size() - at)));
  printer.end_stream();
  if (sink.next != stream.size()) std::abort();
  return 0;
}
