// Collecting a terminated reply by polling the port.
#include "platform/memory.h"
#include "platform/sleep.h"
#include "printer/queries.h"

namespace {

constexpr int reply_polls = 11;
constexpr uint32_t poll_interval_ms = 20;
// The library's own replies (version, QR size) fit here: with no allocation after the request was
// sent, a lack of memory can never leave the printer's answer unread for a later query to take.
constexpr uint32_t inline_scratch = 64;

}  // namespace

extern "C" int32_t zolt_printer_read_reply(zolt_printer *printer, uint8_t *buffer, uint32_t begin, uint32_t end,
                                           uint8_t leading, uint8_t terminator, uint32_t *stored) noexcept {
  if (stored != nullptr) *stored = 0;
  ZOLT_TRY(zolt::check_printer(printer));
  if (buffer == nullptr || stored == nullptr || end < begin) return ZOLT_FAIL(PRT_ERR_PARAM);
  const uint32_t room = end - begin;
  uint8_t local[inline_scratch];
  zolt::owned<uint8_t> allocated;
  uint8_t *scratch = local;
  if (room > inline_scratch) {
    allocated.reset(static_cast<uint8_t *>(zolt_mem_alloc(room)));
    if (allocated == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
    scratch = allocated.get();
  }

  bool collecting = leading == 0;
  bool complete = false;
  int32_t result = PRT_OK;
  uint32_t count = 0;
  for (int poll = 0; poll < reply_polls && !complete; ++poll) {
    uint32_t got = 0;
    result = zolt::stream_read(printer, zolt::terminated_replies, scratch, room, &got, zolt::stream_wait::none);
    if (result != PRT_OK) break;
    if (got > room) got = room;  // a port never hands back more than asked; do not trust it to
    for (uint32_t i = 0; i < got && !complete; ++i) {
      const uint8_t byte = scratch[i];
      if (!collecting) {
        collecting = byte == leading;
        continue;
      }
      // Bytes beyond the room are dropped; a terminator among them does not end the reply.
      if (count == room) continue;
      buffer[begin + count++] = byte;
      complete = byte == terminator;
    }
    if (!complete) zolt_sleep_ms(poll_interval_ms);
  }
  *stored = count;
  if (complete) return PRT_OK;
  return result != PRT_OK ? result : ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
}
