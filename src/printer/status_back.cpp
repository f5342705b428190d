// Status back at the printer level: asking the printer for status packets, and the states they give.
#include <chrono>

#include "printer/printer.h"
#include "zolt/zolt_status.h"

namespace {

using steady = std::chrono::steady_clock;

// Reading may time out; anything else is a failure of the port.
bool failed(int32_t result) noexcept { return result != PRT_OK && result != PRT_ERR_IO_READ_TIMEOUT; }

}  // namespace

extern "C" {

int32_t zolt_printer_enable_status_back(zolt_printer *printer, uint32_t mask) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  ZOLT_TRY(zolt_helper_set_ASB(printer->helper, mask));
  ZOLT_TRY(zolt_printer_flush(printer));
  zolt::stream_reader &reader = printer->reader;
  reader.status_back = (mask & 0xFFu) != 0;
  reader.classifier.recognise_packets(reader.status_back);
  if (!reader.status_back) zolt::stop_confirming(reader);
  return PRT_OK;
}

int32_t zolt_printer_status(zolt_printer *printer, uint32_t timeout_ms, zolt_printer_state *state) noexcept {
  ZOLT_TRY(zolt::check_printer(printer));
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  zolt::stream_reader &reader = printer->reader;
  if (!reader.status_back) return ZOLT_FAIL(PRT_ERR_STATUS_BACK_OFF);
  const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
  int32_t result = zolt::stream_take_in(printer, 0);
  while (!failed(result) && reader.packets == reader.reported) {
    const steady::time_point now = steady::now();
    if (now >= deadline) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    result = zolt::stream_take_in(printer, static_cast<uint32_t>(left));
  }
  if (failed(result)) return result;
  if (reader.packets == 0) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
  // The oldest packet not given yet (the history holds the latest few), or else the latest again.
  const bool changed = reader.packets != reader.reported;
  uint32_t next = reader.packets - 1;
  if (changed) {
    next = reader.reported;
    if (reader.packets - next > zolt::status_history) next = reader.packets - zolt::status_history;
  }
  ZOLT_TRY(zolt_helper_parse_printer_state(printer->helper, reader.history[next % zolt::status_history], state));
  state->changed = changed ? 1 : 0;
  state->packets = next + 1;
  reader.reported = next + 1;
  return PRT_OK;
}

}  // extern "C"
