// Device control: drawer, buzzer, real-time commands, macros, print quality, drawing, printer
// information, user NV memory, USB control; and the queries with their answers.
//
// The answers follow the reply forms the library's parsers check: real-time status bytes carry the
// fixed bits 0x12, transmit-status bytes keep bits 4 and 7 clear, automatic status back is four bytes
// whose first has bit 4 set. A paper end also trips the near-end sensor, as on a real roll.
#include <algorithm>
#include <cstdlib>

#include "vprinter/handlers.h"

namespace zolt::vprinter {

// The request number picks which conditions are shown on top of the fixed bits. With the cover
// open and the paper out, request 2 gives 0x12 | 0x04 | 0x20 = 0x36, and request 4 gives 0x12 |
// 0x0C | 0x60 = 0x7E. A number without a case here, such as 3, gets the plain 0x12, so the caller
// still has a byte to send.
bytes real_time_status_byte(const conditions &status, int request) {
  uint8_t b = 0x12;
  switch (request) {
    case 1:
      if (status.drawer_open) b |= 0x04;
      if (status.offline) b |= 0x08;
      break;
    case 2:
      if (status.cover_open) b |= 0x04;
      if (status.paper_end) b |= 0x20;
      break;
    case 4:
      if (status.paper_near_end || status.paper_end) b |= 0x0C;
      if (status.paper_end) b |= 0x60;
      break;
    default:
      break;
  }
  return {b};
}

// Bits 0 and 1 stand for near end, bits 2 and 3 for paper end: 0x00 with enough paper, 0x03 when
// it runs low, 0x0F when it is out. The same byte answers the paper sensor queries and fills the
// third place of asb_packet, so a change here shows in both.
bytes paper_sensor_byte(const conditions &status) {
  uint8_t b = 0;
  if (status.paper_near_end || status.paper_end) b |= 0x03;
  if (status.paper_end) b |= 0x0C;
  return {b};
}

// Drawer, off-line and cover go into the first byte and the paper sensors into the third; the
// second and fourth stay zero. An open drawer with paper near its end gives 14 00 03 00.
bytes asb_packet(const conditions &status) {
  uint8_t first = 0x10;
  if (status.drawer_open) first |= 0x04;
  if (status.offline) first |= 0x08;
  if (status.cover_open) first |= 0x20;
  return {first, 0x00, paper_sensor_byte(status)[0], 0x00};
}

bytes receipt_version_reply(const std::string &firmware) {
  std::string text = "_" + firmware;
  // The test for an empty text must come first, since back() on an empty string is undefined. A
  // version that already ends in a space gets no second one, and an empty one gives "_ " and the
  // NUL.
  if (firmware.empty() || firmware.back() != ' ') text += ' ';
  bytes reply(text.begin(), text.end());
  reply.push_back(0x00);
  return reply;
}

bytes label_version_reply(const std::string &firmware) {
  bytes reply;
  const char *at = firmware.c_str();
  // Each round reads one number and steps over the dot after it, so "2.5" gives 2, 5, 0 and then
  // the closing NUL. Where strtol finds no digits it leaves end at the start, which counts as 0;
  // the position then stays put, so "1.x.3" gives 1, 0, 0. Numbers above 255 are held at 255 to
  // fit the byte.
  for (int i = 0; i < 3; ++i) {
    char *end = nullptr;
    const long n = std::strtol(at, &end, 10);
    reply.push_back(static_cast<uint8_t>(end == at ? 0 : std::clamp(n, 0L, 255L)));
    at = *end == '.' ? end + 1 : end;
  }
  reply.push_back(0x00);
  return reply;
}

namespace {

// Key 1 is the drawer pulse's command number as on_real_time_enable stores it. A missing entry
// means that no setting has arrived yet, and the pulse then counts as enabled.
bool drawer_pulse_enabled(const printer_state &state) {
  const auto found = state.device.real_time_enabled.find(1);
  return found == state.device.real_time_enabled.end() || found->second;
}

// Both drawer commands end here, so the emitted pulse and the drawer status stay in step: a status
// query after a pulse reports the drawer open.
void open_drawer(command_context &c, int pin, int on_ms, int off_ms) {
  c.emit(drawer_pulse{pin, on_ms, off_ms});
  c.setup.status.drawer_open = true;
}

}  // namespace

void on_real_time_status(command_context &c) {
  const int n = c.cmd.at(2);
  static const char *const names[] = {"", "printer", "off-line cause", "error cause", "paper sensor", "", "", "ink"};
  c.description = "real-time status " + std::to_string(n) + " (" + names[n] + ")";
  c.reply(real_time_status_byte(c.setup.status, n));
}

void on_real_time_request(command_context &c) {
  c.description = c.cmd.at(2) == 1 ? "real-time request: recover from an error"
                                   : "real-time request: recover from an error, buffers cleared";
}

void on_drawer_kick(command_context &c) {
  const int pin = c.cmd.at(3);
  // The time byte counts units of 100 ms and serves for both the on and the off time, so 3 gives
  // 300 ms on and 300 ms off.
  const int time = c.cmd.at(4) * 100;
  c.description = "drawer pulse pin " + std::to_string(pin) + ", " + std::to_string(time) + " ms";
  // The description is set before this test, so a disabled pulse is still listed, with the note
  // added, but no pulse is emitted and the drawer status stays as it was. The ordinary pulse in
  // on_pulse does not consult this setting.
  if (!drawer_pulse_enabled(c.state)) {
    c.add("disabled by GS ( D: ignored");
    return;
  }
  open_drawer(c, pin, time, time);
}

void on_power_off(command_context &c) { c.description = "power-off sequence"; }

void on_status_now(command_context &c) {
  if (c.cmd.at(3) == 1) {
    c.description = "transmit basic status";
    c.reply(asb_packet(c.setup.status));
  } else {
    c.description = "transmit battery status (no battery: no answer)";
  }
}

std::string check_clear_buffers(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  static const uint8_t tail[] = {0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08};
  // Compares the seven bytes from offset 3 with the fixed sequence. The command must already hold
  // at least ten bytes, because std::equal with one end iterator does not check the length of the
  // second range.
  if (!std::equal(std::begin(tail), std::end(tail), cmd.data.begin() + 3)) {
    return "parameters must be 01 03 14 01 06 02 08";
  }
  return {};
}

void on_clear_buffers(command_context &c) { c.description = "clear buffers"; }

void on_pulse(command_context &c) {
  // The remainder by 48 lets the binary value and the ASCII digit mean the same: 0 and 48 ('0')
  // give pin 2, 1 and 49 ('1') give pin 5. The same folding is used for other parameters in this
  // file.
  const int pin = c.cmd.at(2) % 48 == 0 ? 2 : 5;
  const int on_ms = c.cmd.at(3) * 2;
  const int off_ms = c.cmd.at(4) * 2;
  // Only the text depends on describing; the pulse and the drawer status below must take effect
  // either way. The times count units of 2 ms, so a byte of 50 is 100 ms and the largest, 255, is
  // 510 ms.
  if (c.describing) {
    c.description = "drawer pulse pin " + std::to_string(pin) + ", on " + std::to_string(on_ms) + " ms, off " +
                    std::to_string(off_ms) + " ms";
  }
  open_drawer(c, pin, on_ms, off_ms);
}

void on_transmit_status(command_context &c) {
  if (c.cmd.at(2) % 48 == 1) {
    c.description = "transmit paper sensor status";
    c.reply(paper_sensor_byte(c.setup.status));
  } else {
    c.description = "transmit drawer status";
    c.reply({static_cast<uint8_t>(c.setup.status.drawer_open ? 0x01 : 0x00)});
  }
}

void on_paper_sensor_status(command_context &c) {
  c.description = "transmit paper sensor status";
  c.reply(paper_sensor_byte(c.setup.status));
}

void on_beeper(command_context &c) {
  const beep sound{c.cmd.at(7), c.cmd.at(8), c.cmd.at(9)};
  c.description = "beep " + std::to_string(sound.count) + " times, on " + std::to_string(sound.on) + ", off " +
                  std::to_string(sound.off);
  c.emit(sound);
}

// ESC B n t: n beeps of t x 100 ms.
void on_buzzer(command_context &c) {
  const beep sound{c.cmd.at(2), c.cmd.at(3), c.cmd.at(3)};
  c.description = "buzzer " + std::to_string(sound.count) + (sound.count == 1 ? " time, " : " times, ") +
                  std::to_string(sound.on * 100) + " ms";
  c.emit(sound);
}

void on_peripheral(command_context &c) {
  c.state.device.peripheral = c.cmd.at(2);
  c.description = "peripheral device " + std::to_string(c.cmd.at(2));
}

std::string check_real_time_enable(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // The settings are pairs of command number and 0 or 1, starting at offset 6. Testing at + 1
  // keeps both bytes of a pair inside the data. The first bad value ends the check with its
  // message, and an empty list passes.
  for (size_t at = 6; at + 1 < cmd.data.size(); at += 2) {
    if (cmd.at(at) < 1 || cmd.at(at) > 2) return "command " + std::to_string(cmd.at(at)) + " out of range (accepted 1-2)";
    if (cmd.at(at + 1) > 1) return "setting " + std::to_string(cmd.at(at + 1)) + " out of range (accepted 0-1)";
  }
  return {};
}

void on_real_time_enable(command_context &c) {
  c.description = "real-time commands:";
  for (size_t at = 6; at + 1 < c.cmd.data.size(); at += 2) {
    const int command = c.cmd.at(at);
    const bool enabled = c.cmd.at(at + 1) == 1;
    // Assignment replaces an earlier setting, so if a command number comes twice in the list the
    // last one holds, though the listing shows both. The wording below treats every number other
    // than 1 as power off, which relies on check_real_time_enable having limited them to 1 and 2.
    c.state.device.real_time_enabled[command] = enabled;
    c.description += std::string(at == 6 ? " " : ", ") + (command == 1 ? "drawer pulse " : "power off ") + on_off(enabled);
  }
}

// One command both starts and ends a definition, so the recording flag decides which it is.
// Starting clears the previous macro at once; ending keeps what was gathered and reports its size.
// A definition with nothing in it therefore leaves no macro to run.
void on_macro(command_context &c) {
  device_settings &device = c.state.device;
  device.macro_recording = !device.macro_recording;
  if (device.macro_recording) {
    c.memory.macro.clear();
    c.description = "macro definition begins";
  } else {
    c.description = "macro definition ends, " + std::to_string(c.memory.macro.size()) + " bytes";
  }
}

void on_run_macro(command_context &c) {
  const int times = c.cmd.at(2);
  c.description = "run the macro " + std::to_string(times) + (times == 1 ? " time" : " times") + ", " +
                  std::to_string(c.cmd.at(3) * 100) + " ms apart" + (c.cmd.at(4) == 1 ? ", each on the feed button" : "");
  if (c.memory.macro.empty()) {
    c.add("no macro defined");
    return;
  }
  // The handler does not replay the bytes itself: it hands the number of runs back through the
  // context. With an empty macro it returns earlier and leaves macro_runs untouched.
  c.macro_runs = times;
}

void on_return_home(command_context &c) { c.description = "return home"; }

void on_setting(command_context &c) {
  // The setting is the lowest bit of the command's last byte, wherever the command's length puts
  // it, so 1 and 49 ('1') both read as on, and 0 and 48 ('0') as off.
  c.description = std::string(c.cmd.row->setting) + " " + on_off((c.cmd.at(c.cmd.data.size() - 1) & 1) != 0);
}

void on_test_print(command_context &c) {
  static const char *const patterns[] = {"", "hexadecimal dump", "self-test", "rolling pattern"};
  // The folded pattern value indexes a table of four texts below, so it must lie between 0 and 3
  // before this handler runs: 2 and 50 both select the self-test.
  const test_print test{c.cmd.at(5) % 48, c.cmd.at(6) % 48};
  c.description = std::string("test print: ") + (test.paper == 0 ? "basic sheet" : "roll paper") + ", " +
                  patterns[test.pattern];
  c.emit(test);
}

void on_print_control_mode(command_context &c) {
  c.state.device.print_control_mode = c.cmd.at(6) % 48;
  c.description = "print control mode " + std::to_string(c.cmd.at(6) % 48);
}

void on_print_density(command_context &c) {
  c.state.device.print_density = c.cmd.at(6);
  c.description = "print density " + std::to_string(c.cmd.at(6));
}

void on_head_energizing(command_context &c) {
  c.state.device.head_energizing = c.cmd.at(6);
  c.description = "thermal head energizing " + std::to_string(c.cmd.at(6));
}

void on_print_speed(command_context &c) {
  c.state.device.print_speed = c.cmd.at(2);
  c.description = "print speed " + std::to_string(c.cmd.at(2));
}

// ESC c 3 n: the sensors whose paper-end signal goes out on the parallel port; ESC c 4 n: those that
// stop printing. Bits 0 and 1 are the roll's near-end sensor, 2 and 3 its end sensor.
void on_paper_sensors(command_context &c) {
  const int n = c.cmd.at(3);
  const bool signal = c.cmd.at(2) == 0x33;
  std::string sensors;
  // The two bits of a sensor count as one: either is enough to name it. The end sensor is named
  // for the parallel-port signal alone, so n = 0x0F gives "roll near end, roll end" for ESC c 3
  // but "roll near end" for ESC c 4, and n = 0x0C gives "none" for the latter.
  if ((n & 0x03) != 0) sensors = "roll near end";
  if (signal && (n & 0x0C) != 0) sensors += sensors.empty() ? "roll end" : ", roll end";
  if (sensors.empty()) sensors = "none";
  c.description = std::string(signal ? "paper-end signal from: " : "stop printing at: ") + sensors;
}

void on_print_colour(command_context &c) {
  const bool red = (c.cmd.at(2) & 1) != 0;
  c.description = red ? "print colour red, not drawn: printed in black" : "print colour black";
}

// GS ( E, the user setup: the reads are answered; what would change the printer's switches or
// restart it is listed and not carried out (the virtual printer's setup is its command line).
void on_user_setup_begin(command_context &c) {
  c.description = "user setting mode begins";
  c.reply({0x37, 0x20, 0x00});
}

void on_user_setup_end(command_context &c) { c.description = "user setting mode ends (restart not carried out)"; }

// Memory switches come as a switch number and eight '0'/'1' bytes, customized values as a number
// and a 16-bit value.
std::string check_user_setup_write(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // Function 3 sets memory switches, with entries of 1 + 8 = 9 bytes; customized values take 1 + 2
  // = 3. The length field also counts the function byte, hence the subtraction: a length of 19
  // leaves 18 bytes, two whole switch entries. The length must be at least 1 for this to hold.
  const size_t entry = cmd.at(5) == 3 ? 9 : 3;
  const size_t settings = cmd.u16(3) - 1;
  if (settings % entry == 0) return {};
  return std::to_string(settings) + " setting bytes, not a whole number of " + std::to_string(entry) + "-byte entries";
}

void on_user_setup_write(command_context &c) {
  c.description = c.cmd.at(5) == 3 ? "set memory switches" : "set customized values";
  c.add("not carried out: the virtual printer keeps its setup");
}

// The switches stand as from the factory: every bit off, bit 8 first.
void on_memory_switch_read(command_context &c) {
  c.description = "transmit memory switch " + std::to_string(c.cmd.at(6));
  // The answer does not depend on the switch number asked for. It is framed like the other 0x37
  // replies here: a header byte, an identifying byte, the content and a closing NUL.
  c.reply({0x37, 0x21, '0', '0', '0', '0', '0', '0', '0', '0', 0x00});
}

void on_customized_value_read(command_context &c) {
  c.description = "transmit customized value " + std::to_string(c.cmd.at(6)) +
                  " (not answered: the virtual printer has no customized values)";
}

void on_draw_line(command_context &c) {
  const std::span<const uint8_t> parameters = c.cmd.from(6);
  c.description = "draw a line: " + hex_bytes(parameters, 16);
  // The element gets its own copy of all the parameter bytes, while the limit of 16 concerns the
  // listing. The flag separates the two shapes: false for a line, true for a rectangle.
  c.emit(drawing{false, bytes(parameters.begin(), parameters.end())});
}

void on_draw_rectangle(command_context &c) {
  const std::span<const uint8_t> parameters = c.cmd.from(6);
  c.description = "draw a rectangle: " + hex_bytes(parameters, 16);
  c.emit(drawing{true, bytes(parameters.begin(), parameters.end())});
}

void on_printer_id(command_context &c) {
  const int n = c.cmd.at(2) == 65 ? 65 : c.cmd.at(2) % 48;
  switch (n) {
    case 1:
      c.description = "transmit printer model id";
      // The mask 0x6F clears bits 4 and 7 of the configured id, so 0xFF goes out as 0x6F.
      c.reply({static_cast<uint8_t>(c.setup.model_id & 0x6F)});
      break;
    case 2:
      c.description = "transmit printer type id";
      c.reply({static_cast<uint8_t>(0x02)});  // an autocutter, no double-byte font on board
      break;
    case 3:
      c.description = "transmit firmware version id";
      // atoi stops at the first character that is not part of the number, so "1.0.0" gives 1, and
      // a text without a leading number gives 0.
      c.reply({static_cast<uint8_t>(std::clamp(std::atoi(c.setup.firmware.c_str()), 0, 0x6F))});
      break;
    default:
      c.description = "transmit firmware version";
      c.reply(receipt_version_reply(c.setup.firmware));
      break;
  }
}

// Answered once everything before it has been printed (the server holds the answer until then).
void on_process_id(command_context &c) {
  // The four ID bytes are sent back unchanged so that the host can match the answer to its
  // request: the ID "0001" returns 37 22 30 30 30 31 00.
  const bytes id{c.cmd.at(7), c.cmd.at(8), c.cmd.at(9), c.cmd.at(10)};
  c.description = "process-ID response request, ID \"" + std::string(id.begin(), id.end()) + "\"";
  bytes reply{0x37, 0x22};
  reply.insert(reply.end(), id.begin(), id.end());
  reply.push_back(0x00);
  c.reply(reply);
}

void on_motion_units(command_context &c) {
  c.state.device.motion_x = c.cmd.at(2);
  c.state.device.motion_y = c.cmd.at(3);
  c.description = "motion units x " + std::to_string(c.cmd.at(2)) + ", y " + std::to_string(c.cmd.at(3));
}

std::string check_write_user_nv(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // The sum is formed in 64 bits, because a 32-bit address near its maximum plus the count would
  // wrap round and pass the test. A block that ends exactly at the last byte of the memory is
  // accepted.
  const uint64_t address = cmd.u32(4);
  const uint64_t count = cmd.u16(8);
  if (address + count > printer_memory::user_nv_size) {
    return "address " + std::to_string(address) + " and count " + std::to_string(count) + " beyond the " +
           std::to_string(printer_memory::user_nv_size) + " bytes of user NV memory";
  }
  for (uint8_t b : cmd.from(10)) {
    if (b < 0x20) return "data byte " + hex_bytes(std::span<const uint8_t>(&b, 1), 1) + " below 20";
  }
  return {};
}

void on_write_user_nv(command_context &c) {
  const size_t address = c.cmd.u32(4);
  const std::span<const uint8_t> data = c.cmd.from(10);
  // There is no bounds test here: the copy relies on check_write_user_nv having accepted the
  // address and count. It writes as many bytes as the command carries, so these must agree with
  // the count that was checked.
  std::copy(data.begin(), data.end(), c.memory.user_nv.begin() + static_cast<std::ptrdiff_t>(address));
  c.description = "write user NV memory at " + std::to_string(address) + ", " + std::to_string(data.size()) +
                  " bytes " + quote_bytes(data);
}

std::string check_read_user_nv(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // Widening the address first makes the whole addition 64-bit, for the same reason as in the
  // write check. on_read_user_nv forms its iterators from these values without a further test.
  if (uint64_t{cmd.u32(4)} + cmd.u16(8) > printer_memory::user_nv_size) {
    return "address " + std::to_string(cmd.u32(4)) + " and count " + std::to_string(cmd.u16(8)) + " beyond the " +
           std::to_string(printer_memory::user_nv_size) + " bytes of user NV memory";
  }
  return {};
}

void on_read_user_nv(command_context &c) {
  const size_t address = c.cmd.u32(4);
  const size_t count = c.cmd.u16(8);
  c.description = "read user NV memory at " + std::to_string(address) + ", " + std::to_string(count) + " bytes";
  // The data goes between a 0x5F header and a closing NUL, so a count of zero still gets an
  // answer, 5F 00.
  bytes reply{0x5F};
  reply.insert(reply.end(), c.memory.user_nv.begin() + static_cast<std::ptrdiff_t>(address),
               c.memory.user_nv.begin() + static_cast<std::ptrdiff_t>(address + count));
  reply.push_back(0x00);
  c.reply(std::move(reply));
}

void on_usb_reset(command_context &c) { c.description = "USB interface reset"; }

void on_usb_status(command_context &c) {
  c.description = "USB status";
  c.reply(real_time_status_byte(c.setup.status, 1));
}

void on_asb_enable(command_context &c) {
  static const char *const names[] = {"drawer", "on line", "error", "paper sensor"};
  const int n = c.cmd.at(2);
  // The low four bits are the enabled groups and the upper ones are dropped, so n = 0x10 switches
  // the function off just as 0 does, without a reply. With n = 0x09 the listing names the drawer
  // and the paper sensor.
  c.state.device.asb_enabled = n & 0x0F;
  if ((n & 0x0F) == 0) {
    c.description = "automatic status back off";
    return;
  }
  c.description = "automatic status back:";
  bool first = true;
  for (int bit = 0; bit < 4; ++bit) {
    if ((n & (1 << bit)) == 0) continue;
    c.description += std::string(first ? " " : ", ") + names[bit];
    first = false;
  }
  // Enabling also sends the present state at once, so the host has a starting point before the
  // first change. The packet is the full one whichever groups were chosen.
  c.reply(asb_packet(c.setup.status));
}

void on_alternative_version(command_context &c) {
  c.description = "version request (alternative command set)";
  c.reply(receipt_version_reply(c.setup.firmware));
}

void on_label_version(command_context &c) {
  c.description = "version request (label command set)";
  c.reply(label_version_reply(c.setup.firmware));
}

}  // namespace zolt::vprinter
