// The generator, wrapper and rollback conventions and the fixed-command table walker.
#include <gtest/gtest.h>

#include "helper/command.h"
#include "helper/fixed_command.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"

namespace {

using zolt::test::hex;

// Three bytes in all. The accepted values have a gap at 2, which the tests use as their bad
// argument.
constexpr zolt::fixed_command font = zolt::command({0x1B, 0x4D}, {zolt::byte_in({{0, 1}, {3, 10}, {48, 49}})});
// Four bytes in all: the prefix and a signed word, low byte first.
constexpr zolt::fixed_command position = zolt::command({0x1B, 0x5C}, {zolt::word_in(-32768, 32767)});
// Takes no parameter and names two class bits, so it can show that one of them alone is not
// enough.
constexpr zolt::fixed_command usb_reset = zolt::command({0x1E, 0x1E, 0x1E}, {}, CMD_CLASS_RECEIPT | CMD_CLASS_USB_CONTROL);

TEST(CommandConvention, TestsClassThenRoomThenArguments) {
  uint8_t buffer[3] = {};
  auto helper = zolt::test::caller_helper(0x1001, buffer, 2);
  // Too little room reports PRT_ERR_BUFFER even with a bad argument.
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 2), PRT_ERR_BUFFER);
  // Exactly the three bytes the command needs, so the room test passes and the same bad argument
  // is now what gets reported.
  helper->capacity = 3;
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 2), PRT_ERR_PARAM);
  EXPECT_EQ(helper->data_length, 0u);
  // Without the class bit the class test comes first, even with no buffer at all.
  helper->buffer = nullptr;
  // This class word lacks the bit the command asks for, so the missing buffer and the bad argument
  // are not reached.
  helper->command_class = 0x2;
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 2), PRT_ERR_MODEL_TYPE);
  // With the class bit back and a valid argument, the null buffer counts as no room, although the
  // capacity still says 3.
  helper->command_class = 0x1;
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 1), PRT_ERR_BUFFER);
}

TEST(CommandConvention, ParametersAreLowBytesOrSignedWords) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt::add_fixed(helper.get(), font, 0x131), PRT_OK);  // low byte 0x31 = 49
  ASSERT_EQ(zolt::add_fixed(helper.get(), position, -1), PRT_OK);
  ASSERT_EQ(zolt::add_fixed(helper.get(), position, -32768), PRT_OK);
  EXPECT_EQ(zolt::add_fixed(helper.get(), position, 32768), PRT_ERR_PARAM);
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 2), PRT_ERR_PARAM);
  // -32768 is 0x8000 and is written as 00 80. The two refused calls have added nothing between or
  // after the accepted ones.
  EXPECT_EQ(zolt::test::data_of(helper.get()), hex("1B 4D 31 1B 5C FF FF 1B 5C 00 80"));
}

TEST(CommandConvention, EveryClassBitOfARowIsNeeded) {
  auto receipt_only = zolt::test::growable_helper(0x1001);
  // This helper accepts the `font` command elsewhere, so it has the receipt bit; the refusal comes
  // from the missing USB bit.
  EXPECT_EQ(zolt::add_fixed(receipt_only.get(), usb_reset), PRT_ERR_MODEL_TYPE);
  auto board = zolt::test::growable_helper(0x1541);
  ASSERT_EQ(zolt::add_fixed(board.get(), usb_reset), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(board.get()), hex("1E 1E 1E"));
}

TEST(CommandConvention, HeadroomGrowsAnOwnedBufferWithLessThan32BytesFree) {
  auto helper = zolt::test::growable_helper(0x1001);
  // The length is moved by hand to 224 of 256, which leaves 32 bytes free. One byte more in the
  // next step leaves 31, and the buffer grows by one step of 128 to 384.
  helper->data_length = 256 - 32;
  ASSERT_EQ(zolt::add_fixed(helper.get(), font, 0), PRT_OK);
  EXPECT_EQ(helper->capacity, 256u) << "exactly 32 bytes free: no growth";
  helper->data_length = 256 - 31;
  ASSERT_EQ(zolt::add_fixed(helper.get(), font, 0), PRT_OK);
  EXPECT_EQ(helper->capacity, 384u);

  // Two free bytes are below the headroom and also below the three the command needs. The wrapper
  // therefore tries to grow and reports the failed allocation, while the in-place form fails on
  // room.
  helper->data_length = 384 - 2;
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt::add_fixed(helper.get(), font, 0), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(helper->data_length, 382u);
  // The in-place form never grows: only the generator's room test decides.
  EXPECT_EQ(zolt::add_fixed_in_place(helper.get(), font, 0), PRT_ERR_BUFFER);
}

TEST(CommandConvention, RollbackRestoresUnlessCommitted) {
  auto helper = zolt::test::growable_helper(0x1001);
  ASSERT_EQ(zolt::add_fixed(helper.get(), font, 0), PRT_OK);
  // The first command is appended and the second is refused for its argument. ZOLT_TRY then
  // returns early, so `commit` is not reached and the rollback point takes the first command out
  // as it goes out of scope.
  const auto failing = [&]() -> int32_t {
    zolt::rollback_point rollback(helper.get());
    ZOLT_TRY(zolt::add_fixed(helper.get(), font, 1));
    ZOLT_TRY(zolt::add_fixed(helper.get(), font, 2));
    return rollback.commit();
  };
  EXPECT_EQ(failing(), PRT_ERR_PARAM);
  EXPECT_EQ(zolt::test::data_of(helper.get()), hex("1B 4D 00"));
  // Offsets 3 to 5 held the withdrawn command, 1B 4D 01. Its first and last bytes were not 0, so
  // finding 0 there shows the clearing.
  EXPECT_EQ(helper->buffer[3], 0) << "rolled-back bytes are zeroed";
  EXPECT_EQ(helper->buffer[5], 0);
  {
    zolt::rollback_point rollback(helper.get());
    ASSERT_EQ(zolt::add_fixed(helper.get(), font, 1), PRT_OK);
    rollback.commit();
  }
  EXPECT_EQ(zolt::test::data_of(helper.get()), hex("1B 4D 00 1B 4D 01"));
}

TEST(CommandConvention, RoomNeedsAreComputedWithoutWrapping) {
  uint8_t buffer[16] = {};
  auto helper = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  // The sum is 0x100000007. Cut to 32 bits it would be 7, which fits the 16-byte buffer, so a
  // narrowed need would let the command through.
  const uint64_t huge = uint64_t{UINT32_MAX} + 8;  // a caller's length plus a header
  // The argument test accepts everything and the class matches, which leaves the room test as the
  // one that can refuse.
  const int32_t result = zolt::generate(
      zolt::sink_of(helper.get()), CMD_CLASS_RECEIPT, huge, [] { return true; },
      [](zolt::command_bytes &out) { out.byte(1); });
  EXPECT_EQ(result, PRT_ERR_BUFFER);
  auto growable = zolt::test::growable_helper(0x1001);
  EXPECT_EQ(zolt::ensure_room(growable.get(), huge), PRT_ERR_NO_MEMORY);
  EXPECT_EQ(growable->capacity, 256u);
}

}  // namespace
