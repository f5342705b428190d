// Job confirmation: a process-ID request after everything sent so far, and the wait for its
// response, watching the status packets for a job that cannot go on.
#include <chrono>
#include <cstring>

#include "helper/status_forms.h"
#include "printer/printer.h"
#include "zolt/zolt_status.h"

namespace {

using steady = std::chrono::steady_clock;
namespace forms = zolt::status_forms;

constexpr uint32_t id_first = 0x20;
constexpr uint32_t id_values = 0x7F - id_first;  // printable bytes only

// A fresh ID per confirmation: the printer's count mixed with where and when the printer object
// began, so that a response left from another object or run is unlikely to match.
void next_id(zolt_printer *printer, uint8_t *id) noexcept {
  zolt::stream_reader &reader = printer->reader;
  if (reader.confirmations == 0) {
    const auto now = static_cast<uint64_t>(steady::now().time_since_epoch().count());
    reader.confirmations = static_cast<uint32_t>(now ^ (now >> 32) ^ reinterpret_cast<uintptr_t>(printer)) | 1u;
  }
  uint32_t value = reader.confirmations;
  reader.confirmations += 2654435761u;  // odd: steps through every value before repeating
  for (uint32_t i = 0; i < forms::process_id_size; ++i) {
    id[i] = static_cast<uint8_t>(id_first + value % id_values);
    value /= id_values;
  }
}

// The way a status packet says the job cannot go on, or PRT_OK.
int32_t job_stopped(const uint8_t *packet) noexcept {
  if (forms::packet_cover_open(packet)) return ZOLT_FAIL(PRT_ERR_JOB_COVER_OPEN);
  if (forms::packet_paper_end(packet)) return ZOLT_FAIL(PRT_ERR_JOB_PAPER_END);
  if (forms::packet_autocutter_error(packet)) return ZOLT_FAIL(PRT_ERR_JOB_CUTTER_ERROR);
  if (forms::packet_unrecoverable_error(packet) || forms::packet_recoverable_error(packet)) {
    return ZOLT_FAIL(PRT_ERR_JOB_PRINTER_ERROR);
  }
  // Feeding by the button takes the printer off line for a moment; that stops nothing.
  if (forms::packet_offline(packet) && !forms::packet_feed_button(packet)) return ZOLT_FAIL(PRT_ERR_JOB_OFFLINE);
  return PRT_OK;
}

// True once the response with our ID was taken; responses with other IDs are dropped.
bool answered(zolt::stream_reader &reader, const uint8_t *id) noexcept {
  uint8_t response[zolt::stream_classifier::reply_max];
  uint32_t length = 0;
  while (zolt::take_item(reader, zolt::reply_class::process_id, response, sizeof response, &length)) {
    if (length == forms::process_id_response_size && response[length - 1] == forms::reply_terminator &&
        std::memcmp(response + 2, id, forms::process_id_size) == 0) {
      return true;
    }
  }
  return false;
}

int32_t wait_for_response(zolt_printer *printer, const uint8_t *id, uint32_t timeout_ms) noexcept {
  zolt::stream_reader &reader = printer->reader;
  const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (answered(reader, id)) return PRT_OK;
    if (reader.status_back && reader.packets > 0) ZOLT_TRY(job_stopped(reader.packet));
    const steady::time_point now = steady::now();
    if (now >= deadline) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    const int32_t result = zolt::stream_take_in(printer, static_cast<uint32_t>(left));
    if (result != PRT_OK && result != PRT_ERR_IO_READ_TIMEOUT) return result;
  }
}

}  // namespace

extern "C" int32_t zolt_printer_confirm(zolt_printer *printer, uint32_t timeout_ms, zolt_printer_state *state) noexcept {
  if (state != nullptr) *state = zolt_printer_state{};
  ZOLT_TRY(zolt::check_printer(printer));
  zolt::stream_reader &reader = printer->reader;
  uint8_t id[forms::process_id_size];
  next_id(printer, id);
  // What came before the request (a refill's packet, say) counts: it is taken in first.
  reader.confirming = true;
  int32_t result = zolt::stream_take_in(printer, 0);
  if (result == PRT_OK || result == PRT_ERR_IO_READ_TIMEOUT) result = zolt_helper_request_process_id(printer->helper, id);
  if (result == PRT_OK) result = zolt_printer_flush(printer);
  if (result == PRT_OK) result = wait_for_response(printer, id, timeout_ms);
  zolt::stop_confirming(reader);
  if (state != nullptr && reader.packets > 0) {
    (void)zolt_helper_parse_printer_state(printer->helper, reader.packet, state);
    state->packets = reader.packets;
  }
  return result;
}
