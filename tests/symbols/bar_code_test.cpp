// One-dimensional bar codes: command order, page mode, CODE128 packing, refusals and rollback.
#include <gtest/gtest.h>

#include <string>

#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"
#include "zolt/zolt_helper.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

// Bar codes are accepted for receipt_model, while label_model is refused with PRT_ERR_MODEL_TYPE
// whatever the other arguments are.
constexpr uint32_t receipt_model = 0x1001;
constexpr uint32_t label_model = 0x3102;

const uint8_t *bytes_of(const std::string &text) { return reinterpret_cast<const uint8_t *>(text.data()); }

// The defaults must agree with `settings` below: width 2, height 80, alignment 1 and HRI position
// 2 are the values its bytes carry. The size goes separately from the pointer, so the data may
// hold bytes of any value.
int32_t add_bar_code(zolt_helper *helper, int32_t type, const std::string &data, uint32_t width = 2,
                     uint32_t height = 80, uint32_t alignment = 1, uint32_t hri = 2) {
  return zolt_helper_add_bar_code(helper, type, bytes_of(data), static_cast<uint32_t>(data.size()), width, height,
                                  alignment, hri);
}

// Four commands of three bytes, 12 in all, in the order they are sent: alignment 1, width 2,
// height 0x50 = 80 and HRI position 2. The length sums further down count on these 12.
constexpr const char *settings = "1B 61 01 1D 77 02 1D 68 50 1D 48 02";

struct stream_case {
  const char *name;
  int32_t type;
  std::string data;
  std::string stream;  // after the settings
};

// Types 0, 4 and 6 put the data after the type and end it with 00; types 69, 72 and 73 put a count
// byte there instead. For type 73 the count is that of the packed bytes: {BAB{C123456 has 12
// characters, but the digits after {C go in pairs as 12 = 0C, 34 = 22 and 56 = 38, which leaves 6
// + 3 = 9.
TEST(BarCode, TypesGiveTheirForms) {
  const stream_case cases[] = {
      {"CODE39 ended by 00", 4, "ABC", "1D 6B 04 41 42 43 00"},
      {"UPC-A ended by 00", 0, "012345678905", "1D 6B 00 30 31 32 33 34 35 36 37 38 39 30 35 00"},
      {"CODABAR ended by 00", 6, "A1B", "1D 6B 06 41 31 42 00"},
      {"CODE39 counted", 69, "ABC", "1D 6B 45 03 41 42 43"},
      {"CODE93 counted", 72, "AB", "1D 6B 48 02 41 42"},
      {"CODE128 packs code set C", 73, "{BAB{C123456", "1D 6B 49 09 7B 42 41 42 7B 43 0C 22 38"},
      {"CODE128 sets A and B unchanged", 73, "{A12{B34", "1D 6B 49 08 7B 41 31 32 7B 42 33 34"},
      {"CODE128 tests only the second byte", 73, "AC1234", "1D 6B 49 04 41 43 0C 22"},
      {"CODE128 00 and 99", 73, "{C0099", "1D 6B 49 04 7B 43 00 63"},
      {"CODE128 empty set C segment", 73, "{C{B1", "1D 6B 49 05 7B 43 7B 42 31"},
      {"CODE128 single byte", 73, "C", "1D 6B 49 01 43"},
  };
  for (const stream_case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new helper for each case keeps the stream down to one bar code.
    auto helper = zolt::test::growable_helper(receipt_model);
    ASSERT_EQ(add_bar_code(helper.get(), c.type, c.data), PRT_OK);
    EXPECT_STREAM(helper.get(), std::string(settings) + " " + c.stream);
  }
}

TEST(BarCode, PageModeSendsNoAlignment) {
  auto helper = zolt::test::growable_helper(receipt_model);
  helper->page_mode = 1;
  ASSERT_EQ(add_bar_code(helper.get(), 4, "ABC", 2, 80, 1, 2), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 77 02 1D 68 50 1D 48 02 1D 6B 04 41 42 43 00");
  // Without the alignment command its value is not tested either.
  zolt_helper_reset_data_size(helper.get());
  // Width 1, height 1 and HRI position 0 are the low ends that are still accepted; width 0 and
  // height 0 are refused further down.
  ASSERT_EQ(add_bar_code(helper.get(), 69, "A", 1, 1, 9, 0), PRT_OK);
  EXPECT_STREAM(helper.get(), "1D 77 01 1D 68 01 1D 48 00 1D 6B 45 01 41");
}

TEST(BarCode, ArgumentsAreTheirLowBytes) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // Ranges are tested on the low byte, not on the whole value: 0x106 is far above the width limit
  // of 6, yet it is sent as 06. In the same way 0x1FF becomes height FF, 0x132 alignment 32 and
  // 0x233 position 33. The other side of this rule is height 256, which is refused as 0.
  ASSERT_EQ(add_bar_code(helper.get(), 4, "A", 0x106, 0x1FF, 0x132, 0x233), PRT_OK);
  EXPECT_STREAM(helper.get(), "1B 61 32 1D 77 06 1D 68 FF 1D 48 33 1D 6B 04 41 00");
}

TEST(BarCode, EmptyDataSendsTheSettingsAlone) {
  auto helper = zolt::test::growable_helper(receipt_model);
  ASSERT_EQ(add_bar_code(helper.get(), 73, ""), PRT_OK);
  // A null pointer counts as empty data even with a length of 5, so the length must not be used to
  // read from it. Both calls append the settings, hence the two copies in the stream.
  ASSERT_EQ(zolt_helper_add_bar_code(helper.get(), 4, nullptr, 5, 2, 80, 1, 2), PRT_OK) << "none is empty data";
  EXPECT_STREAM(helper.get(), std::string(settings) + " " + settings);
}

struct refusal_case {
  const char *name;
  int32_t type;
  std::string data;
  uint32_t width;
  uint32_t height;
  uint32_t alignment;
  uint32_t hri;
  int32_t result;
};

// Every refusal leaves the buffer at its entry length, with the bytes beyond it zeroed.
TEST(BarCode, RefusalsRestoreTheBuffer) {
  // Most rows sit just outside a limit. HRI 4 and 52 follow the accepted ranges 0 to 3 and 48 to
  // 51. In {BA{C123 the digit 3 has no partner, and a set C segment needs whole pairs. The 508
  // digits pack into 254 bytes, and {C makes 256, one more than the count byte can hold. Types 101
  // and 103 are symbols, where width and height are tested against the symbol's own limits.
  const refusal_case cases[] = {
      {"type 7", 7, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"type 64", 64, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"type 100", 100, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"type 74", 74, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"type -1", -1, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"type 105 (no symbol)", 105, "ABC", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"width 0", 4, "ABC", 0, 80, 1, 2, PRT_ERR_PARAM},
      {"width 7", 4, "ABC", 7, 80, 1, 2, PRT_ERR_PARAM},
      {"height 0", 4, "ABC", 2, 0, 1, 2, PRT_ERR_PARAM},
      {"height 256 is 0", 4, "ABC", 2, 256, 1, 2, PRT_ERR_PARAM},
      {"HRI 4", 4, "ABC", 2, 80, 1, 4, PRT_ERR_PARAM},
      {"HRI 52", 4, "ABC", 2, 80, 1, 52, PRT_ERR_PARAM},
      {"alignment 3", 4, "ABC", 2, 80, 3, 2, PRT_ERR_PARAM},
      {"CODE128 odd digits", 73, "{BA{C123", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"CODE128 odd digits at the end", 73, "{C12{C1", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"CODE128 non-digit", 73, "{C1A", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"CODE128 space", 73, "{C 1", 2, 80, 1, 2, PRT_ERR_PARAM},
      {"counted 256 bytes", 69, std::string(256, 'A'), 2, 80, 1, 2, PRT_ERR_PARAM},
      {"CODE128 256 bytes packed", 73, "{C" + std::string(508, '7'), 2, 80, 1, 2, PRT_ERR_PARAM},
      {"QR module size 0", 103, "ABC", 0, 80, 1, 2, PRT_ERR_PARAM},
      {"PDF417 row height 1", 101, "ABC", 2, 1, 1, 2, PRT_ERR_PARAM},
  };
  for (const refusal_case &c : cases) {
    SCOPED_TRACE(c.name);
    auto helper = zolt::test::growable_helper(receipt_model);
    // One byte already in the buffer tells a rollback to the entry length from one that simply
    // empties the buffer.
    ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), hex("0A").data(), 0, 1), PRT_OK);
    EXPECT_EQ(add_bar_code(helper.get(), c.type, c.data, c.width, c.height, c.alignment, c.hri), c.result);
    EXPECT_EQ(zolt::test::data_of(helper.get()), hex("0A"));
    // Resetting data_length alone would pass the check above; this scan also finds command bytes
    // left behind after the old end.
    for (uint32_t i = 1; i < helper->capacity; ++i) ASSERT_EQ(helper->buffer[i], 0) << "byte " << i;
  }
}

TEST(BarCode, CountedDataUpTo255Bytes) {
  auto helper = zolt::test::growable_helper(receipt_model);
  const std::string data(255, 'A');
  // 255 is the highest value of the single count byte, sent as FF.
  ASSERT_EQ(add_bar_code(helper.get(), 69, data), PRT_OK);
  bytes expected = hex(std::string(settings) + " 1D 6B 45 FF");
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));

  // Code set C halves its digits: 506 of them are 253 bytes, 255 with {C.
  zolt_helper_reset_data_size(helper.get());
  ASSERT_EQ(add_bar_code(helper.get(), 73, "{C" + std::string(506, '7')), PRT_OK);
  expected = hex(std::string(settings) + " 1D 6B 49 FF 7B 43");
  // This 77 is a decimal value: the digit pair "77" is packed into one byte of value 77, which is
  // 0x4D.
  expected.insert(expected.end(), 253, 77);
  EXPECT_TRUE(zolt::test::same_stream(zolt::test::data_of(helper.get()), expected));
}

TEST(BarCode, GrowableBufferIsEnlargedForTheData) {
  auto helper = zolt::test::growable_helper(receipt_model);
  const std::string data(600, '1');  // terminated forms have no length limit
  ASSERT_EQ(add_bar_code(helper.get(), 5, data), PRT_OK);
  // 12 setting bytes, 3 for 1D 6B 05, the data and the closing 00 make 616, well over the 256
  // bytes a growable helper starts with.
  EXPECT_EQ(helper->data_length, 12u + 3 + 600 + 1);
  EXPECT_EQ(helper->buffer[helper->data_length - 1], 0x00);
}

TEST(BarCode, CallerBufferIsNeverGrown) {
  uint8_t buffer[32] = {};
  auto helper = zolt::test::caller_helper(receipt_model, buffer, sizeof buffer);
  buffer[0] = 0x0A;
  // With an entry length of 1, a failed call has to come back to 1 and not to 0.
  helper->data_length = 1;
  // 12 setting bytes and 4 + 16 for the bar code: one byte short.
  EXPECT_EQ(add_bar_code(helper.get(), 69, std::string(16, 'A')), PRT_ERR_BUFFER);
  EXPECT_EQ(helper->data_length, 1u);
  for (size_t i = 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0);
  EXPECT_EQ(helper->capacity, 32u);
  // 1 + 12 + 4 + 15 = 32 fills the buffer to its last byte, so the room test must accept an exact
  // fit.
  EXPECT_EQ(add_bar_code(helper.get(), 69, std::string(15, 'A')), PRT_OK);
  EXPECT_EQ(helper->data_length, 32u);
}

TEST(BarCode, CommandSetIsTestedFirst) {
  auto helper = zolt::test::growable_helper(label_model);
  EXPECT_EQ(add_bar_code(helper.get(), 4, "ABC"), PRT_ERR_MODEL_TYPE);
  // Page mode leaves out the alignment command, so this shows that the refusal does not depend on
  // that command being generated.
  helper->page_mode = 1;
  EXPECT_EQ(add_bar_code(helper.get(), 4, "ABC"), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(zolt_helper_add_bar_code(nullptr, 4, nullptr, 0, 2, 80, 1, 2), PRT_ERR_HANDLE);
}

TEST(BarCode, OutOfMemoryLeavesNothingBehind) {
  // Taken before the helper exists and compared after its scope ends, so the helper's own blocks
  // cancel out and only a leak changes the count.
  const int64_t live = zolt_mem_live_blocks();
  {
    auto helper = zolt::test::growable_helper(receipt_model);
    // The packing buffer (the buffer has room, so it is the first allocation).
    zolt_mem_fail_nth(1);
    EXPECT_EQ(add_bar_code(helper.get(), 73, "{C1234"), PRT_ERR_NO_MEMORY);
    // The fault is set back to 0 before the calls that need working allocations.
    zolt_mem_fail_nth(0);
    EXPECT_EQ(helper->data_length, 0u);
    EXPECT_EQ(helper->buffer[0], 0);
    // The growth for long data.
    zolt_mem_fail_nth(1);
    EXPECT_EQ(add_bar_code(helper.get(), 4, std::string(400, 'A')), PRT_ERR_NO_MEMORY);
    zolt_mem_fail_nth(0);
    // 12 + 3 + 400 + 1 = 416 bytes need growth; when it fails, the helper keeps its old capacity.
    EXPECT_EQ(helper->capacity, 256u);
    EXPECT_EQ(helper->data_length, 0u);
    // The same helper must still work after both failures.
    ASSERT_EQ(add_bar_code(helper.get(), 73, "{C1234"), PRT_OK);
  }
  EXPECT_EQ(zolt_mem_live_blocks(), live) << "the packing buffer is released";
}

TEST(BarCode, SymbolTypesTakeTheShortSymbolForm) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // For type 104 the width becomes the module size (43 03) and the height does not appear in the
  // stream. Position 9 would be refused for a bar code.
  ASSERT_EQ(add_bar_code(helper.get(), 104, "AB", 3, 80, 2, 9), PRT_OK) << "the HRI position is not used";
  EXPECT_STREAM(helper.get(),
                "1B 61 02 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 03"
                " 1D 28 6B 05 00 31 50 30 41 42 1D 28 6B 03 00 31 51 30");
  zolt_helper_reset_data_size(helper.get());
  helper->page_mode = 1;
  // For type 101 the width and height become module width 3 (43 03) and row height 4 (44 04); page
  // mode drops the leading 1B 61.
  ASSERT_EQ(add_bar_code(helper.get(), 101, "AB", 3, 4, 1, 2), PRT_OK);
  EXPECT_STREAM(helper.get(),
                "1D 28 6B 03 00 30 46 00 1D 28 6B 03 00 30 43 03 1D 28 6B 03 00 30 44 04"
                " 1D 28 6B 05 00 30 50 30 41 42 1D 28 6B 03 00 30 51 30");
}

TEST(BarCode, CharactersPosition) {
  auto helper = zolt::test::growable_helper(receipt_model);
  // 0x131 is reduced to its low byte 31, which is 49 and inside the range 48 to 51.
  for (uint32_t position : {0u, 3u, 48u, 51u, 0x131u}) {
    ASSERT_EQ(zolt_helper_set_bar_code_characters_position(helper.get(), position), PRT_OK) << position;
  }
  for (uint32_t position : {4u, 47u, 52u}) {
    EXPECT_EQ(zolt_helper_set_bar_code_characters_position(helper.get(), position), PRT_ERR_PARAM) << position;
  }
  // Compared after both loops, so the five accepted calls must be all that the stream holds and
  // the three refused ones must have added nothing.
  EXPECT_STREAM(helper.get(), "1D 48 00 1D 48 03 1D 48 30 1D 48 33 1D 48 31");
  EXPECT_EQ(zolt_helper_set_bar_code_characters_position(nullptr, 0), PRT_ERR_HANDLE);
}

}  // namespace
