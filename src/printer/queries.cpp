// The operations that send a request and read the printer's answer: state, version, drawer, and
// the raw write-then-read pass-through.
#include <cstring>

#include "helper/version.h"
#include "platform/sleep.h"
#include "printer/queries.h"

namespace {

constexpr uint32_t status_reply_wait_ms = 100;
constexpr uint32_t drawer_request_wait_ms = 500;
constexpr uint32_t all_four_requests = 0x0F;

constexpr uint32_t one_byte_replies =
    zolt::class_bit(zolt::reply_class::real_time) | zolt::class_bit(zolt::reply_class::one_byte);

// One reply byte through the port's blocking read.
int32_t read_one_byte(zolt_printer *printer, uint8_t *byte) noexcept {
  uint32_t got = 0;
  ZOLT_TRY(zolt::stream_read(printer, one_byte_replies, byte, 1, &got, zolt::stream_wait::port_timeout));
  return got == 1 ? PRT_OK : ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
}

// Appends one status request, sends it, gives the printer time to answer and reads its byte.
template <class Request>
int32_t ask_status(zolt_printer *printer, Request &&request, uint8_t *reply) noexcept {
  ZOLT_TRY(request(printer->helper));
  ZOLT_TRY(zolt::send_query(printer));
  zolt_sleep_ms(status_reply_wait_ms);
  return read_one_byte(printer, reply);
}

int32_t probe_four_requests(zolt_printer *printer, uint32_t *status) noexcept {
  uint8_t replies[4] = {};
  for (uint32_t n = 1; n <= 4; ++n) {
    ZOLT_TRY(ask_status(
        printer, [n](zolt_helper *helper) { return zolt_helper_transmit_real_time_status(helper, n); },
        &replies[n - 1]));
  }
  printer_status record = {};
  ZOLT_TRY(zolt_helper_parse_real_time_status2(printer->helper, all_four_requests, replies, &record));
  // One bit only, the most urgent first.
  if (record.cover_open != 0) {
    *status = PRT_STATUS_COVER_OPEN;
  } else if (record.offline != 0) {
    *status = PRT_STATUS_OFFLINE;
  } else if (record.paper_end != 0) {
    *status = PRT_STATUS_PAPER_END;
  } else if (record.paper_near_end != 0) {
    *status = PRT_STATUS_PAPER_NEAR_END;
  }
  return PRT_OK;
}

int32_t probe_one_request(zolt_printer *printer, uint32_t *status) noexcept {
  uint8_t reply = 0;
  ZOLT_TRY(ask_status(
      printer, [](zolt_helper *helper) { return zolt_helper_transmit_real_time_status(helper, 1); }, &reply));
  printer_status record = {};
  ZOLT_TRY(zolt_helper_parse_real_time_status(printer->helper, 1, reply, &record));
  if (record.offline != 0) *status = PRT_STATUS_OFFLINE;
  return PRT_OK;
}

int32_t probe_paper_sensor(zolt_printer *printer, uint32_t *status) noexcept {
  uint8_t reply = 0;
  ZOLT_TRY(ask_status(printer, zolt_helper_transmit_paper_sensor_status, &reply));
  printer_status record = {};
  // The paper-sensor reply carries paper end in bit 0, like a transmit-status reply of kind 2.
  ZOLT_TRY(zolt_helper_parse_transmit_status(printer->helper, 2, reply, &record));
  if (record.paper_end != 0) *status = PRT_STATUS_PAPER_END;
  return PRT_OK;
}

int32_t probe_state(zolt_printer *printer, uint32_t *status) noexcept {
  const uint32_t command_class = printer->helper->command_class;
  if ((command_class & CMD_CLASS_STATUS_FOUR) != 0) return probe_four_requests(printer, status);
  if ((command_class & CMD_CLASS_STATUS_ONE) != 0) return probe_one_request(printer, status);
  if ((command_class & CMD_CLASS_STATUS_PAPER) != 0) return probe_paper_sensor(printer, status);
  return PRT_OK;  // a model without a probe: nothing is sent
}

}  // namespace

extern "C" {

int32_t zolt_printer_check_printer_state(zolt_printer *printer, uint32_t *status) noexcept {
  if (status != nullptr) *status = 0;
  ZOLT_TRY(zolt::check_printer(printer));
  if (status == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  const int32_t result = probe_state(printer, status);
  if (result != PRT_OK) *status |= PRT_STATUS_QUERY_FAILED;
  return result;
}

int32_t zolt_printer_get_printer_version(zolt_printer *printer, int32_t *values, int32_t count) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  if (values == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(zolt_helper_request_version(printer->helper));
  ZOLT_TRY(zolt::send_query(printer));
  // A successful read has stored the terminator, so the parser always finds the reply's end.
  uint8_t reply[zolt::reply_buffer_size] = {};
  uint32_t stored = 0;
  ZOLT_TRY(zolt_printer_read_reply(printer, reply, 0, zolt::reply_buffer_size, 0, 0x00, &stored));
  return zolt_helper_parse_version(printer->helper, reinterpret_cast<char *>(reply), values, count);
}

int32_t zolt_printer_get_drawer_state(zolt_printer *printer, uint32_t *state) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  ZOLT_TRY(zolt_helper_get_drawer_state(printer->helper));
  zolt_sleep_ms(drawer_request_wait_ms);
  ZOLT_TRY(zolt::send_query(printer));
  uint8_t reply = 0;
  ZOLT_TRY(read_one_byte(printer, &reply));
  *state = reply == 0x01 ? 1 : 0;
  return PRT_OK;
}

int32_t zolt_printer_directio(zolt_printer *printer, const uint8_t *data, uint32_t length, uint8_t *reply,
                              uint32_t size, uint32_t *reply_length) noexcept {
  if (length == 0 && size == 0) return PRT_OK;
  ZOLT_TRY(zolt::check_printer(printer));
  if ((length > 0 && data == nullptr) || (size > 0 && (reply == nullptr || reply_length == nullptr))) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  zolt_io_port *port = printer->port;
  if (length > 0) {
    // Straight to the port: whatever waits in the helper's buffer stays there.
    uint32_t written = 0;
    ZOLT_TRY(port->methods->write(port, data, 0, length, &written));
  }
  if (size == 0) return PRT_OK;
  *reply_length = 0;
  return zolt::stream_read(printer, zolt::every_class, reply, size, reply_length, zolt::stream_wait::port_timeout);
}

}  // extern "C"
