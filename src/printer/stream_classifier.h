// Tells apart what a printer sends: automatic status packets, the classes of replies, and anything
// else. The classifier sees one byte at a time and keeps what it needs between calls, so the same
// stream gives the same findings however it is split into reads.
//
// Its findings go to a sink, in stream order:
//   sink.packet(const uint8_t *four_bytes)      a status packet (only while packets are recognised)
//   sink.item(reply_class, const uint8_t *bytes, uint32_t count)
//                                               one reply, or one byte of anything else
// A terminated reply (5F ... 00, 37 ... 00) is handed over whole once its terminator came; status
// packets between its pieces come out before it. A candidate packet or reply is held back until the
// bytes after it decide what it is (release_held hands it over as it stands).
#pragma once

#include <cstdint>

#include "helper/status_forms.h"

namespace zolt {

enum class reply_class : uint8_t {
  other,                // fits no reply form: the caller's
  real_time,            // DLE EOT n reply
  one_byte,             // transmit-status form: paper sensor, drawer, GS r, GS I n
  printer_information,  // 5F ... 00
  symbol_information,   // 37 ... 00, not 37 22 (the QR size reply)
  process_id,           // 37 22 d1 d2 d3 d4 00
};
inline constexpr uint32_t reply_class_count = 6;

constexpr uint32_t class_bit(reply_class c) noexcept { return 1u << static_cast<uint32_t>(c); }
inline constexpr uint32_t every_class = (1u << reply_class_count) - 1;
// The classes a late answer to an earlier question can have: everything but other bytes.
inline constexpr uint32_t reply_classes = every_class & ~class_bit(reply_class::other);

class stream_classifier {
 public:
  // The longest terminated reply; a longer run without its terminator is no reply.
  static constexpr uint32_t reply_max = 128;

  // Whether status packets are recognised (the printer was asked for them); without, their bytes
  // are classified as anything else would be.
  void recognise_packets(bool on) noexcept { packets_ = on; }
  bool recognises_packets() const noexcept { return packets_; }

  template <class Sink>
  void feed(const uint8_t *data, uint32_t count, Sink &sink) noexcept {
    for (uint32_t i = 0; i < count; ++i) take(data[i], true, sink);
  }

  // True while bytes are held back (an unfinished packet or reply).
  bool holding() const noexcept { return candidate_length_ > 0 || reply_length_ > 0; }

  // Hands what is held back over as it stands: the bytes of an unfinished packet or reply become
  // bytes of anything else (status packets found inside an unfinished reply already went out).
  template <class Sink>
  void release_held(Sink &sink) noexcept {
    const uint8_t candidate[status_forms::status_packet_size] = {candidate_[0], candidate_[1], candidate_[2],
                                                                 candidate_[3]};
    const uint32_t candidate_length = candidate_length_;
    candidate_length_ = 0;
    const bool dropping = drop_reply_;
    drop_reply_ = false;
    for (uint32_t i = 0; i < reply_length_; ++i) {
      if (!dropping) sink.item(reply_class::other, &reply_[i], 1);
    }
    reply_length_ = 0;
    for (uint32_t i = 0; i < candidate_length; ++i) sink.item(reply_class::other, &candidate[i], 1);
  }

  // The reply being collected is a late one: it is dropped whole when it ends, however late that
  // is. Status packets inside it still go out.
  void forget_reply_in_progress() noexcept { drop_reply_ = reply_length_ > 0; }

 private:
  // Inside a reply, only a first byte that cannot be reply text starts a packet: cover closed and
  // feed button up (bits 5 and 6 clear) give 10, 14, 18 or 1C.
  static constexpr bool packet_inside_reply(uint8_t byte) noexcept {
    return status_forms::status_packet_header(byte) && (byte & 0x60) == 0;
  }

  template <class Sink>
  void take(uint8_t byte, bool may_start_packet, Sink &sink) noexcept {
    if (candidate_length_ > 0) {
      if (status_forms::transmit_reply(byte)) {
        candidate_[candidate_length_++] = byte;
        if (candidate_length_ == status_forms::status_packet_size) {
          candidate_length_ = 0;
          sink.packet(candidate_);
        }
        return;
      }
      // Broken off: no packet. Its first byte counts as an ordinary byte, then the rest again.
      const uint8_t held[status_forms::status_packet_size] = {candidate_[0], candidate_[1], candidate_[2],
                                                              candidate_[3]};
      const uint32_t length = candidate_length_;
      candidate_length_ = 0;
      take(held[0], false, sink);
      for (uint32_t i = 1; i < length; ++i) take(held[i], true, sink);
      take(byte, true, sink);
      return;
    }
    const bool in_reply = reply_length_ > 0;
    if (packets_ && may_start_packet &&
        (in_reply ? packet_inside_reply(byte) : status_forms::status_packet_header(byte))) {
      candidate_[0] = byte;
      candidate_length_ = 1;
      return;
    }
    if (in_reply) {
      reply_[reply_length_++] = byte;
      if (byte == status_forms::reply_terminator) {
        end_reply(class_of_reply(), sink);
      } else if (reply_length_ == reply_max) {
        end_reply(reply_class::other, sink);  // too long for a reply
      }
      return;
    }
    if (byte == status_forms::printer_information_lead || byte == status_forms::seven_reply_lead) {
      reply_[0] = byte;
      reply_length_ = 1;
      return;
    }
    reply_class single = reply_class::other;
    if (status_forms::real_time_reply(byte)) {
      single = reply_class::real_time;
    } else if (status_forms::transmit_reply(byte)) {
      single = reply_class::one_byte;
    }
    sink.item(single, &byte, 1);
  }

  reply_class class_of_reply() const noexcept {
    if (reply_[0] == status_forms::printer_information_lead) return reply_class::printer_information;
    if (reply_length_ >= 2 && reply_[1] == status_forms::process_id_second) return reply_class::process_id;
    return reply_class::symbol_information;
  }

  template <class Sink>
  void end_reply(reply_class kind, Sink &sink) noexcept {
    const uint32_t length = reply_length_;
    reply_length_ = 0;
    if (drop_reply_) {
      drop_reply_ = false;
      return;
    }
    if (kind != reply_class::other) {
      sink.item(kind, reply_, length);
      return;
    }
    for (uint32_t i = 0; i < length; ++i) sink.item(reply_class::other, &reply_[i], 1);
  }

  uint8_t candidate_[status_forms::status_packet_size];
  uint32_t candidate_length_;
  uint8_t reply_[reply_max];
  uint32_t reply_length_;
  bool packets_;
  bool drop_reply_;
};

}  // namespace zolt
