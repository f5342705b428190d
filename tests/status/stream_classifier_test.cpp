// The classifier of what printers send: each stream gives the same findings whole, split at any
// byte and byte by byte.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/stream_classifier.h"
#include "support/bytes.h"

namespace {

using zolt::reply_class;
using zolt::test::bytes;
using zolt::test::hex;

// The switch has no default, so a compiler that checks enum switches can warn when a class is
// added; the return after it covers values outside the enum.
const char *name_of(reply_class kind) {
  switch (kind) {
    case reply_class::other: return "other";
    case reply_class::real_time: return "real-time";
    case reply_class::one_byte: return "one-byte";
    case reply_class::printer_information: return "information";
    case reply_class::symbol_information: return "symbol";
    case reply_class::process_id: return "process-id";
  }
  return "?";
}

// The findings as lines: "packet 10 00 0C 00", "information 5F 31 00", "other 41".
struct recording_sink {
  // Packets and items share one list, so a comparison also checks their order relative to each
  // other.
  std::vector<std::string> lines;
  void packet(const uint8_t *four) { lines.push_back("packet " + zolt::test::to_hex(four, 4)); }
  void item(reply_class kind, const uint8_t *data, uint32_t count) {
    lines.push_back(std::string(name_of(kind)) + " " + zolt::test::to_hex(data, count));
  }
};

// Cuts must ascend and lie within the stream. The feed after the loop takes what is left, which is
// the whole stream when there are no cuts.
std::vector<std::string> classify(const bytes &stream, bool packets, const std::vector<size_t> &cuts) {
  zolt::stream_classifier classifier{};
  classifier.recognise_packets(packets);
  recording_sink sink;
  size_t at = 0;
  for (size_t cut : cuts) {
    classifier.feed(stream.data() + at, static_cast<uint32_t>(cut - at), sink);
    at = cut;
  }
  classifier.feed(stream.data() + at, static_cast<uint32_t>(stream.size() - at), sink);
  // Bytes of an unfinished reply or packet are still held at the end. Without this call, 5F 31 10
  // 00 would give no findings at all.
  classifier.release_held(sink);
  return sink.lines;
}

struct stream_case {
  const char *name;
  bool packets;
  const char *stream;
  std::vector<std::string> findings;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing row instead
// of the raw bytes of the struct.
void PrintTo(const stream_case &c, std::ostream *out) { *out << c.name; }

class Classifier : public testing::TestWithParam<stream_case> {};

TEST_P(Classifier, SameFindingsHoweverTheStreamIsSplit) {
  const stream_case &c = GetParam();
  const bytes stream = hex(c.stream);
  EXPECT_EQ(classify(stream, c.packets, {}), c.findings);
  // A stream of n bytes has n - 1 inner split points; 0 and n are left out because they would
  // repeat the whole-stream case.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    EXPECT_EQ(classify(stream, c.packets, {cut}), c.findings) << "split at " << cut;
  }
  std::vector<size_t> every_byte;
  for (size_t cut = 1; cut < stream.size(); ++cut) every_byte.push_back(cut);
  EXPECT_EQ(classify(stream, c.packets, every_byte), c.findings) << "byte by byte";
}

// A reply is reported when its closing 00 arrives, so a packet inside it comes out first: 18 00 0C
// 00 is listed before the version text that surrounds it. Row names become test names and must
// therefore be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Streams, Classifier,
    testing::Values(
        stream_case{"PacketsRecognised", true, "10 00 0C 00 18 00 00 00", {"packet 10 00 0C 00", "packet 18 00 00 00"}},
        stream_case{"PacketsNotAskedFor", false, "10 00 0C 00",
                    {"other 10", "one-byte 00", "one-byte 0C", "one-byte 00"}},
        stream_case{"OneByteReplies", true, "12 7E 00 0F 92 FF",
                    {"real-time 12", "real-time 7E", "one-byte 00", "one-byte 0F", "other 92", "other FF"}},
        stream_case{"VersionReplyWithPacketsAroundAndInside", true,
                    "10 00 00 00 5F 31 2E 18 00 0C 00 32 20 00 30 00 00 00",
                    {"packet 10 00 00 00", "packet 18 00 0C 00", "information 5F 31 2E 32 20 00",
                     "packet 30 00 00 00"}},
        stream_case{"SizeReplyAndProcessId", true, "37 36 34 38 1F 34 38 1F 00 37 22 41 5A 30 7E 00",
                    {"symbol 37 36 34 38 1F 34 38 1F 00", "process-id 37 22 41 5A 30 7E 00"}},
        // Inside a reply, a packet whose first byte could be reply text is text ('0' here).
        stream_case{"PrintableHeaderInsideAReplyIsText", true, "5F 31 30 00",
                    {"information 5F 31 30 00"}},
        // A candidate packet broken off: its first byte is an ordinary byte, the rest again.
        stream_case{"BrokenPacketAtTheTopLevel", true, "10 00 41 92 12",
                    {"other 10", "one-byte 00", "one-byte 41", "other 92", "real-time 12"}},
        stream_case{"BrokenPacketInsideAReply", true, "5F 31 14 20 92 00",
                    {"information 5F 31 14 20 92 00"}},
        stream_case{"UnfinishedReplyIsReleasedAsOrdinaryBytes", true, "5F 31 10 00",
                    {"other 5F", "other 31", "other 10", "other 00"}}),
    [](const testing::TestParamInfo<stream_case> &row) { return std::string(row.param.name); });

TEST(Classifier, TooLongForAReplyIsOrdinaryBytes) {
  bytes stream = {0x5F};
  // With the 5F in front this makes reply_max bytes without a closing 00, so the 00 that follows
  // comes too late to complete a reply.
  stream.insert(stream.end(), zolt::stream_classifier::reply_max - 1, 0x41);
  stream.push_back(0x00);
  const std::vector<std::string> findings = classify(stream, true, {});
  ASSERT_EQ(findings.size(), zolt::stream_classifier::reply_max + 1);
  EXPECT_EQ(findings.front(), "other 5F");
  // Bytes given up from a held reply are reported as "other" and not classified again: 41 on its
  // own would be "one-byte". The 00 arrives after the release and is classified normally.
  EXPECT_EQ(findings[zolt::stream_classifier::reply_max - 1], "other 41");
  EXPECT_EQ(findings.back(), "one-byte 00");
}

TEST(Classifier, AForgottenReplyIsDroppedWholeButItsPacketsStay) {
  zolt::stream_classifier classifier{};
  classifier.recognise_packets(true);
  recording_sink sink;
  const bytes start = hex("5F 31 2E");
  classifier.feed(start.data(), static_cast<uint32_t>(start.size()), sink);
  // The reply has begun but not ended, so its remaining bytes, 32 00, must be swallowed when they
  // come. Dropping just the held part would let them through as one-byte replies.
  classifier.forget_reply_in_progress();
  const bytes rest = hex("10 00 0C 00 32 00 12");
  classifier.feed(rest.data(), static_cast<uint32_t>(rest.size()), sink);
  // The closing 00 ends the dropping, so the 12 behind it counts as a new reply, and the packet
  // that came in between is still reported.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"packet 10 00 0C 00", "real-time 12"}));
  EXPECT_FALSE(classifier.holding());
}

}  // namespace
