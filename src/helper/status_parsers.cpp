// The status reply parsers. Each checks the reply's fixed bits before it writes any flag, so that a
// failing parse leaves the record as it was. Like the wrappers they give an owned buffer its headroom
// first, although they append nothing.
#include "helper/command.h"
#include "helper/status_forms.h"

namespace {

using zolt::command_sink;

bool receipt_set(const command_sink &sink) noexcept { return (sink.command_class & CMD_CLASS_RECEIPT) != 0; }
uint8_t low_byte(uint32_t value) noexcept { return static_cast<uint8_t>(value & 0xFFu); }
uint8_t flag(bool set) noexcept { return set ? 1 : 0; }

namespace forms = zolt::status_forms;

// Both checks come before the null test, so a caller without a record still learns whether the
// reply is well formed. For request 4, reply 0x1E has the fixed bits (0x1E & 0x93 is 0x12), sets
// paper_near_end and clears paper_end.
int32_t real_time_reply(uint8_t n, uint8_t reply, printer_status *status) noexcept {
  if (n < 1 || n > 4 || !forms::real_time_reply(reply)) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (status == nullptr) return PRT_OK;
  switch (n) {
    case 1:
      status->offline = flag((reply & 0x08) != 0);
      break;
    case 2:
      status->cover_open = flag((reply & 0x04) != 0);
      break;
    case 4:
      // Each paper state is a pair of bits and both must be set: 0x16 carries only 0x04 of the
      // 0x0C pair, so it does not report near end.
      status->paper_near_end = flag((reply & 0x0C) == 0x0C);
      status->paper_end = flag((reply & 0x60) == 0x60);
      break;
    default:  // request 3 carries no flag of the record
      break;
  }
  return PRT_OK;
}

// Only the low bytes of n and reply count, so n = 0x101 is handled as request 1.
int32_t parse_real_time_status(const command_sink &sink, uint32_t n, uint32_t reply,
                               printer_status *status) noexcept {
  if (!receipt_set(sink)) return ZOLT_FAIL(PRT_ERR_PARAM);
  return real_time_reply(low_byte(n), low_byte(reply), status);
}

// Bit n - 1 of the mask selects request n, and its reply is read from replies[n - 1]. The array is
// therefore indexed by request, not packed: mask 0x0A reads replies[1] and replies[3].
int32_t parse_real_time_status2(const command_sink &sink, uint32_t mask, const uint8_t *replies,
                                printer_status *status) noexcept {
  if (!receipt_set(sink)) return ZOLT_FAIL(PRT_ERR_PARAM);
  // Bits above the low four are dropped, so mask 0x10 requests nothing and succeeds even with null
  // replies.
  const uint8_t requests = low_byte(mask) & 0x0F;
  if (requests != 0 && replies == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  for (uint8_t n = 1; n <= 4; ++n) {
    if ((requests & (1u << (n - 1))) != 0) ZOLT_TRY(real_time_reply(n, replies[n - 1], status));
  }
  return PRT_OK;
}

int32_t parse_transmit_status(const command_sink &sink, uint32_t kind, uint32_t reply,
                              printer_status *status) noexcept {
  const uint8_t n = low_byte(kind);
  const uint8_t byte = low_byte(reply);
  // Unlike the real-time parsers, this one refuses a null status. The kind must be 1 or 2; the
  // values 49 and 50, which the request row also admits, fail here.
  if (!receipt_set(sink) || (n != 1 && n != 2) || !forms::transmit_reply(byte) || status == nullptr) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  if (n == 1) {
    status->paper_near_end = flag((byte & 0x03) == 0x03);
    status->paper_end = flag((byte & 0x0C) == 0x0C);
  } else {
    status->paper_end = flag((byte & 0x01) != 0);
  }
  return PRT_OK;
}

// Needs four readable bytes, since the form of the whole packet is checked before a flag is
// written. The packet 38 00 0C 00 gives offline, cover open and paper end, with near end clear. A
// null status only validates the packet.
int32_t parse_automatic_status_back(const command_sink &sink, const uint8_t *replies,
                                    printer_status *status) noexcept {
  if (!receipt_set(sink) || replies == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (!forms::status_packet(replies)) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (status != nullptr) {
    status->offline = flag(forms::packet_offline(replies));
    status->cover_open = flag(forms::packet_cover_open(replies));
    status->paper_near_end = flag(forms::packet_paper_near_end(replies));
    status->paper_end = flag(forms::packet_paper_end(replies));
  }
  return PRT_OK;
}

// The caller provides six bytes in out. No fixed bits are checked, so any reply byte is accepted.
int32_t parse_status2(const command_sink &sink, uint32_t reply, uint8_t *out) noexcept {
  if (!receipt_set(sink) || out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  const uint8_t byte = low_byte(reply);
  // 0x22 has both inverted bits set and the four masked bits clear, so the general path below
  // would give the same six zeros.
  if (byte == 0x22) {
    for (int i = 0; i < 6; ++i) out[i] = 0;
    return PRT_OK;
  }
  // The first two entries are inverted, reporting 1 when their bit is clear: reply 0x00 yields 1,
  // 1, 0, 0, 0, 0.
  out[0] = flag((byte & 0x20) == 0);
  out[1] = flag((byte & 0x02) == 0);
  // The last four are the masked bits themselves, not 0 or 1.
  out[2] = byte & 0x04;
  out[3] = byte & 0x01;
  out[4] = byte & 0x08;
  out[5] = byte & 0x10;
  return PRT_OK;
}

}  // namespace

extern "C" {

int32_t zolt_helper_parse_real_time_status(zolt_helper *helper, uint32_t n, uint32_t reply,
                                           printer_status *status) noexcept {
  return zolt::wrap(helper, parse_real_time_status, n, reply, status);
}

// A non-null replies array must reach at least to the highest request selected in the low four
// bits of the mask.
int32_t zolt_helper_parse_real_time_status2(zolt_helper *helper, uint32_t mask, const uint8_t *replies,
                                            printer_status *status) noexcept {
  return zolt::wrap(helper, parse_real_time_status2, mask, replies, status);
}

int32_t zolt_helper_parse_transmit_status(zolt_helper *helper, uint32_t n, uint32_t reply,
                                          printer_status *status) noexcept {
  return zolt::wrap(helper, parse_transmit_status, n, reply, status);
}

int32_t zolt_helper_parse_ASB_status(zolt_helper *helper, const uint8_t *replies, printer_status *status) noexcept {
  return zolt::wrap(helper, parse_automatic_status_back, replies, status);
}

int32_t zolt_helper_parse_status2(zolt_helper *helper, uint32_t reply, uint8_t *out) noexcept {
  return zolt::wrap(helper, parse_status2, reply, out);
}

}  // extern "C"
