// The helper level of status back and job confirmation: the process-ID request and the parsers of
// its response and of status packets.
#include "helper/fixed_command.h"
#include "helper/status_forms.h"
#include "zolt/zolt_status.h"

namespace {

namespace forms = zolt::status_forms;

// GS ( H pL pH fn m d1 d2 d3 d4 with fn = m = 48: the printer answers once everything before it is
// processed. The ID bytes are printable, so that a response can never hold a terminator early.
constexpr zolt::fixed_command process_id_request =
    zolt::command({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30},
                  {zolt::byte_in({{0x20, 0x7E}}), zolt::byte_in({{0x20, 0x7E}}), zolt::byte_in({{0x20, 0x7E}}),
                   zolt::byte_in({{0x20, 0x7E}})});

uint8_t flag(bool set) noexcept { return set ? 1 : 0; }

int32_t parse_process_id(const zolt::command_sink &, const uint8_t *reply, uint32_t length, uint8_t *id) noexcept {
  if (id == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (reply == nullptr || length != forms::process_id_response_size || reply[0] != forms::seven_reply_lead ||
      reply[1] != forms::process_id_second || reply[length - 1] != forms::reply_terminator) {
    return ZOLT_FAIL(PRT_ERR_REPLY_FORMAT);
  }
  for (uint32_t i = 0; i < forms::process_id_size; ++i) id[i] = reply[2 + i];
  return PRT_OK;
}

int32_t parse_printer_state(const zolt::command_sink &sink, const uint8_t *packet,
                            zolt_printer_state *state) noexcept {
  if ((sink.command_class & CMD_CLASS_RECEIPT) == 0 || packet == nullptr || state == nullptr ||
      !forms::status_packet(packet)) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  *state = zolt_printer_state{};
  state->known = 1;
  state->online = flag(!forms::packet_offline(packet));
  state->cover_open = flag(forms::packet_cover_open(packet));
  state->paper_end = flag(forms::packet_paper_end(packet));
  state->paper_near_end = flag(forms::packet_paper_near_end(packet));
  state->drawer_open = flag(forms::packet_drawer_high(packet));
  state->feed_button = flag(forms::packet_feed_button(packet));
  state->recoverable_error = flag(forms::packet_recoverable_error(packet));
  state->autocutter_error = flag(forms::packet_autocutter_error(packet));
  state->unrecoverable_error = flag(forms::packet_unrecoverable_error(packet));
  state->auto_recoverable_error = flag(forms::packet_auto_recoverable_error(packet));
  for (uint32_t i = 0; i < forms::status_packet_size; ++i) state->raw[i] = packet[i];
  return PRT_OK;
}

}  // namespace

extern "C" {

int32_t zolt_helper_request_process_id(zolt_helper *helper, const uint8_t *id) noexcept {
  // A NULL ID is refused in the convention's order, as bytes outside the range would be.
  const uint8_t none[forms::process_id_size] = {};
  const uint8_t *d = id != nullptr ? id : none;
  return zolt::add_fixed(helper, process_id_request, d[0], d[1], d[2], d[3]);
}

int32_t zolt_helper_parse_process_id(zolt_helper *helper, const uint8_t *reply, uint32_t length,
                                     uint8_t *id) noexcept {
  return zolt::wrap(helper, parse_process_id, reply, length, id);
}

int32_t zolt_helper_parse_printer_state(zolt_helper *helper, const uint8_t *packet,
                                        zolt_printer_state *state) noexcept {
  return zolt::wrap(helper, parse_printer_state, packet, state);
}

}  // extern "C"
