#include "printer/stream_reader.h"

#include <chrono>
#include <cstring>

#include "platform/sleep.h"
#include "printer/printer.h"

namespace zolt {

namespace {

using steady = std::chrono::steady_clock;

constexpr uint8_t item_end = 0x80;
constexpr uint8_t class_of_mark = 0x0F;
constexpr uint32_t scratch_size = 256;
// Reading what has arrived stops after this many reads, so that a printer that never stops talking
// cannot hold a call for ever.
constexpr int arrived_reads_max = 64;
// Ports of another library cannot wait for a caller's timeout: they are polled this often.
constexpr uint32_t foreign_poll_ms = 5;

reply_class class_of(uint8_t mark) noexcept { return static_cast<reply_class>(mark & class_of_mark); }
bool wanted(uint32_t classes, uint8_t mark) noexcept { return (classes & class_bit(class_of(mark))) != 0; }

void remove_range(stream_reader &reader, uint32_t at, uint32_t count) noexcept {
  const uint32_t after = reader.length - at - count;
  std::memmove(reader.bytes + at, reader.bytes + at + count, after);
  std::memmove(reader.marks + at, reader.marks + at + count, after);
  reader.length -= count;
}

// What the classifier finds goes into the reader: packets become the state, the rest is queued.
struct queue_sink {
  stream_reader &reader;
  bool found = false;

  void packet(const uint8_t *four) noexcept {
    std::memcpy(reader.packet, four, sizeof reader.packet);
    std::memcpy(reader.history[reader.packets % status_history], four, sizeof reader.packet);
    ++reader.packets;
    found = true;
  }

  void item(reply_class kind, const uint8_t *data, uint32_t count) noexcept {
    found = true;
    if (count == 0) return;
    if (count > stream_queue_size) {
      data += count - stream_queue_size;
      count = stream_queue_size;
    }
    if (reader.length + count > stream_queue_size) {
      // Full: the oldest bytes give way.
      const uint32_t excess = reader.length + count - stream_queue_size;
      remove_range(reader, 0, excess);
      reader.dropped += excess;
    }
    std::memcpy(reader.bytes + reader.length, data, count);
    std::memset(reader.marks + reader.length, static_cast<int>(kind), count);
    reader.marks[reader.length + count - 1] |= item_end;
    reader.length += count;
  }
};

enum class receive_mode : uint8_t { nowait, port_timeout, within };

// One read from the port in the given mode. Ports of another library have no read within a timeout
// of the caller's: they are polled.
int32_t receive(zolt_io_port *port, uint8_t *buffer, uint32_t size, uint32_t *got, receive_mode mode,
                uint32_t timeout_ms) noexcept {
  *got = 0;
  if (mode == receive_mode::nowait) return port->methods->read_nowait(port, buffer, 0, size, got);
  if (mode == receive_mode::port_timeout) return port->methods->read(port, buffer, 0, size, got);
  const int32_t result = zolt_io_port_read_within(port, buffer, size, got, timeout_ms);
  if (result != PRT_ERR_IO_INVALID_HANDLE) return result;
  const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ZOLT_TRY(port->methods->read_nowait(port, buffer, 0, size, got));
    if (*got > 0) return PRT_OK;
    if (steady::now() >= deadline) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
    zolt_sleep_ms(foreign_poll_ms);
  }
}

// One read through the classifier. *found: something (a packet or an item) was classified.
int32_t classify_next(zolt_printer *printer, receive_mode mode, uint32_t timeout_ms, bool *found,
                      uint32_t *got) noexcept {
  uint8_t scratch[scratch_size];
  const int32_t result = receive(printer->port, scratch, sizeof scratch, got, mode, timeout_ms);
  if (*got > sizeof scratch) *got = sizeof scratch;  // a port never hands back more than asked; do not trust it to
  queue_sink sink{printer->reader};
  printer->reader.classifier.feed(scratch, *got, sink);
  *found = sink.found;
  return result;
}

// Moves queued bytes of the wanted classes into buffer (null: drops them), in order, in one pass
// that closes the gaps they leave. A reader that wants no other bytes takes one item at most: the
// next is another reply, perhaps another reader's.
uint32_t take_bytes(stream_reader &reader, uint32_t classes, uint8_t *buffer, uint32_t size) noexcept {
  const bool one_item = buffer != nullptr && (classes & class_bit(reply_class::other)) == 0;
  bool stopped = false;
  uint32_t taken = 0;
  uint32_t kept = 0;
  for (uint32_t at = 0; at < reader.length; ++at) {
    const uint8_t mark = reader.marks[at];
    if (!stopped && taken < size && wanted(classes, mark)) {
      if (buffer != nullptr) buffer[taken] = reader.bytes[at];
      ++taken;
      stopped = one_item && (mark & item_end) != 0;
      continue;
    }
    reader.bytes[kept] = reader.bytes[at];
    reader.marks[kept] = mark;
    ++kept;
  }
  reader.length = kept;
  return taken;
}

void release_held(stream_reader &reader) noexcept {
  queue_sink sink{reader};
  reader.classifier.release_held(sink);
}

}  // namespace

void reset_stream(stream_reader &reader) noexcept { reader = stream_reader{}; }

bool classifying(const stream_reader &reader) noexcept { return reader.status_back || reader.confirming; }

void stop_confirming(stream_reader &reader) noexcept {
  reader.confirming = false;
  if (!classifying(reader)) release_held(reader);
}

int32_t stream_read(zolt_printer *printer, uint32_t classes, uint8_t *buffer, uint32_t size, uint32_t *got,
                    stream_wait wait) noexcept {
  stream_reader &reader = printer->reader;
  zolt_io_port *port = printer->port;
  if (!classifying(reader)) {
    // Left over from a confirmation: those bytes came first, whatever they are.
    if (reader.length == 0 || size == 0) {
      return wait == stream_wait::none ? port->methods->read_nowait(port, buffer, 0, size, got)
                                       : port->methods->read(port, buffer, 0, size, got);
    }
    if (got != nullptr) *got = take_bytes(reader, every_class, buffer, size);
    return PRT_OK;
  }
  if (got == nullptr || (buffer == nullptr && size > 0)) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
  *got = 0;
  if (size == 0) return PRT_OK;
  *got = take_bytes(reader, classes, buffer, size);
  if (*got > 0) return PRT_OK;
  if (wait == stream_wait::none) {
    const int32_t result = stream_take_in(printer, 0);
    if (result != PRT_OK && result != PRT_ERR_IO_READ_TIMEOUT) return result;
    *got = take_bytes(reader, classes, buffer, size);
    return PRT_OK;
  }
  for (;;) {
    bool found = false;
    uint32_t arrived = 0;
    const int32_t result = classify_next(printer, receive_mode::port_timeout, 0, &found, &arrived);
    if (result == PRT_ERR_IO_READ_TIMEOUT && (classes & class_bit(reply_class::other)) != 0 &&
        reader.classifier.holding()) {
      // The printer went silent: what was held back as a possible packet or reply is the caller's.
      release_held(reader);
    } else if (result != PRT_OK) {
      return result;
    }
    *got = take_bytes(reader, classes, buffer, size);
    if (*got > 0) return PRT_OK;
  }
}

int32_t stream_take_in(zolt_printer *printer, uint32_t timeout_ms) noexcept {
  bool found_any = false;
  for (int i = 0; i < arrived_reads_max; ++i) {
    bool found = false;
    uint32_t got = 0;
    ZOLT_TRY(classify_next(printer, receive_mode::nowait, 0, &found, &got));
    found_any = found_any || found;
    if (got == 0) break;
  }
  if (found_any) return PRT_OK;
  const steady::time_point deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const steady::time_point now = steady::now();
    if (now >= deadline) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    bool found = false;
    uint32_t got = 0;
    ZOLT_TRY(classify_next(printer, receive_mode::within, static_cast<uint32_t>(left), &found, &got));
    if (found) return PRT_OK;
  }
}

void drop_stale_replies(zolt_printer *printer) noexcept {
  stream_reader &reader = printer->reader;
  if (!classifying(reader)) {
    reader.length = 0;
    zolt_io_port *port = printer->port;
    uint8_t scratch[scratch_size];
    for (int i = 0; i < arrived_reads_max; ++i) {
      uint32_t got = 0;
      if (port->methods->read_nowait(port, scratch, 0, sizeof scratch, &got) != PRT_OK || got == 0) break;
    }
    return;
  }
  (void)stream_take_in(printer, 0);
  take_bytes(reader, reply_classes, nullptr, stream_queue_size);
  reader.classifier.forget_reply_in_progress();
}

bool take_item(stream_reader &reader, reply_class kind, uint8_t *out, uint32_t size, uint32_t *length) noexcept {
  uint32_t start = 0;
  while (start < reader.length && class_of(reader.marks[start]) != kind) ++start;
  if (start == reader.length) return false;
  uint32_t end = start;
  while (end < reader.length && (reader.marks[end] & item_end) == 0) ++end;
  const uint32_t count = end < reader.length ? end - start + 1 : end - start;
  const uint32_t copied = count < size ? count : size;
  std::memcpy(out, reader.bytes + start, copied);
  *length = count;
  remove_range(reader, start, count);
  return true;
}

}  // namespace zolt
