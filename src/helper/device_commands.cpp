// The device-control commands with rules of their own: drawer and pulse timing, data-carrying
// commands and the NV user memory. Each is one generator on the command convention.
#include <algorithm>

#include "helper/command.h"

namespace {

using zolt::command_bytes;
using zolt::command_sink;
using zolt::generate;

uint8_t low_byte(uint32_t value) noexcept { return static_cast<uint8_t>(value & 0xFFu); }

// The drawer takes its pulse time in 100 ms units (1 to 8) or in milliseconds (101 to 899);
// 0 marks every other value.
int32_t drawer_units(int32_t time) noexcept {
  // Values in neither range give 0, among them 9 to 100 and everything from 900 up.
  if (time >= 1 && time <= 8) return time;
  // The division drops the remainder: 101 to 199 give 1, 250 gives 2 and 899 gives 8, so the
  // result stays within 1 to 8.
  if (time >= 101 && time <= 899) return time / 100;
  return 0;
}

int32_t drawer_pulse(const command_sink &sink, uint32_t pin, int32_t time) noexcept {
  // A time without a valid unit is not refused here: the 0 makes the argument test fail, so a
  // wrong class or a full buffer is reported first.
  const int32_t units = drawer_units(time);
  return generate(
      sink, CMD_CLASS_RECEIPT, 5, [&] { return units != 0; },
      [&](command_bytes &out) { out.bytes({0x10, 0x14, 0x01}).byte(pin).byte(static_cast<uint32_t>(units)); });
}

int32_t generate_pulse(const command_sink &sink, uint32_t pin, uint32_t on_time, uint32_t off_time) noexcept {
  // The pin is tested and sent as this one byte; the digits '0' and '1' (48 and 49) are accepted
  // beside 0 and 1 and go out as given.
  const uint8_t m = low_byte(pin);
  const uint8_t t1 = low_byte(on_time);
  // The off time is never shorter than the on time.
  const uint8_t t2 = std::max(t1, low_byte(off_time));
  return generate(
      sink, CMD_CLASS_RECEIPT, 5, [&] { return m == 0 || m == 1 || m == 48 || m == 49; },
      [&](command_bytes &out) { out.bytes({0x1B, 0x70}).byte(m).byte(t1).byte(t2); });
}

int32_t enable_real_time_command(const command_sink &sink, uint32_t pairs, const uint8_t *data,
                                 uint32_t length) noexcept {
  const uint8_t p = low_byte(pairs);
  // The room test, the null test and the copy share this count, so they cannot disagree and at
  // most 255 data bytes are read. With count 0 the data pointer may be null.
  const uint8_t count = low_byte(length);
  // The 6 covers three prefix bytes, p and the two bytes after it.
  return generate(
      sink, CMD_CLASS_RECEIPT, uint64_t{count} + 6,
      [&] { return (p == 3 || p == 5) && (count == 0 || data != nullptr); },
      [&](command_bytes &out) { out.bytes({0x1D, 0x28, 0x44}).byte(p).bytes({0x00, 0x14}).data(data, count); });
}

// A drawing command: its six header bytes, then exactly `expected` data bytes passed on unchanged.
struct drawing {
  uint8_t header[6];
  // Serves as both the required data length and the size for the room test, so it must match what
  // the header announces to the printer.
  uint8_t expected;
};
constexpr drawing line = {{0x1D, 0x28, 0x51, 0x0C, 0x00, 0x30}, 12};
constexpr drawing rectangle = {{0x1D, 0x28, 0x51, 0x0E, 0x00, 0x31}, 14};

int32_t draw(const command_sink &sink, const drawing &shape, const uint8_t *data, uint32_t length) noexcept {
  const uint8_t count = low_byte(length);
  // Room is tested for the full shape, 18 bytes for a line and 20 for a rectangle, whatever length
  // was passed. A wrong length therefore gives PRT_ERR_PARAM only when that much room is free.
  return generate(
      sink, CMD_CLASS_RECEIPT, uint64_t{shape.expected} + sizeof shape.header,
      [&] { return count == shape.expected && data != nullptr; },
      [&](command_bytes &out) { out.data(shape.header, sizeof shape.header).data(data, count); });
}

constexpr int32_t nv_write_max = 1024;
constexpr int32_t nv_read_max = 80;
constexpr int32_t nv_read_last_address = 1023;

int32_t write_nv(const command_sink &sink, uint32_t address, int32_t count, const uint8_t *data,
                 int32_t length) noexcept {
  // Added in 64 bits so that a length near INT32_MAX cannot overflow. The 10 is four command
  // bytes, four address bytes and two count bytes. A negative length may ask for no room at all,
  // but the argument test then refuses it.
  const int64_t size = int64_t{length} + 10;
  return generate(
      sink, CMD_CLASS_RECEIPT, size > 0 ? static_cast<uint64_t>(size) : 0,
      [&] {
        // These tests must come before the scan: they limit length to 1 through 1024 and rule out
        // null, so the scan never leaves the caller's data.
        if (count < 1 || count > nv_write_max || count != length || data == nullptr) return false;
        // The memory holds text: no control bytes.
        return std::all_of(data, data + length, [](uint8_t byte) { return byte >= 0x20; });
      },
      [&](command_bytes &out) {
        // Numbers go out low byte first: address 258 becomes 02 01 00 00 and count 1024 becomes 00
        // 04.
        out.bytes({0x1C, 0x67, 0x31, 0x00}).le32(address).le16(static_cast<uint32_t>(count));
        out.data(data, static_cast<size_t>(length));
      });
}

int32_t read_nv(const command_sink &sink, int32_t address, int32_t count) noexcept {
  return generate(
      sink, CMD_CLASS_RECEIPT, 10,
      [&] { return count >= 1 && count <= nv_read_max && address >= 0 && address <= nv_read_last_address; },
      [&](command_bytes &out) {
        out.bytes({0x1C, 0x67, 0x32, 0x00}).le32(static_cast<uint32_t>(address)).le16(static_cast<uint32_t>(count));
      });
}

}  // namespace

extern "C" {

int32_t zolt_helper_add_drawer(zolt_helper *helper, uint32_t pin, int32_t time) noexcept {
  return zolt::wrap(helper, drawer_pulse, pin, time);
}

int32_t zolt_helper_add_generate_pulse(zolt_helper *helper, uint32_t pin, uint32_t on_time,
                                       uint32_t off_time) noexcept {
  return zolt::wrap(helper, generate_pulse, pin, on_time, off_time);
}

// For an owned buffer wrap guarantees just 32 free bytes, enough for 26 data bytes. Longer data
// needs room that is already there, or the call gives PRT_ERR_BUFFER.
int32_t zolt_helper_set_enable_real_time_command(zolt_helper *helper, uint32_t p, const uint8_t *data,
                                                 uint32_t length) noexcept {
  return zolt::wrap(helper, enable_real_time_command, p, data, length);
}

int32_t zolt_helper_add_draw_line(zolt_helper *helper, const uint8_t *data, uint32_t length) noexcept {
  return zolt::wrap(helper, draw, line, data, length);
}

int32_t zolt_helper_add_draw_rectangle(zolt_helper *helper, const uint8_t *data, uint32_t length) noexcept {
  return zolt::wrap(helper, draw, rectangle, data, length);
}

// Ten bytes of the headroom go to the command itself, so a text over 22 bytes depends on room made
// beforehand, for example with zolt_helper_reserve.
int32_t zolt_helper_write_nv(zolt_helper *helper, uint32_t address, int32_t count, const uint8_t *data,
                             int32_t length) noexcept {
  return zolt::wrap(helper, write_nv, address, count, data, length);
}

int32_t zolt_helper_read_nv(zolt_helper *helper, int32_t address, int32_t count) noexcept {
  return zolt::wrap(helper, read_nv, address, count);
}

}  // extern "C"
