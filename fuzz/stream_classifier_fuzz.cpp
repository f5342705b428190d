// The classifier of what printers send, fed arbitrary bytes in arbitrary pieces: the findings are
// the same however the stream is split, every byte is accounted for exactly once, packets and
// replies have their forms; and a reply with status packets put anywhere between its bytes comes
// out whole, the packets beside it.
//
// Input: a mode byte, a seed for the piece sizes, then the stream (mode bit 0: status packets
// recognised; bit 1: build a reply with packets put into it from the rest instead).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helper/status_forms.h"
#include "printer/stream_classifier.h"

namespace {

namespace forms = zolt::status_forms;
using zolt::reply_class;

struct finding {
  bool packet;
  reply_class kind;
  std::vector<uint8_t> bytes;
  bool operator==(const finding &other) const {
    return packet == other.packet && kind == other.kind && bytes == other.bytes;
  }
};

struct recording_sink {
  std::vector<finding> found;
  void packet(const uint8_t *four) { found.push_back({true, reply_class::other, {four, four + 4}}); }
  void item(reply_class kind, const uint8_t *data, uint32_t count) { found.push_back({false, kind, {data, data + count}}); }
};

// Feeds the stream in pieces of the sizes `next_size` gives (0 feeds nothing: an empty read).
template <class Sizes>
std::vector<finding> classify(const std::vector<uint8_t> &stream, bool packets, Sizes &&next_size) {
  zolt::stream_classifier classifier{};
  classifier.recognise_packets(packets);
  recording_sink sink;
  size_t at = 0;
  while (at < stream.size()) {
    size_t piece = next_size();
    if (piece > stream.size() - at) piece = stream.size() - at;
    classifier.feed(stream.data() + at, static_cast<uint32_t>(piece), sink);
    at += piece;
  }
  classifier.release_held(sink);
  FUZZ_CHECK(!classifier.holding());
  return sink.found;
}

void check_forms(const std::vector<finding> &found, size_t stream_size, bool packets) {
  size_t total = 0;
  for (const finding &f : found) {
    total += f.bytes.size();
    if (f.packet) {
      FUZZ_CHECK(packets);
      FUZZ_CHECK(f.bytes.size() == 4 && forms::status_packet(f.bytes.data()));
      continue;
    }
    FUZZ_CHECK(!f.bytes.empty() && f.bytes.size() <= zolt::stream_classifier::reply_max);
    switch (f.kind) {
      case reply_class::other:
      case reply_class::real_time:
      case reply_class::one_byte:
        FUZZ_CHECK(f.bytes.size() == 1);
        if (f.kind == reply_class::real_time) FUZZ_CHECK(forms::real_time_reply(f.bytes[0]));
        if (f.kind == reply_class::one_byte) FUZZ_CHECK(forms::transmit_reply(f.bytes[0]));
        break;
      case reply_class::printer_information:
      case reply_class::symbol_information:
      case reply_class::process_id:
        // A terminated reply: its lead, no terminator before its end.
        FUZZ_CHECK(f.bytes.size() >= 2 && f.bytes.back() == forms::reply_terminator);
        FUZZ_CHECK(f.bytes[0] == (f.kind == reply_class::printer_information ? forms::printer_information_lead
                                                                               : forms::seven_reply_lead));
        FUZZ_CHECK((f.kind == reply_class::process_id) == (f.bytes[1] == forms::process_id_second &&
                                                           f.kind != reply_class::printer_information));
        for (size_t i = 0; i + 1 < f.bytes.size(); ++i) FUZZ_CHECK(f.bytes[i] != forms::reply_terminator);
        break;
    }
  }
  FUZZ_CHECK(total == stream_size);
}

// A version-like reply from the fuzzed text (printable bytes) with packets put between its bytes.
void reply_with_packets(zolt::fuzz::reader &in) {
  std::vector<uint8_t> reply = {forms::printer_information_lead};
  std::vector<uint8_t> stream = {forms::printer_information_lead};
  std::vector<std::vector<uint8_t>> packets;
  while (in.rest_size() > 0 && reply.size() < zolt::stream_classifier::reply_max - 1) {
    const uint8_t b = in.u8();
    if ((b & 0xC0) == 0xC0) {
      // A packet whose first byte cannot be text: 10, 14, 18 or 1C, then three of the form.
      const uint8_t header = static_cast<uint8_t>(0x10 | (b & 0x0C));
      std::vector<uint8_t> packet = {header};
      for (int i = 0; i < 3; ++i) packet.push_back(static_cast<uint8_t>(in.u8() & 0x6F));
      packets.push_back(packet);
      stream.insert(stream.end(), packet.begin(), packet.end());
    } else {
      const uint8_t text = static_cast<uint8_t>(0x20 + b % 0x5F);
      reply.push_back(text);
      stream.push_back(text);
    }
  }
  reply.push_back(forms::reply_terminator);
  stream.push_back(forms::reply_terminator);
  size_t step = 0;
  const std::vector<finding> found = classify(stream, true, [&] { return 1 + (step++ * 7) % 5; });
  FUZZ_CHECK(found.size() == packets.size() + 1);
  for (size_t i = 0; i < packets.size(); ++i) FUZZ_CHECK(found[i].packet && found[i].bytes == packets[i]);
  FUZZ_CHECK(!found.back().packet && found.back().kind == reply_class::printer_information);
  FUZZ_CHECK(found.back().bytes == reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zolt::fuzz::reader in(data, size);
  const uint8_t mode = in.u8();
  uint32_t seed = in.u32();
  if ((mode & 2) != 0) {
    reply_with_packets(in);
    return 0;
  }
  const bool packets = (mode & 1) != 0;
  const std::vector<uint8_t> stream(in.rest(), in.rest() + in.rest_size());
  const std::vector<finding> whole = classify(stream, packets, [&] { return stream.size(); });
  check_forms(whole, stream.size(), packets);
  FUZZ_CHECK(classify(stream, packets, [] { return size_t{1}; }) == whole);
  const std::vector<finding> pieces = classify(stream, packets, [&] {
    seed = seed * 1103515245u + 12345u;
    return size_t{(seed >> 16) % 9};  // 0 to 8 bytes, empty reads included
  });
  FUZZ_CHECK(pieces == whole);
  return 0;
}
