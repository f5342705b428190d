// The mechanical device-control commands: one table row each, walked by the fixed-command generator.
#include "helper/fixed_command.h"
#include "helper/status_requests.h"

namespace {

using zolt::any_byte;
using zolt::byte_in;
using zolt::command;
using zolt::fixed_command;

// The generator wants every bit of a row's class word present, so these rows need both classes,
// not either one.
constexpr uint32_t usb_board = CMD_CLASS_RECEIPT | CMD_CLASS_USB_CONTROL;

// Seven fixed bytes and three parameters make 10 bytes. Only the first parameter has a range; the
// other two go out as their low 8 bits, whatever they are.
constexpr fixed_command beeper = command({0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64},
                                         {byte_in({{0, 63}}), any_byte(), any_byte()});
constexpr fixed_command peripheral_device = command({0x1B, 0x3D}, {byte_in({{1, 3}})});
constexpr fixed_command send_real_time_request = command({0x10, 0x05}, {byte_in({{1, 2}})});
// Two single-value ranges: 1 and 5 pass, while 2, 3 and 4 are refused.
constexpr fixed_command transmit_specified_status = command({0x10, 0x14, 0x07}, {byte_in({{1, 1}, {5, 5}})});
// The whole command is fixed, so its ten bytes sit in the prefix, which holds at most 12.
constexpr fixed_command clear_buffer = command({0x10, 0x14, 0x08, 0x01, 0x03, 0x14, 0x01, 0x06, 0x02, 0x08});
constexpr fixed_command power_off_sequence = command({0x10, 0x14, 0x02, 0x01, 0x08});
constexpr fixed_command macro_definition = command({0x1D, 0x3A});
// The first parameter is tested after it is cut to 8 bits, so 256 counts as 0 and is refused just
// as 0 is.
constexpr fixed_command execute_macro = command({0x1D, 0x5E}, {byte_in({{1, 255}}), any_byte(), byte_in({{0, 1}})});
constexpr fixed_command return_home = command({0x1B, 0x3C});
constexpr fixed_command unidirectional_print = command({0x1B, 0x55}, {any_byte()});
// Both parameters take a number or its ASCII digit (48 is '0') and send it unchanged. The ranges
// differ: the first starts at 0, the second at 1.
constexpr fixed_command test_print = command({0x1D, 0x28, 0x41, 0x02, 0x00},
                                             {byte_in({{0, 2}, {48, 50}}), byte_in({{1, 3}, {49, 51}})});
constexpr fixed_command print_control_mode = command({0x1D, 0x28, 0x4B, 0x02, 0x00, 0x30}, {byte_in({{0, 4}, {48, 52}})});
constexpr fixed_command print_density = command({0x1D, 0x28, 0x4B, 0x02, 0x00, 0x31}, {any_byte()});
// 128 stands alone as a third range; 5 to 47, 53 to 127 and everything above 128 are refused.
constexpr fixed_command head_energizing = command({0x1D, 0x28, 0x4B, 0x02, 0x00, 0x61},
                                                  {byte_in({{0, 4}, {48, 52}, {128, 128}})});
constexpr fixed_command print_speed = command({0x1D, 0x45}, {any_byte()});
constexpr fixed_command transmit_printer_id = command({0x1D, 0x49}, {byte_in({{1, 3}, {49, 51}})});
constexpr fixed_command motion_units = command({0x1D, 0x50}, {any_byte(), any_byte()});
// The empty parameter list is spelled out because the class bits are the third argument; left out,
// the row would fall back to CMD_CLASS_RECEIPT.
constexpr fixed_command usb_reset = command({0x1E, 0x1E, 0x1E}, {}, usb_board);
constexpr fixed_command usb_status = command({0x1E, 0x04, 0x10}, {}, usb_board);

}  // namespace

extern "C" {

// Takes its row and its first argument from the shared status rows instead of the table above, so
// a change to those rows reaches this command too.
int32_t zolt_helper_get_drawer_state(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, zolt::status_rows::transmit_status, zolt::status_rows::drawer_kind);
}

// The arguments must follow the order of the row's parameters, since generate_fixed matches them
// by position.
int32_t zolt_helper_set_beeper(zolt_helper *helper, uint32_t n, uint32_t t1, uint32_t t2) noexcept {
  return zolt::add_fixed(helper, beeper, n, t1, t2);
}

int32_t zolt_helper_set_peripheral_device(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, peripheral_device, n);
}

int32_t zolt_helper_set_send_real_time_request(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, send_real_time_request, n);
}

int32_t zolt_helper_set_transmit_specified_status_in_real_time(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, transmit_specified_status, n);
}

// The row has no parameters, so the four default zeros are ignored and cannot cause a refusal.
int32_t zolt_helper_set_clear_buffer(zolt_helper *helper) noexcept { return zolt::add_fixed(helper, clear_buffer); }

int32_t zolt_helper_set_execute_power_off_sequence(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, power_off_sequence);
}

// In ESC/POS this command both starts and ends a definition, so one call goes before the commands
// to record and another after them.
int32_t zolt_helper_set_macro(zolt_helper *helper) noexcept { return zolt::add_fixed(helper, macro_definition); }

int32_t zolt_helper_add_execute_macro(zolt_helper *helper, uint32_t repeat, uint32_t wait, uint32_t mode) noexcept {
  return zolt::add_fixed(helper, execute_macro, repeat, wait, mode);
}

int32_t zolt_helper_set_return_home(zolt_helper *helper) noexcept { return zolt::add_fixed(helper, return_home); }

int32_t zolt_helper_set_unidirectional_print_mode(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, unidirectional_print, n);
}

int32_t zolt_helper_add_test_print(zolt_helper *helper, uint32_t paper, uint32_t pattern) noexcept {
  return zolt::add_fixed(helper, test_print, paper, pattern);
}

int32_t zolt_helper_set_print_control_mode(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, print_control_mode, n);
}

// Any byte is accepted, so the argument itself cannot cause PRT_ERR_PARAM: 300 goes out as 44.
int32_t zolt_helper_set_print_density(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, print_density, n);
}

int32_t zolt_helper_set_thermal_head_energizing_number(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, head_energizing, n);
}

int32_t zolt_helper_set_print_speed(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, print_speed, n);
}

// Only appends the request to the buffer; sending it and reading the printer's reply are up to the
// caller.
int32_t zolt_helper_set_transmit_printer_id(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, transmit_printer_id, n);
}

// Zero is accepted for either unit, and x is written before y.
int32_t zolt_helper_set_horizontal_and_vertical_motion_units(zolt_helper *helper, uint32_t x, uint32_t y) noexcept {
  return zolt::add_fixed(helper, motion_units, x, y);
}

// A helper lacking either class bit gets PRT_ERR_MODEL_TYPE and no bytes are appended, though wrap
// may already have grown an owned buffer by then.
int32_t zolt_helper_usb_ctl_reset(zolt_helper *helper) noexcept { return zolt::add_fixed(helper, usb_reset); }

int32_t zolt_helper_usb_ctl_get_status(zolt_helper *helper) noexcept { return zolt::add_fixed(helper, usb_status); }

}  // extern "C"
