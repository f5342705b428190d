// QR code and PDF417 operations: command order, defaults, limits, page mode and rollback.
#include <gtest/gtest.h>

#include <string>

#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"
#include "zolt/zolt_helper.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

constexpr uint32_t receipt_model = 0x1001;
// For this model the short QR form leaves out the model command, as the ShortForms test shows.
constexpr uint32_t model_without_qr_model = 0x1562;

const uint8_t abc[] = {0x41, 0x42, 0x43};

// The stream for model 50, module size 6, error correction 49 and data abc, without alignment. Its
// commands take 9 + 8 + 8 + 11 + 8 = 44 bytes, the number the room tests below depend on. The two
// bytes after 1D 28 6B count what follows them, low byte first: 06 00 covers 31 50 30 and the
// three data bytes.
constexpr const char *qr_abc_model2 =
    "1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31"
    " 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 51 30";

// Joins the raw payload between two pieces of hex text, so that data of thousands of bytes need
// not be written out as hex.
bytes with_data(const std::string &prefix_hex, const bytes &data, const std::string &suffix_hex) {
  bytes out = hex(prefix_hex);
  out.insert(out.end(), data.begin(), data.end());
  const bytes suffix = hex(suffix_hex);
  out.insert(out.end(), suffix.begin(), suffix.end());
  return out;
}

TEST(QrCode, FullFormInStandardAndPageMode) {
  auto helper = zolt::test::growable_helper(receipt_model);
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, abc, 3), PRT_OK);
  // Standard mode puts the alignment command in front; the second half of the test expects the
  // same bytes without it.
  EXPECT_STREAM(helper.get(), std::string("1B 61 01 ") + qr_abc_model2);
  zolt_helper_reset_data_size(helper.get());
  helper->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, abc, 3), PRT_OK);
  EXPECT_STREAM(helper.get(), qr_abc_model2);
}

TEST(QrCode, EmptyDataIsAStoreWithoutBytes) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // The length is 0 but the pointer is not null, and that is what makes this acceptable: a null
  // pointer with length 0 is refused in the next test. The store command then counts only its own
  // three bytes, 03 00.
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 49, 1, 48, 0, abc, 0), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1B 61 00 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 01 1D 28 6B 03 00 31 45 30"
                " 1D 28 6B 03 00 31 50 30 1D 28 6B 03 00 31 51 30");
}

// Pointer and length are separate fields, so a row can pair a null pointer with a length other
// than 0.
struct qr_refusal {
  const char *name;
  uint32_t model, module_size, error_correction, alignment;
  const uint8_t *data;
  uint32_t length;
};

TEST(QrCode, RefusalsRestoreTheBuffer) {
  // The first five rows spoil one argument of the good call 50, 6, 49, 1, abc, 3. The last two
  // pass a null pointer, which is refused whether the length is 0 or 3.
  const qr_refusal cases[] = {
      {"module size 0", 50, 0, 49, 1, abc, 3},   {"module size 17", 50, 17, 49, 1, abc, 3},
      {"model 51", 51, 6, 49, 1, abc, 3},        {"error correction 52", 50, 6, 52, 1, abc, 3},
      {"alignment 3", 50, 6, 49, 3, abc, 3},     {"no data", 50, 6, 49, 1, nullptr, 0},
      {"no data with a length", 50, 6, 49, 1, nullptr, 3},
  };
  for (const qr_refusal &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(receipt_model);
    // The byte put in first must survive the refusal, so the rollback has to return to the length
    // at entry.
    ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), hex("0A").data(), 0, 1), PRT_OK);
    EXPECT_EQ(zolt_helper_add_qr_code(helper.get(), c.model, c.module_size, c.error_correction, c.alignment, c.data,
                                      c.length),
              PRT_ERR_PARAM);
    EXPECT_EQ(zolt::test::data_of(helper.get()), hex("0A"));
    for (uint32_t i = 1; i < helper->capacity; ++i) ASSERT_EQ(helper->buffer[i], 0) << "byte " << i;
  }
}

TEST(QrCode, DataUpTo65532Bytes) {
  // One byte more than the limit, so the refused calls with 65533 still point at real data. The
  // limit comes from the two count bytes, which hold at most 65535 and also cover the three
  // function bytes: 65535 - 3 = 65532.
  const bytes data(65533, 0x61);
  auto helper = zolt::test::growable_helper(receipt_model);
  EXPECT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, data.data(), 65533), PRT_ERR_PARAM);
  EXPECT_EQ(helper->capacity, 256u) << "refused before the buffer grows";
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(zolt_helper_add_symbol2(helper.get(), 103, data.data(), 65533, 6, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_pdf417_symbol(helper.get(), 0, 0, 3, 3, 48, 48, 0, data.data(), 65533), PRT_ERR_PARAM);
  // Adding even the 8 header bytes to this length in 32 bits would wrap to 7 and look as if it
  // fitted. The data is far shorter than the length says, so the refusal must also come before any
  // of it is read.
  EXPECT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, data.data(), UINT32_MAX), PRT_ERR_PARAM);
  EXPECT_EQ(helper->capacity, 256u);

  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, data.data(), 65532), PRT_OK);
  // At the limit the count is 65532 + 3 = 65535, sent as FF FF.
  const bytes expected = with_data(
      "1B 61 01 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 06 1D 28 6B 03 00 31 45 31 1D 28 6B FF FF 31 50 30",
      bytes(data.begin(), data.begin() + 65532), "1D 28 6B 03 00 31 51 30");
  EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));
}

TEST(QrCode, StoreOf253BytesHasPl00Ph01) {
  const bytes data(253, 0x39);
  auto helper = zolt::test::growable_helper(receipt_model);
  helper->page_mode = 1;
  // 253 + 3 = 256 is the first count that needs the high byte: 0x0100, sent low byte first as 00
  // 01.
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 49, 4, 48, 0, data.data(), 253), PRT_OK);
  EXPECT_TRUE(zolt::test::same_stream(
      zolt::test::data_of(helper.get()),
      with_data("1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30 1D 28 6B 00 01 31 50 30",
                data, "1D 28 6B 03 00 31 51 30")));
}

// The room of a growable buffer is sized to the data: a payload longer than the free room prints,
// also when the room left has more than 32 bytes but less than the symbol's commands.
TEST(QrCode, GrowableBufferIsEnlargedForTheData) {
  auto helper = zolt::test::growable_helper(receipt_model);
  const bytes data(2000, 0x55);
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, data.data(), 2000), PRT_OK);
  // Alignment 3, model 9, module size 8, error correction 8, store header 8, the data, and print
  // 8.
  EXPECT_EQ(helper->data_length, 3u + 9 + 8 + 8 + 8 + 2000 + 8);
  zolt_helper_reset_data_size(helper.get());
  // Setting the length by hand leaves 40 bytes free. The call needs 3 + 44 = 47, so it succeeds
  // only if the room is worked out from the whole symbol.
  helper->data_length = helper->capacity - 40;
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, abc, 3), PRT_OK);
}

TEST(QrCode, CallerBufferRoomFailureIsRestored) {
  uint8_t buffer[46] = {};
  auto helper = zolt::test::caller_helper(receipt_model, buffer, sizeof buffer);
  // 44 command bytes and 3 of data: one short.
  EXPECT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, abc, 3), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->data_length, 0u);
  for (uint8_t byte : buffer) ASSERT_EQ(byte, 0);
  EXPECT_EQ(helper->capacity, sizeof buffer);
  // Without the 3 alignment bytes the same symbol takes 44 bytes and fits into the 46 that were
  // too few before.
  helper->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, abc, 3), PRT_OK);
  EXPECT_STREAM(helper.get(), qr_abc_model2);
}

TEST(QrCode, GrowthFailureAppendsNothing) {
  auto helper = zolt::test::growable_helper(receipt_model);
  const bytes data(1000, 0x55);
  // The symbol needs 1044 bytes and the buffer has 256, so growing it is the allocation that
  // fails. The checks below expect the old capacity and an empty buffer, with not even the
  // alignment command appended.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_add_qr_code(helper.get(), 50, 6, 49, 1, data.data(), 1000), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(helper->capacity, 256u);
}

TEST(Pdf417, FullFormSendsNoAlignment) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // The helper is in standard mode, and still no 1B 61 is sent, since this form has no alignment
  // argument. The arguments show up in call order: columns 05, rows 03, module width 02, row
  // height 08, then mode 31 with value 28 (49 and 40), then options 01.
  ASSERT_EQ(zolt_helper_add_pdf417_symbol(helper.get(), 5, 3, 2, 8, 49, 40, 1, abc, 3), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1D 28 6B 03 00 30 41 05 1D 28 6B 03 00 30 42 03 1D 28 6B 03 00 30 43 02 1D 28 6B 03 00 30 44 08"
                " 1D 28 6B 04 00 30 45 31 28 1D 28 6B 03 00 30 46 01 1D 28 6B 06 00 30 50 30 41 42 43"
                " 1D 28 6B 03 00 30 51 30");
}

// `mode` decides how `value` is read: 48 takes a level from 48 to 56, 49 takes a ratio from 1 to
// 40. So 57 fails as a level and 41 as a ratio.
struct pdf417_case {
  const char *name;
  uint32_t columns, rows, module_width, row_height, mode, value, options;
  uint32_t length;
  int32_t result;
};

TEST(Pdf417, SettingsAndLimits) {
  // Rows has a gap in its range: 0 is accepted, 1 and 2 are not, and 3 is accepted again. Empty
  // data is refused here although the pointer is good, unlike for the QR code.
  const pdf417_case cases[] = {
      {"rows 0", 0, 0, 3, 3, 48, 48, 0, 3, PRT_OK},
      {"rows 1", 0, 1, 3, 3, 48, 48, 0, 3, PRT_ERR_PARAM},
      {"rows 2", 0, 2, 3, 3, 48, 48, 0, 3, PRT_ERR_PARAM},
      {"rows 3", 0, 3, 3, 3, 48, 48, 0, 3, PRT_OK},
      {"module width 1", 0, 0, 1, 3, 48, 48, 0, 3, PRT_ERR_PARAM},
      {"columns 31", 31, 0, 3, 3, 48, 48, 0, 3, PRT_ERR_PARAM},
      {"level 9", 0, 0, 3, 3, 48, 57, 0, 3, PRT_ERR_PARAM},
      {"ratio 41", 0, 0, 3, 3, 49, 41, 0, 3, PRT_ERR_PARAM},
      {"options 2", 0, 0, 3, 3, 48, 48, 2, 3, PRT_ERR_PARAM},
      {"empty data", 0, 0, 3, 3, 48, 48, 0, 0, PRT_ERR_PARAM},
  };
  for (const pdf417_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(receipt_model);
    EXPECT_EQ(zolt_helper_add_pdf417_symbol(helper.get(), c.columns, c.rows, c.module_width, c.row_height, c.mode,
                                            c.value, c.options, abc, c.length),
              c.result);
    // The 65 command bytes are four settings of 8, error correction 9, options 8, store header 8
    // and print 8. With 3 data bytes the total is 68.
    EXPECT_EQ(helper->data_length, c.result == PRT_OK ? 65u + c.length : 0u);
    if (c.result != PRT_OK) {
      for (uint32_t i = 0; i < helper->capacity; ++i) ASSERT_EQ(helper->buffer[i], 0) << "byte " << i;
    }
  }
}

TEST(Symbol, QrDefaultsDoubleTheAlignment) {
  auto helper = zolt::test::growable_helper(receipt_model);
  ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 103, abc, 3, 48, 4, 0, 1), PRT_OK);
  ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 104, abc, 3, 48, 4, 0, 1), PRT_OK);
  // 1B 61 01 comes twice because the generic form sends the alignment and the full QR form it
  // calls on sends it again. The model is 31 here, which is 49, while the full form's tests mostly
  // pass 50.
  const std::string qr =
      "1B 61 01 1B 61 01 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
      " 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 51 30 ";
  EXPECT_STREAM(helper.get(), qr + qr);
  zolt_helper_reset_data_size(helper.get());
  helper->page_mode = 1;
  ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 103, abc, 3, 48, 4, 0, 1), PRT_OK);
  // Page mode drops both alignment commands: 6 bytes of three characters each, two digits and a
  // space, are the 18 characters skipped.
  EXPECT_STREAM(helper.get(), qr.substr(18));
}

TEST(Symbol, Pdf417Defaults) {
  const std::string pdf417 =
      "1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04"
      " 1D 28 6B 04 00 30 45 30 31 1D 28 6B 03 00 30 46 00 1D 28 6B 06 00 30 50 30 41 42 43"
      " 1D 28 6B 03 00 30 51 30";
  for (int32_t type : {101, 102}) {
    SCOPED_TRACE(type);
    auto helper = zolt::test::growable_helper(receipt_model);
    // The error correction 49 is sent as a level, 45 30 31, so mode 48 is supplied by the generic
    // form, as are columns 0, rows 0 and options 0. Types 101 and 102 give the same bytes.
    ASSERT_EQ(zolt_helper_add_symbol(helper.get(), type, abc, 3, 49, 3, 4, 1), PRT_OK);
    // One alignment only, as the PDF417 form adds none of its own.
    EXPECT_STREAM(helper.get(), "1B 61 01 " + pdf417);
    zolt_helper_reset_data_size(helper.get());
    helper->page_mode = 1;
    ASSERT_EQ(zolt_helper_add_symbol(helper.get(), type, abc, 3, 49, 3, 4, 1), PRT_OK);
    EXPECT_STREAM(helper.get(), pdf417);
  }
}

// The alignment of the generic form stays in the buffer when the symbol fails; the symbol's own
// bytes are rolled back.
TEST(Symbol, FailureKeepsTheLeadingAlignment) {
  struct {
    const char *name;
    int32_t type;
    uint32_t error_correction, module_size;
    uint32_t length;
  } const cases[] = {
      {"type 100", 100, 48, 4, 3}, {"type 105", 105, 48, 4, 3}, {"QR module size 17", 103, 48, 17, 3},
      {"QR error correction 56", 104, 56, 4, 3}, {"PDF417 module width 1", 101, 48, 1, 3},
      {"PDF417 empty", 102, 48, 3, 0}, {"QR too long", 103, 48, 4, 65533},
  };
  // Sized for the longest row, so that its 65533 bytes really exist.
  const bytes data(65533, 0x41);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(receipt_model);
    EXPECT_EQ(zolt_helper_add_symbol(helper.get(), c.type, data.data(), c.length, c.error_correction, c.module_size,
                                     4, 2),
              PRT_ERR_PARAM);
    // For the QR rows a second alignment would follow this one; a single 1B 61 02 shows that the
    // rollback goes back to the point after the generic form's own command.
    EXPECT_EQ(zolt::test::data_of(helper.get()), hex("1B 61 02"));
    helper->page_mode = 1;
    // Removes the alignment left by the first call, so the length checked below comes from the
    // page mode call alone.
    zolt_helper_clear_data(helper.get());
    EXPECT_EQ(zolt_helper_add_symbol(helper.get(), c.type, data.data(), c.length, c.error_correction, c.module_size,
                                     4, 2),
              PRT_ERR_PARAM);
    EXPECT_EQ(helper->data_length, 0u);
  }
  // A bad alignment is the alignment command's own failure: nothing is appended.
  auto helper = zolt::test::growable_helper(receipt_model);
  EXPECT_EQ(zolt_helper_add_symbol(helper.get(), 103, abc, 3, 48, 4, 0, 3), PRT_ERR_PARAM);
  EXPECT_EQ(helper->data_length, 0u);
}

TEST(Symbol, CallerBufferFailureKeepsTheLeadingAlignment) {
  uint8_t buffer[40] = {};
  auto helper = zolt::test::caller_helper(receipt_model, buffer, sizeof buffer);
  // After the leading alignment 37 bytes are free, and the QR form needs 47 with its own
  // alignment.
  EXPECT_EQ(zolt_helper_add_symbol(helper.get(), 103, abc, 3, 48, 4, 0, 1), PRT_ERR_BUFFER);
  EXPECT_STREAM(helper.get(), "1B 61 01");
  // The scan starts at 3 because the first three bytes are the alignment that stays.
  for (size_t i = 3; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0);
}

TEST(Symbol, LongPayloadOnAGrowableBuffer) {
  const bytes data(2000, 0x55);
  auto helper = zolt::test::growable_helper(receipt_model);
  ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 101, data.data(), 2000, 50, 3, 3, 1), PRT_OK);
  EXPECT_EQ(helper->data_length, 3u + 65 + 2000);
  // Only the length is set back; the second symbol can use the buffer that the first one enlarged.
  helper->data_length = 0;
  ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 103, data.data(), 2000, 50, 3, 3, 1), PRT_OK);
  // Two alignments of 3 make the 6, and 9 + 8 + 8 + 8 + 8 = 41 are the QR commands. The PDF417 sum
  // above has only one alignment.
  EXPECT_EQ(helper->data_length, 6u + 41 + 2000);
}

TEST(Symbol2, ShortForms) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // The short QR form sends no alignment and no error correction, even in standard mode. Of the
  // last two arguments only the 5 appears, as module size; the 0 has no place in the stream.
  ASSERT_EQ(zolt_helper_add_symbol2(helper.get(), 103, abc, 3, 5, 0), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 05 1D 28 6B 06 00 31 50 30 41 42 43"
                " 1D 28 6B 03 00 31 51 30");
  zolt_helper_reset_data_size(helper.get());
  // For PDF417 both numbers are used, 8 as module width and 2 as row height, and the options
  // command comes before them, not after as in the full form.
  ASSERT_EQ(zolt_helper_add_symbol2(helper.get(), 102, abc, 3, 8, 2), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1D 28 6B 03 00 30 46 00 1D 28 6B 03 00 30 43 08 1D 28 6B 03 00 30 44 02"
                " 1D 28 6B 06 00 30 50 30 41 42 43 1D 28 6B 03 00 30 51 30");

  auto board = zolt::test::growable_helper(model_without_qr_model);
  ASSERT_EQ(zolt_helper_add_symbol2(board.get(), 104, abc, 3, 5, 0), PRT_OK);
  EXPECT_STREAM(board.get(),
                "1D 28 6B 03 00 31 43 05 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 51 30");
}

TEST(Symbol2, FailuresRestoreTheBuffer) {
  auto helper = zolt::test::growable_helper(receipt_model);
  EXPECT_EQ(zolt_helper_add_symbol2(helper.get(), 100, abc, 3, 5, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_symbol2(helper.get(), 103, abc, 3, 17, 0), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_symbol2(helper.get(), 101, abc, 3, 3, 9), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_helper_add_symbol2(helper.get(), 101, abc, 0, 3, 3), PRT_ERR_PARAM);
  // The four refusals share one helper, so none of them may leave anything for the next.
  EXPECT_EQ(helper->data_length, 0u);
  for (uint32_t i = 0; i < helper->capacity; ++i) ASSERT_EQ(helper->buffer[i], 0) << "byte " << i;

  auto label = zolt::test::growable_helper(0x3102);
  EXPECT_EQ(zolt_helper_add_symbol2(label.get(), 103, abc, 3, 5, 0), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_add_qr_code(label.get(), 50, 6, 49, 1, abc, 3), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_add_pdf417_symbol(label.get(), 0, 0, 3, 3, 48, 48, 0, abc, 3), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(zolt_helper_add_symbol(label.get(), 103, abc, 3, 48, 4, 0, 1), PRT_ERR_MODEL_TYPE);
  // Includes zolt_helper_add_symbol, which keeps its alignment after a bad argument; with the
  // wrong command set it must not even send that.
  EXPECT_EQ(label->data_length, 0u);
  // The other arguments are good, so the null handle alone accounts for the result.
  for (auto *none : {static_cast<zolt_helper *>(nullptr)}) {
    EXPECT_EQ(zolt_helper_add_symbol2(none, 103, abc, 3, 5, 0), PRT_ERR_HANDLE);
    EXPECT_EQ(zolt_helper_add_symbol(none, 103, abc, 3, 48, 4, 0, 1), PRT_ERR_HANDLE);
    EXPECT_EQ(zolt_helper_add_qr_code(none, 50, 6, 49, 1, abc, 3), PRT_ERR_HANDLE);
    EXPECT_EQ(zolt_helper_add_pdf417_symbol(none, 0, 0, 3, 3, 48, 48, 0, abc, 3), PRT_ERR_HANDLE);
  }
}

}  // namespace
