// The fixed bits that tell the printer's replies apart, shared by the reply parsers and the reader
// that classifies the incoming stream.
#pragma once

#include <cstdint>

namespace zolt::status_forms {

// A real-time status reply (DLE EOT n): bits 1 and 4 set, bits 0 and 7 clear.
constexpr bool real_time_reply(uint8_t byte) noexcept { return (byte & 0x93) == 0x12; }
// A transmit-status reply (GS r, ESC v, the drawer), and the last three bytes of a status packet:
// bits 4 and 7 clear.
constexpr bool transmit_reply(uint8_t byte) noexcept { return (byte & 0x90) == 0; }
// The first byte of an automatic status packet: 0xx1xx00.
constexpr bool status_packet_header(uint8_t byte) noexcept { return (byte & 0x93) == 0x10; }

inline constexpr uint32_t status_packet_size = 4;

constexpr bool status_packet(const uint8_t *packet) noexcept {
  return status_packet_header(packet[0]) && transmit_reply(packet[1]) && transmit_reply(packet[2]) &&
         transmit_reply(packet[3]);
}

// What a status packet says.
constexpr bool packet_drawer_high(const uint8_t *p) noexcept { return (p[0] & 0x04) != 0; }
constexpr bool packet_offline(const uint8_t *p) noexcept { return (p[0] & 0x08) != 0; }
constexpr bool packet_cover_open(const uint8_t *p) noexcept { return (p[0] & 0x20) != 0; }
constexpr bool packet_feed_button(const uint8_t *p) noexcept { return (p[0] & 0x40) != 0; }
constexpr bool packet_recoverable_error(const uint8_t *p) noexcept { return (p[1] & 0x04) != 0; }
constexpr bool packet_autocutter_error(const uint8_t *p) noexcept { return (p[1] & 0x08) != 0; }
constexpr bool packet_unrecoverable_error(const uint8_t *p) noexcept { return (p[1] & 0x20) != 0; }
constexpr bool packet_auto_recoverable_error(const uint8_t *p) noexcept { return (p[1] & 0x40) != 0; }
constexpr bool packet_paper_near_end(const uint8_t *p) noexcept { return (p[2] & 0x03) == 0x03; }
constexpr bool packet_paper_end(const uint8_t *p) noexcept { return (p[2] & 0x0C) == 0x0C; }

// The leading bytes of the terminated replies: printer information (GS I) and the "7" replies
// (symbol size, and 37 22 for the process-ID response). All end with 00.
inline constexpr uint8_t printer_information_lead = 0x5F;
inline constexpr uint8_t seven_reply_lead = 0x37;
inline constexpr uint8_t process_id_second = 0x22;
inline constexpr uint8_t reply_terminator = 0x00;
inline constexpr uint32_t process_id_size = 4;
inline constexpr uint32_t process_id_response_size = 2 + process_id_size + 1;

}  // namespace zolt::status_forms
