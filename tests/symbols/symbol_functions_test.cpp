// The GS ( k symbol functions: every table row's bytes and accepted values, and the store functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/helper_internal.h"
#include "support/bytes.h"
#include "support/stream_record.h"
#include "symbols/symbol_functions.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// `a` and `b` are the values handed to the row. Among these cases only the error correction ones
// of PDF417 give `b` a meaning; the others pass 0. A null `stream` marks a refusal, after which
// the buffer must be empty.
struct function_case {
  const char *name;
  const zolt::symbol_function *row;
  uint32_t a;
  uint32_t b;
  int32_t result;
  const char *stream;  // on success
};

// After 1D 28 6B come the count, low byte first, then 30 for PDF417 or 31 for QR, the function
// byte and the values. The count covers what follows it: 03 00 for one value, 04 00 for the PDF417
// error correction with two and for the QR model, whose value is followed by a fixed 00. For error
// correction `a` picks the range of `b`: 48 allows 48 to 56 and 49 allows 1 to 40, so a value good
// for one is refused for the other.
const function_case function_cases[] = {
    {"pdf417 columns 0", &zolt::symbol::pdf417_columns, 0, 0, PRT_OK, "1D 28 6B 03 00 30 41 00"},
    {"pdf417 columns 30", &zolt::symbol::pdf417_columns, 30, 0, PRT_OK, "1D 28 6B 03 00 30 41 1E"},
    {"pdf417 columns 31", &zolt::symbol::pdf417_columns, 31, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 rows 0", &zolt::symbol::pdf417_rows, 0, 0, PRT_OK, "1D 28 6B 03 00 30 42 00"},
    {"pdf417 rows 1", &zolt::symbol::pdf417_rows, 1, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 rows 2", &zolt::symbol::pdf417_rows, 2, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 rows 3", &zolt::symbol::pdf417_rows, 3, 0, PRT_OK, "1D 28 6B 03 00 30 42 03"},
    {"pdf417 rows 90", &zolt::symbol::pdf417_rows, 90, 0, PRT_OK, "1D 28 6B 03 00 30 42 5A"},
    {"pdf417 rows 91", &zolt::symbol::pdf417_rows, 91, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 module width 1", &zolt::symbol::pdf417_module_width, 1, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 module width 2", &zolt::symbol::pdf417_module_width, 2, 0, PRT_OK, "1D 28 6B 03 00 30 43 02"},
    {"pdf417 module width 9", &zolt::symbol::pdf417_module_width, 9, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 row height 8", &zolt::symbol::pdf417_row_height, 8, 0, PRT_OK, "1D 28 6B 03 00 30 44 08"},
    {"pdf417 row height 1", &zolt::symbol::pdf417_row_height, 1, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 level 0", &zolt::symbol::pdf417_error_correction, 48, 48, PRT_OK, "1D 28 6B 04 00 30 45 30 30"},
    {"pdf417 level 8", &zolt::symbol::pdf417_error_correction, 48, 56, PRT_OK, "1D 28 6B 04 00 30 45 30 38"},
    {"pdf417 level 9", &zolt::symbol::pdf417_error_correction, 48, 57, PRT_ERR_PARAM, nullptr},
    {"pdf417 level as ratio", &zolt::symbol::pdf417_error_correction, 48, 1, PRT_ERR_PARAM, nullptr},
    {"pdf417 ratio 10%", &zolt::symbol::pdf417_error_correction, 49, 1, PRT_OK, "1D 28 6B 04 00 30 45 31 01"},
    {"pdf417 ratio 400%", &zolt::symbol::pdf417_error_correction, 49, 40, PRT_OK, "1D 28 6B 04 00 30 45 31 28"},
    {"pdf417 ratio 410%", &zolt::symbol::pdf417_error_correction, 49, 41, PRT_ERR_PARAM, nullptr},
    {"pdf417 ratio as level", &zolt::symbol::pdf417_error_correction, 49, 48, PRT_ERR_PARAM, nullptr},
    {"pdf417 mode 50", &zolt::symbol::pdf417_error_correction, 50, 1, PRT_ERR_PARAM, nullptr},
    {"pdf417 truncated", &zolt::symbol::pdf417_options, 1, 0, PRT_OK, "1D 28 6B 03 00 30 46 01"},
    {"pdf417 options 2", &zolt::symbol::pdf417_options, 2, 0, PRT_ERR_PARAM, nullptr},
    {"pdf417 print", &zolt::symbol::pdf417_print, 48, 0, PRT_OK, "1D 28 6B 03 00 30 51 30"},
    {"qr model 1", &zolt::symbol::qr_model, 49, 0, PRT_OK, "1D 28 6B 04 00 31 41 31 00"},
    {"qr model 2", &zolt::symbol::qr_model, 50, 0, PRT_OK, "1D 28 6B 04 00 31 41 32 00"},
    {"qr model 3", &zolt::symbol::qr_model, 51, 0, PRT_ERR_PARAM, nullptr},
    {"qr module 0", &zolt::symbol::qr_module_size, 0, 0, PRT_ERR_PARAM, nullptr},
    {"qr module 1", &zolt::symbol::qr_module_size, 1, 0, PRT_OK, "1D 28 6B 03 00 31 43 01"},
    {"qr module 16", &zolt::symbol::qr_module_size, 16, 0, PRT_OK, "1D 28 6B 03 00 31 43 10"},
    {"qr module 17", &zolt::symbol::qr_module_size, 17, 0, PRT_ERR_PARAM, nullptr},
    {"qr module low byte", &zolt::symbol::qr_module_size, 0x104, 0, PRT_OK, "1D 28 6B 03 00 31 43 04"},
    {"qr level L", &zolt::symbol::qr_error_correction, 48, 0, PRT_OK, "1D 28 6B 03 00 31 45 30"},
    {"qr level H", &zolt::symbol::qr_error_correction, 51, 0, PRT_OK, "1D 28 6B 03 00 31 45 33"},
    {"qr level 52", &zolt::symbol::qr_error_correction, 52, 0, PRT_ERR_PARAM, nullptr},
    {"qr print", &zolt::symbol::qr_print, 48, 0, PRT_OK, "1D 28 6B 03 00 31 51 30"},
    {"qr size request", &zolt::symbol::qr_size_request, 48, 0, PRT_OK, "1D 28 6B 03 00 31 52 30"},
};

TEST(SymbolFunctions, RowsGiveTheirBytesAndRefuseValuesOutsideTheirRanges) {
  for (const function_case &c : function_cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(0x1001);
    ASSERT_EQ(zolt::generate_symbol_function(zolt::sink_of(helper.get()), *c.row, c.a, c.b), c.result);
    if (c.stream != nullptr) {
      EXPECT_STREAM(helper.get(), c.stream);
      // The size a row reports must match what was written: 9 bytes for the QR model and for the
      // PDF417 error correction, 8 for the others here.
      EXPECT_EQ(helper->data_length, c.row->size());
    } else {
      EXPECT_EQ(helper->data_length, 0u);
    }
  }
}

TEST(SymbolFunctions, NamedQrFunctionsAreTheTableRows) {
  auto helper = zolt::test::growable_helper(0x1001);
  // One sink serves all the calls, including the one after the reset, so it has to follow the
  // helper's current length and not a copy taken here.
  const zolt::command_sink sink = zolt::sink_of(helper.get());
  const uint8_t data[] = {0x41};
  ASSERT_EQ(zolt::generate_qr_model(sink, 50), PRT_OK);
  ASSERT_EQ(zolt::generate_qr_module_size(sink, 3), PRT_OK);
  ASSERT_EQ(zolt::generate_qr_error_correction(sink, 49), PRT_OK);
  // One data byte gives the count 3 + 1 = 4.
  ASSERT_EQ(zolt::generate_qr_store(sink, data, 1), PRT_OK);
  ASSERT_EQ(zolt::generate_qr_print(sink), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1D 28 6B 04 00 31 41 32 00  1D 28 6B 03 00 31 43 03  1D 28 6B 03 00 31 45 31"
                "1D 28 6B 04 00 31 50 30 41  1D 28 6B 03 00 31 51 30");
  zolt_helper_reset_data_size(helper.get());
  ASSERT_EQ(zolt::generate_qr_size_request(sink), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 6B 03 00 31 52 30");
}

TEST(SymbolFunctions, ClassThenRoomThenArguments) {
  uint8_t buffer[8] = {};
  // The array has 8 bytes but the capacity is given as 7, one less than the module size command
  // needs. That lets the test raise it to 8 later and stay inside the array.
  auto helper = zolt::test::caller_helper(0x1001, buffer, 7);
  // A bad value with too little room reports the room.
  EXPECT_EQ(zolt::generate_symbol_function(zolt::sink_of(helper.get()), zolt::symbol::qr_module_size, 0),
            PRT_ERR_BUFFER);
  // With room for the whole command, the same value 0 is now refused for itself.
  helper->capacity = 8;
  EXPECT_EQ(zolt::generate_symbol_function(zolt::sink_of(helper.get()), zolt::symbol::qr_module_size, 0),
            PRT_ERR_PARAM);
  // The class is tested before the buffer is looked at: with both wrong, the class is reported.
  // Once the class is right again, the null buffer counts as missing room.
  helper->buffer = nullptr;
  helper->command_class = CMD_CLASS_LABEL;
  EXPECT_EQ(zolt::generate_qr_print(zolt::sink_of(helper.get())), PRT_ERR_MODEL_TYPE);
  helper->command_class = CMD_CLASS_RECEIPT;
  EXPECT_EQ(zolt::generate_qr_print(zolt::sink_of(helper.get())), PRT_ERR_BUFFER);
}

TEST(SymbolStore, CountsTheThreeFunctionBytesInPlPh) {
  // The lengths lie on both sides of the step to the second count byte: 252 + 3 = 255 is FF 00 and
  // 253 + 3 = 256 is 00 01. The largest length plus 3 is 65535, or FF FF.
  struct {
    uint32_t length;
    const char *header;
  } const cases[] = {{1, "1D 28 6B 04 00 31 50 30"},
                     {252, "1D 28 6B FF 00 31 50 30"},
                     {253, "1D 28 6B 00 01 31 50 30"},
                     {zolt::symbol_data_max, "1D 28 6B FF FF 31 50 30"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    const bytes data(c.length, 0x5A);
    auto helper = zolt::test::growable_helper(0x1001);
    // Make the room exactly the command's size: the store must fit into it and write nothing beyond.
    ASSERT_EQ(zolt_helper_reserve(helper.get(), c.length + 8), PRT_OK);
    // Reserving may leave more room than was asked for, so the capacity is cut by hand to the 8
    // header bytes plus the data.
    helper->capacity = c.length + 8;
    ASSERT_EQ(zolt::generate_qr_store(zolt::sink_of(helper.get()), data.data(), c.length), PRT_OK);
    bytes expected = hex(c.header);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));
  }
}

// Room is tested before the length limit, as in the test of the order above. That is why the two
// kinds of excess differ: one byte over the limit fits the reserved room and is a parameter error,
// while UINT32_MAX fails on room. The QR entry point of the helper reports a parameter error for
// both.
TEST(SymbolStore, LimitsOfTheDataLength) {
  const bytes data(zolt::symbol_data_max + 1, 0x30);
  auto helper = zolt::test::growable_helper(0x1001);
  // The longest attempt needs 8 + symbol_data_max + 1 bytes, so 16 extra are enough to keep room
  // failures out of the refusals below.
  ASSERT_EQ(zolt_helper_reserve(helper.get(), zolt::symbol_data_max + 16), PRT_OK);
  const zolt::command_sink sink = zolt::sink_of(helper.get());
  EXPECT_EQ(zolt::generate_qr_store(sink, data.data(), zolt::symbol_data_max + 1), PRT_ERR_PARAM);
  EXPECT_EQ(zolt::generate_pdf417_store(sink, data.data(), zolt::symbol_data_max + 1), PRT_ERR_PARAM);
  // Length 0 is refused for PDF417 even with a good pointer; QR accepts it, but only if the
  // pointer is not null.
  EXPECT_EQ(zolt::generate_pdf417_store(sink, data.data(), 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt::generate_qr_store(sink, nullptr, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt::generate_pdf417_store(sink, nullptr, 1), PRT_ERR_PARAM);
  // Checked after all five refusals and before the first success, so any byte appended by mistake
  // shows up here.
  EXPECT_EQ(helper->data_length, 0u);
  // A length that no buffer can hold is a room failure, computed without wrapping.
  EXPECT_EQ(zolt::generate_qr_store(sink, data.data(), UINT32_MAX), PRT_ERR_BUFFER);

  // Empty QR data is a store function without data bytes.
  ASSERT_EQ(zolt::generate_qr_store(sink, data.data(), 0), PRT_OK);
  // Two data bytes give the count 2 + 3 = 5, and the function bytes start with 30 instead of 31.
  // The stream below holds only this store and the empty QR one.
  ASSERT_EQ(zolt::generate_pdf417_store(sink, data.data(), 2), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 28 6B 03 00 31 50 30  1D 28 6B 05 00 30 50 30 30 30");
}

}  // namespace
