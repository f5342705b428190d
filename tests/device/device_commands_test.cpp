// The device-control commands: accepted and refused values, exact bytes, the convention's order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// Checks what the device-control commands append, which values they refuse and in which order the
// reasons for refusal are tested. One table of cases drives the first two tests: one runs the rows
// on a roomy helper, the other reruns the accepted rows with the wrong model, with exactly enough
// room and with one byte too few. The remaining tests build their own helpers for what a table row
// cannot express, such as command class bits, buffer growth, failed allocation and a null helper.
struct command_case {
  const char *name;
  // Takes the helper as its argument instead of capturing one, so that the same call can be
  // repeated on helpers of different models and buffer sizes.
  std::function<int32_t(zolt_helper *)> operation;
  // Rows with PRT_OK here are also the ones the class and room test reuses; it skips the others.
  int32_t expected;
  const char *stream;  // the bytes appended on success
  // Rows that leave out the fifth value get true. The flag only selects how the first test
  // compares the bytes; the class and room test ignores it.
  bool printer_input = true;  // false: exact bytes the printer refuses, compared but not replayed
};

// Exactly 12 bytes, the one length the line command accepts. The row that passes 13 claims more
// than the array holds, so the length has to be refused before the data is read.
const bytes line_data = hex("00 00 0A 00 64 00 0A 00 01 01 01 00");
const bytes rectangle_data = hex("00 00 0A 00 64 00 0A 00 64 00 01 01 01 00");
// Nine bytes in three groups of three, which the accepted row expects unchanged at the end of its
// stream.
const bytes real_time_pairs = hex("01 02 00 02 02 00 03 02 00");
const bytes nv_text = {'A', 'B', 'C'};

// Builds the table anew on each call. The lambdas capture nothing and reach their data through the
// constants above, which therefore have to stay at namespace scope. Refused rows carry an empty
// stream.
std::vector<command_case> device_cases() {
  using h = zolt_helper *;
  // Some values are converted on the way. Drawer times 1 to 8 pass through, while 101 to 899 are
  // divided by 100 and rounded down, so 150 gives 01 and 899 gives 08; 100 and 900 are both
  // refused. A pulse off time shorter than the on time is raised to it, so 20 and 10 give 14 14.
  // Numbers of several bytes go out low byte first: NV address 1023 is FF 03 00 00 and a count of
  // 80 is 50 00.
  return {
      {"drawer 5", [](h x) { return zolt_helper_add_drawer(x, 0, 5); }, PRT_OK, "10 14 01 00 05"},
      {"drawer 1", [](h x) { return zolt_helper_add_drawer(x, 1, 1); }, PRT_OK, "10 14 01 01 01"},
      {"drawer 8", [](h x) { return zolt_helper_add_drawer(x, 0, 8); }, PRT_OK, "10 14 01 00 08"},
      {"drawer 101 ms", [](h x) { return zolt_helper_add_drawer(x, 0, 101); }, PRT_OK, "10 14 01 00 01"},
      {"drawer 150 ms", [](h x) { return zolt_helper_add_drawer(x, 0, 150); }, PRT_OK, "10 14 01 00 01"},
      {"drawer 200 ms", [](h x) { return zolt_helper_add_drawer(x, 0, 200); }, PRT_OK, "10 14 01 00 02"},
      {"drawer 899 ms", [](h x) { return zolt_helper_add_drawer(x, 0, 899); }, PRT_OK, "10 14 01 00 08"},
      {"drawer pin untested", [](h x) { return zolt_helper_add_drawer(x, 0x1FF, 2); }, PRT_OK, "10 14 01 FF 02"},
      {"drawer 0", [](h x) { return zolt_helper_add_drawer(x, 0, 0); }, PRT_ERR_PARAM, ""},
      {"drawer 9", [](h x) { return zolt_helper_add_drawer(x, 0, 9); }, PRT_ERR_PARAM, ""},
      {"drawer 100", [](h x) { return zolt_helper_add_drawer(x, 0, 100); }, PRT_ERR_PARAM, ""},
      {"drawer 900", [](h x) { return zolt_helper_add_drawer(x, 0, 900); }, PRT_ERR_PARAM, ""},
      {"drawer -1", [](h x) { return zolt_helper_add_drawer(x, 0, -1); }, PRT_ERR_PARAM, ""},
      {"pulse off longer", [](h x) { return zolt_helper_add_generate_pulse(x, 0, 10, 20); }, PRT_OK, "1B 70 00 0A 14"},
      {"pulse off raised", [](h x) { return zolt_helper_add_generate_pulse(x, 0, 20, 10); }, PRT_OK, "1B 70 00 14 14"},
      {"pulse pin 49", [](h x) { return zolt_helper_add_generate_pulse(x, 49, 1, 2); }, PRT_OK, "1B 70 31 01 02"},
      {"pulse pin 256 is 0", [](h x) { return zolt_helper_add_generate_pulse(x, 256, 1, 2); }, PRT_OK, "1B 70 00 01 02"},
      {"pulse pin 2", [](h x) { return zolt_helper_add_generate_pulse(x, 2, 1, 2); }, PRT_ERR_PARAM, ""},
      {"pulse pin 50", [](h x) { return zolt_helper_add_generate_pulse(x, 50, 1, 2); }, PRT_ERR_PARAM, ""},
      {"drawer state", [](h x) { return zolt_helper_get_drawer_state(x); }, PRT_OK, "1D 72 02"},
      {"beeper", [](h x) { return zolt_helper_set_beeper(x, 1, 2, 3); }, PRT_OK, "1B 28 41 05 00 61 64 01 02 03"},
      {"beeper 63", [](h x) { return zolt_helper_set_beeper(x, 63, 0, 255); }, PRT_OK, "1B 28 41 05 00 61 64 3F 00 FF"},
      {"beeper 64", [](h x) { return zolt_helper_set_beeper(x, 64, 2, 3); }, PRT_ERR_PARAM, ""},
      {"peripheral 3", [](h x) { return zolt_helper_set_peripheral_device(x, 3); }, PRT_OK, "1B 3D 03"},
      {"peripheral 0", [](h x) { return zolt_helper_set_peripheral_device(x, 0); }, PRT_ERR_PARAM, ""},
      {"peripheral 4", [](h x) { return zolt_helper_set_peripheral_device(x, 4); }, PRT_ERR_PARAM, ""},
      {"real-time request 2", [](h x) { return zolt_helper_set_send_real_time_request(x, 2); }, PRT_OK, "10 05 02"},
      {"real-time request 3", [](h x) { return zolt_helper_set_send_real_time_request(x, 3); }, PRT_ERR_PARAM, ""},
      {"specified status 1", [](h x) { return zolt_helper_set_transmit_specified_status_in_real_time(x, 1); }, PRT_OK, "10 14 07 01"},
      {"specified status 5", [](h x) { return zolt_helper_set_transmit_specified_status_in_real_time(x, 5); }, PRT_OK, "10 14 07 05"},
      {"specified status 2", [](h x) { return zolt_helper_set_transmit_specified_status_in_real_time(x, 2); }, PRT_ERR_PARAM, ""},
      {"enable real time 3", [](h x) { return zolt_helper_set_enable_real_time_command(x, 3, real_time_pairs.data(), 9); }, PRT_OK,
       "1D 28 44 03 00 14 01 02 00 02 02 00 03 02 00", false},
      {"enable real time 5, no data", [](h x) { return zolt_helper_set_enable_real_time_command(x, 5, nullptr, 0); }, PRT_OK, "1D 28 44 05 00 14", false},
      {"enable real time 4", [](h x) { return zolt_helper_set_enable_real_time_command(x, 4, real_time_pairs.data(), 9); }, PRT_ERR_PARAM, ""},
      {"enable real time without data", [](h x) { return zolt_helper_set_enable_real_time_command(x, 3, nullptr, 3); }, PRT_ERR_PARAM, ""},
      {"clear buffer", [](h x) { return zolt_helper_set_clear_buffer(x); }, PRT_OK, "10 14 08 01 03 14 01 06 02 08"},
      {"power off", [](h x) { return zolt_helper_set_execute_power_off_sequence(x); }, PRT_OK, "10 14 02 01 08"},
      {"macro", [](h x) { return zolt_helper_set_macro(x); }, PRT_OK, "1D 3A"},
      {"execute macro", [](h x) { return zolt_helper_add_execute_macro(x, 1, 7, 1); }, PRT_OK, "1D 5E 01 07 01"},
      {"execute macro 255", [](h x) { return zolt_helper_add_execute_macro(x, 255, 0, 0); }, PRT_OK, "1D 5E FF 00 00"},
      {"execute macro r 0", [](h x) { return zolt_helper_add_execute_macro(x, 0, 7, 1); }, PRT_ERR_PARAM, ""},
      {"execute macro m 2", [](h x) { return zolt_helper_add_execute_macro(x, 1, 7, 2); }, PRT_ERR_PARAM, ""},
      {"return home", [](h x) { return zolt_helper_set_return_home(x); }, PRT_OK, "1B 3C"},
      {"unidirectional", [](h x) { return zolt_helper_set_unidirectional_print_mode(x, 0x101); }, PRT_OK, "1B 55 01"},
      {"test print", [](h x) { return zolt_helper_add_test_print(x, 50, 51); }, PRT_OK, "1D 28 41 02 00 32 33"},
      {"test print paper 3", [](h x) { return zolt_helper_add_test_print(x, 3, 1); }, PRT_ERR_PARAM, ""},
      {"test print pattern 0", [](h x) { return zolt_helper_add_test_print(x, 0, 0); }, PRT_ERR_PARAM, ""},
      {"control mode 52", [](h x) { return zolt_helper_set_print_control_mode(x, 52); }, PRT_OK, "1D 28 4B 02 00 30 34"},
      {"control mode 5", [](h x) { return zolt_helper_set_print_control_mode(x, 5); }, PRT_ERR_PARAM, ""},
      {"density", [](h x) { return zolt_helper_set_print_density(x, 250); }, PRT_OK, "1D 28 4B 02 00 31 FA"},
      {"head 128", [](h x) { return zolt_helper_set_thermal_head_energizing_number(x, 128); }, PRT_OK, "1D 28 4B 02 00 61 80"},
      {"head 48", [](h x) { return zolt_helper_set_thermal_head_energizing_number(x, 48); }, PRT_OK, "1D 28 4B 02 00 61 30"},
      {"head 127", [](h x) { return zolt_helper_set_thermal_head_energizing_number(x, 127); }, PRT_ERR_PARAM, ""},
      {"head 129", [](h x) { return zolt_helper_set_thermal_head_energizing_number(x, 129); }, PRT_ERR_PARAM, ""},
      {"speed", [](h x) { return zolt_helper_set_print_speed(x, 9); }, PRT_OK, "1D 45 09"},
      {"line 12", [](h x) { return zolt_helper_add_draw_line(x, line_data.data(), 12); }, PRT_OK,
       "1D 28 51 0C 00 30 00 00 0A 00 64 00 0A 00 01 01 01 00"},
      {"line 11", [](h x) { return zolt_helper_add_draw_line(x, line_data.data(), 11); }, PRT_ERR_PARAM, ""},
      {"line 13", [](h x) { return zolt_helper_add_draw_line(x, line_data.data(), 13); }, PRT_ERR_PARAM, ""},
      {"line without data", [](h x) { return zolt_helper_add_draw_line(x, nullptr, 12); }, PRT_ERR_PARAM, ""},
      {"rectangle 14", [](h x) { return zolt_helper_add_draw_rectangle(x, rectangle_data.data(), 14); }, PRT_OK,
       "1D 28 51 0E 00 31 00 00 0A 00 64 00 0A 00 64 00 01 01 01 00"},
      {"rectangle 12", [](h x) { return zolt_helper_add_draw_rectangle(x, rectangle_data.data(), 12); }, PRT_ERR_PARAM, ""},
      {"printer id 51", [](h x) { return zolt_helper_set_transmit_printer_id(x, 51); }, PRT_OK, "1D 49 33"},
      {"printer id 4", [](h x) { return zolt_helper_set_transmit_printer_id(x, 4); }, PRT_ERR_PARAM, ""},
      {"motion units", [](h x) { return zolt_helper_set_horizontal_and_vertical_motion_units(x, 180, 360); }, PRT_OK, "1D 50 B4 68"},
      {"write nv", [](h x) { return zolt_helper_write_nv(x, 0x04030201, 3, nv_text.data(), 3); }, PRT_OK,
       "1C 67 31 00 01 02 03 04 03 00 41 42 43", false},
      {"read nv", [](h x) { return zolt_helper_read_nv(x, 1023, 80); }, PRT_OK, "1C 67 32 00 FF 03 00 00 50 00", false},
      {"read nv first", [](h x) { return zolt_helper_read_nv(x, 0, 1); }, PRT_OK, "1C 67 32 00 00 00 00 00 01 00"},
      {"read nv 1024", [](h x) { return zolt_helper_read_nv(x, 1024, 80); }, PRT_ERR_PARAM, ""},
      {"read nv -1", [](h x) { return zolt_helper_read_nv(x, -1, 80); }, PRT_ERR_PARAM, ""},
      {"read nv count 81", [](h x) { return zolt_helper_read_nv(x, 0, 81); }, PRT_ERR_PARAM, ""},
      {"read nv count 0", [](h x) { return zolt_helper_read_nv(x, 0, 0); }, PRT_ERR_PARAM, ""},
      {"usb reset on 0x1001", [](h x) { return zolt_helper_usb_ctl_reset(x); }, PRT_ERR_MODEL_TYPE, ""},
      {"usb status on 0x1001", [](h x) { return zolt_helper_usb_ctl_get_status(x); }, PRT_ERR_MODEL_TYPE, ""},
  };
}

TEST(DeviceCommands, AcceptedValuesAppendAndRefusedOnesAppendNothing) {
  // The loop keeps the returned vector alive until it ends, so the reference to each row stays
  // valid.
  for (const command_case &c : device_cases()) {
    SCOPED_TRACE(c.name);
    // A new helper for each row starts empty, so the stream comparison and the zero length below
    // concern this row alone.
    auto helper = zolt::test::growable_helper(0x1001);
    EXPECT_EQ(c.operation(helper.get()), c.expected);
    if (c.expected == PRT_OK && c.printer_input) {
      // Used only for bytes the printer accepts, since this check replays them as well as
      // comparing them.
      EXPECT_STREAM(helper.get(), c.stream);
    } else if (c.expected == PRT_OK) {
      EXPECT_BYTES(helper.get(), c.stream);
    } else {
      // Reached for any status other than PRT_OK, so it covers the USB rows with
      // PRT_ERR_MODEL_TYPE as well as bad parameters.
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

// Every command refuses a model without the receipt set, and a caller's buffer one byte short,
// before it looks at its arguments.
TEST(DeviceCommands, ClassThenRoomBeforeArguments) {
  for (const command_case &c : device_cases()) {
    // Refused rows have an empty stream, so their size would be 0, and size - 1 would wrap around
    // to a huge capacity instead of a buffer one byte short.
    if (c.expected != PRT_OK) continue;
    SCOPED_TRACE(c.name);
    // The room needed is taken from the expected bytes themselves: "1B 3D 03" gives 3, so the
    // buffers below offer 3 and then 2.
    const size_t size = hex(c.stream).size();
    // This buffer can grow and the arguments are good, which leaves the model as the only reason
    // to refuse.
    auto label = zolt::test::growable_helper(0x3001);
    EXPECT_EQ(c.operation(label.get()), PRT_ERR_MODEL_TYPE);
    EXPECT_EQ(label->data_length, 0u);

    std::vector<uint8_t> buffer(size, 0xEE);
    // Exactly the size of the command must be enough, which shows that a caller's buffer needs no
    // headroom on top.
    auto exact = zolt::test::caller_helper(0x1001, buffer.data(), static_cast<uint32_t>(size));
    ASSERT_EQ(c.operation(exact.get()), PRT_OK);
    EXPECT_EQ(exact->data_length, size);
    auto short_by_one = zolt::test::caller_helper(0x1001, buffer.data(), static_cast<uint32_t>(size - 1));
    // The exact run has just filled this buffer with the command, so the filler must be restored
    // after it and before the short call, or the final comparison would see old bytes.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    EXPECT_EQ(c.operation(short_by_one.get()), PRT_ERR_BUFFER);
    EXPECT_EQ(short_by_one->data_length, 0u);
    // Compares the whole vector, so it catches a command written in part as well as a byte written
    // past the shorter capacity.
    EXPECT_EQ(buffer, bytes(size, 0xEE)) << "nothing written";
  }
}

// Five calls with a bad value each need more than the 4 bytes available, the smallest of them 5,
// so the status tells which check ran first.
TEST(DeviceCommands, TooLittleRoomIsReportedBeforeABadValue) {
  uint8_t buffer[4] = {};
  auto helper = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  EXPECT_EQ(zolt_helper_add_drawer(helper.get(), 0, 9), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_set_beeper(helper.get(), 64, 0, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_draw_line(helper.get(), line_data.data(), 11), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_read_nv(helper.get(), 1024, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_generate_pulse(helper.get(), 2, 0, 0), PRT_ERR_BUFFER);
  // Also shows that the five refusals used up no room: had they moved the length on by 2 or more,
  // these 3 bytes would no longer fit.
  EXPECT_EQ(zolt_helper_set_print_speed(helper.get(), 1), PRT_OK) << "3 bytes still fit";
}

// The table shows both USB calls refused on 0x1001. Here a model that has both bits accepts them,
// and then each bit is tried alone.
TEST(DeviceCommands, UsbControlNeedsTheReceiptAndUsbBitsTogether) {
  auto board = zolt::test::growable_helper(0x1541);
  ASSERT_EQ(zolt_helper_usb_ctl_reset(board.get()), PRT_OK);
  ASSERT_EQ(zolt_helper_usb_ctl_get_status(board.get()), PRT_OK);
  EXPECT_STREAM(board.get(), "1E 1E 1E 1E 04 10");
  // Overwrites the class on the live helper, so the buffer and its contents stay the same and only
  // the class bits can change the result.
  board->command_class = CMD_CLASS_USB_CONTROL;
  EXPECT_EQ(zolt_helper_usb_ctl_reset(board.get()), PRT_ERR_MODEL_TYPE);
  board->command_class = CMD_CLASS_RECEIPT;
  EXPECT_EQ(zolt_helper_usb_ctl_get_status(board.get()), PRT_ERR_MODEL_TYPE);
  // Still the 6 bytes from the two accepted calls, so neither refusal appended anything.
  EXPECT_EQ(board->data_length, 6u);
}

TEST(DeviceCommands, NvWriteLimits) {
  std::vector<uint8_t> text(1025, 'x');
  // The count is kept apart from the data so that the two can disagree; the length passed to the
  // call always comes from the vector.
  struct nv_case {
    const char *name;
    int32_t count;
    std::vector<uint8_t> data;
    int32_t expected;
  };
  // Three rules are probed: bytes below 0x20 are refused, the count must lie within 1 to 1024, and
  // it must equal the data length in both directions.
  const std::vector<nv_case> cases = {
      {"control byte 0x1F", 3, {'A', 0x1F, 'C'}, PRT_ERR_PARAM},
      {"blank 0x20 is text", 3, {'A', 0x20, 'C'}, PRT_OK},
      {"count 0", 0, {}, PRT_ERR_PARAM},
      {"count 1024", 1024, std::vector<uint8_t>(1024, 'x'), PRT_OK},
      {"count 1025", 1025, std::vector<uint8_t>(1025, 'x'), PRT_ERR_PARAM},
      {"count above length", 4, {'A', 'B', 'C'}, PRT_ERR_PARAM},
      {"count below length", 2, {'A', 'B', 'C'}, PRT_ERR_PARAM},
  };
  for (const nv_case &c : cases) {
    SCOPED_TRACE(c.name);
    // The largest case needs 1025 + 10 = 1035 bytes, so 2048 leaves ample room and a refusal can
    // only come from the arguments.
    std::vector<uint8_t> buffer(2048);
    auto helper = zolt::test::caller_helper(0x1001, buffer.data(), static_cast<uint32_t>(buffer.size()));
    const auto length = static_cast<int32_t>(c.data.size());
    EXPECT_EQ(zolt_helper_write_nv(helper.get(), 7, c.count, c.data.data(), length), c.expected);
    // The 10 bytes before the text are 4 of command, 4 of address and 2 of count, so 3 characters
    // make 13.
    EXPECT_EQ(helper->data_length, c.expected == PRT_OK ? c.data.size() + 10 : 0u);
  }
  // A negative length never reaches the data.
  auto helper = zolt::test::growable_helper(0x1001);
  EXPECT_EQ(zolt_helper_write_nv(helper.get(), 0, -5, nullptr, -5), PRT_ERR_PARAM);
  // Count and length agree and are in range, so only the null pointer is left to refuse.
  EXPECT_EQ(zolt_helper_write_nv(helper.get(), 0, 1, nullptr, 1), PRT_ERR_PARAM);
}

TEST(DeviceCommands, LongCommandsMustFitTheRoomLeftAfterHeadroom) {
  // A growable buffer gets 32 bytes of headroom, not room for the whole command.
  auto helper = zolt::test::growable_helper(0x1001);
  // Sets the length by hand to imitate a nearly full buffer. With 40 bytes free the 32 bytes of
  // headroom are already there, so no growth takes place.
  helper->data_length = 256 - 40;
  const std::vector<uint8_t> text(31, 'x');
  // 31 characters and the 10 bytes ahead of them make 41, one more than the 40 free. The capacity
  // check below confirms that the buffer was not enlarged to make them fit.
  EXPECT_EQ(zolt_helper_write_nv(helper.get(), 0, 31, text.data(), 31), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->capacity, 256u);
  // One character fewer makes exactly 40, which fills the buffer to its last byte.
  EXPECT_EQ(zolt_helper_write_nv(helper.get(), 0, 30, text.data(), 30), PRT_OK);
  EXPECT_EQ(helper->data_length, 256u);

  // With 31 free, one below the headroom, the buffer grows by 128 first, and the same 41 bytes
  // that failed above now fit.
  helper->data_length = 256 - 31;
  ASSERT_EQ(zolt_helper_write_nv(helper.get(), 0, 31, text.data(), 31), PRT_OK) << "grew to 384 first";
  EXPECT_EQ(helper->capacity, 384u);

  zolt_helper_reset_data_size(helper.get());
  helper->data_length = 384 - 1;
  // Armed right before the call so that the allocation that fails is the growth itself: only 1
  // byte is free, so the buffer has to be enlarged.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_set_macro(helper.get()), PRT_ERR_NO_MEMORY);
  // Switches the fault off again, since it would otherwise stay armed for code that runs later.
  zolt_mem_fail_nth(0);
  // A failed growth must leave the length as it was, so that what is already in the buffer remains
  // usable.
  EXPECT_EQ(helper->data_length, 383u);
}

// The cut to eight bits comes before the range check: 0x180 becomes 128, which the head command
// accepts. It does not apply to all arguments. The table refuses NV address 1024, although its low
// byte is 0.
TEST(DeviceCommands, OneByteArgumentsAreTheirLowEightBits) {
  auto helper = zolt::test::growable_helper(0x1001);
  EXPECT_EQ(zolt_helper_set_beeper(helper.get(), 0x101, 0x202, 0x303), PRT_OK);
  EXPECT_EQ(zolt_helper_set_thermal_head_energizing_number(helper.get(), 0x180), PRT_OK);
  EXPECT_EQ(zolt_helper_set_print_speed(helper.get(), 0x1FF), PRT_OK);
  // Only 12 bytes are read from the array, so the larger number does not run past its end.
  EXPECT_EQ(zolt_helper_add_draw_line(helper.get(), line_data.data(), 0x10C), PRT_OK) << "length 268 reads as 12";
  // The four commands stand one after another in call order, 10 + 7 + 3 + 18 bytes, which also
  // shows that each call appends instead of starting over.
  EXPECT_STREAM(helper.get(),
                "1B 28 41 05 00 61 64 01 02 03  1D 28 4B 02 00 61 80  1D 45 FF"
                "  1D 28 51 0C 00 30 00 00 0A 00 64 00 0A 00 01 01 01 00");
}

// The other arguments are valid, so the missing helper is the only thing to report, and it has to
// be noticed before any field of the helper is read.
TEST(DeviceCommands, NoHelperIsAHandleError) {
  EXPECT_EQ(zolt_helper_add_drawer(nullptr, 0, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_set_macro(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_write_nv(nullptr, 0, 1, nv_text.data(), 1), PRT_ERR_HANDLE);
}

}  // namespace
