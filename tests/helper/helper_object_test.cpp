// The helper record: creators, model setting, class word and the buffer operations.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "helper/helper_internal.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"

namespace {

using zolt::test::growable_helper;

TEST(HelperObject, GrowableHelperForAKnownModel) {
  auto helper = growable_helper(0x1102);
  // The upper half of the word is the model id, 0x1102, and the lower half holds the class bits,
  // 0x0401.
  EXPECT_EQ(helper->command_class, 0x11020401u);
  EXPECT_EQ(helper->capacity, 256u);
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(helper->owns_buffer, 1);
  EXPECT_EQ(helper->page_mode, 0);
  EXPECT_STREQ(helper->model_name, "K1102-A");
  ASSERT_NE(helper->capabilities, nullptr);
  EXPECT_EQ(helper->capabilities->page_mode_supported, 1);
}

TEST(HelperObject, ModelWithoutRowIsDemoWithoutCommands) {
  // An id without a row still gives a usable helper, but with no class bits set, so commands that
  // ask for a class are refused on it.
  auto helper = growable_helper(0x1004);
  EXPECT_STREQ(helper->model_name, "DEMO");
  EXPECT_EQ(helper->command_class, 0u);
  EXPECT_EQ(helper->capabilities, nullptr);
  // Setting a known model afterwards replaces name, class and record but not the buffer.
  ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), reinterpret_cast<const uint8_t *>("ab"), 0, 2), PRT_OK);
  // Set so that the model change below can be seen to leave the mode alone, along with the two
  // bytes of data.
  helper->page_mode = 1;
  ASSERT_EQ(zolt_helper_set_model_id(helper.get(), 0x1001), PRT_OK);
  EXPECT_EQ(helper->command_class, 0x10010201u);
  EXPECT_NE(helper->capabilities, nullptr);
  EXPECT_EQ(helper->data_length, 2u);
  EXPECT_EQ(helper->page_mode, 1);
  // Going back to an id without a row has to clear the record again; a pointer left from the
  // previous model would describe the wrong printer.
  ASSERT_EQ(zolt_helper_set_model_id(helper.get(), 0x2000), PRT_OK);
  EXPECT_EQ(helper->capabilities, nullptr);
  EXPECT_STREQ(helper->model_name, "DEMO");
}

TEST(HelperObject, CommandClassWords) {
  struct class_case {
    uint32_t model_id, command_class;
  };
  // The first pair is an id of all ones, whose class word is all ones as well. The others follow
  // the usual form: 0x9601 in the upper half and 0x0003 below give 0x96010003.
  for (const class_case c : {class_case{0xFFFFFFFF, 0xFFFFFFFF}, class_case{0x9601, 0x96010003},
                             class_case{0x1541, 0x15411101}, class_case{0x3001, 0x30010002},
                             class_case{0x2042, 0x20420038}}) {
    EXPECT_EQ(growable_helper(c.model_id)->command_class, c.command_class) << std::hex << c.model_id;
  }
}

TEST(HelperObject, SetCommandClassReplacesTheLowBitsAndSignExtends) {
  auto helper = growable_helper(0x1102);
  // The word was 0x11020401. The model half is dropped, 0x0400 stays and the low byte 0x01 gives
  // way to 0x02.
  ASSERT_EQ(zolt_helper_set_command_class(helper.get(), 0x02), PRT_OK);
  EXPECT_EQ(helper->command_class, 0x00000402u);
  // Put back by hand, so the second call starts from the same word as the first. The byte 0x81 is
  // negative as a signed value and widens to 0xFFFFFF81, whose upper ones cover the 0x0400 that
  // would otherwise remain.
  helper->command_class = 0x11020401;
  ASSERT_EQ(zolt_helper_set_command_class(helper.get(), 0x81), PRT_OK);
  EXPECT_EQ(helper->command_class, 0xFFFFFF81u);
  // The id has a field of its own, so it survives even though the model half of the class word is
  // gone.
  EXPECT_EQ(helper->model_id, 0x1102u);
}

TEST(HelperObject, LabelSwitchOnlyForLabelReceiptModels) {
  auto helper = growable_helper(0x9601);
  // This model starts with both low bits set, 0x96010003. The switch leaves one of them: 2 for
  // label, 1 for receipt.
  ASSERT_EQ(zolt_helper_is_print_label(helper.get(), 1), PRT_OK);
  EXPECT_EQ(helper->command_class, 0x96010002u);
  ASSERT_EQ(zolt_helper_is_print_label(helper.get(), 0x100), PRT_OK);  // low byte 0: receipt
  EXPECT_EQ(helper->command_class, 0x96010001u);
  auto other = growable_helper(0x1001);
  EXPECT_EQ(zolt_helper_is_print_label(other.get(), 1), PRT_ERR_MODEL_TYPE);
  // A refused switch must not have touched the word on its way out.
  EXPECT_EQ(other->command_class, 0x10010201u);
}

// The request is rounded up to a multiple of 128 and added to the capacity, whatever room is free:
// 1 and 128 both add 128, 129 adds 256, and 0 succeeds without adding anything.
TEST(HelperObject, GrowthIsInWhole128ByteSteps) {
  struct growth_case {
    uint32_t n, added;
  };
  for (const growth_case c : {growth_case{0, 0}, growth_case{1, 128}, growth_case{127, 128}, growth_case{128, 128},
                              growth_case{129, 256}}) {
    auto helper = growable_helper(0x1001);
    // Marks the last byte of the old buffer, where a copy that stops short would show first.
    helper->buffer[255] = 0x55;
    ASSERT_EQ(zolt_helper_grow(helper.get(), c.n), PRT_OK);
    EXPECT_EQ(helper->capacity, 256 + c.added) << c.n;
    EXPECT_EQ(helper->buffer[255], 0x55);
    // The added part has to read as 0, just like a new buffer; growth must not expose leftover
    // heap contents.
    for (uint32_t i = 256; i < helper->capacity; ++i) ASSERT_EQ(helper->buffer[i], 0) << i;
  }
  EXPECT_EQ(zolt_helper_grow(nullptr, 1), PRT_ERR_HANDLE);
}

TEST(HelperObject, GrowthThatCannotBeHeldLeavesTheBuffer) {
  auto helper = growable_helper(0x1001);
  uint8_t *before = helper->buffer;
  // Rounding 0xFFFFFFFF up to a multiple of 128 already passes 32 bits. The next request,
  // 0xFFFFFF00, is such a multiple itself, but adding the present 256 gives 0x100000000, which
  // would wrap to a capacity of 0.
  EXPECT_EQ(zolt_helper_grow(helper.get(), 0xFFFFFFFFu), PRT_ERR_NO_MEMORY);
  EXPECT_EQ(zolt_helper_grow(helper.get(), 0xFFFFFF00u), PRT_ERR_NO_MEMORY);
  EXPECT_EQ(helper->buffer, before);
  EXPECT_EQ(helper->capacity, 256u);
  // The size is harmless this time and the allocation itself fails; the helper has to keep its old
  // capacity all the same.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_grow(helper.get(), 10), PRT_ERR_NO_MEMORY);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(helper->capacity, 256u);
}

TEST(HelperObject, ReserveGrowsByTheWholeAmountOnlyWhenShort) {
  auto helper = growable_helper(0x1001);
  // Leaves 56 bytes free. Reserving 56 fits exactly and changes nothing, while 57 is one too many
  // and adds a step of 128.
  helper->data_length = 200;
  ASSERT_EQ(zolt_helper_reserve(helper.get(), 56), PRT_OK);
  EXPECT_EQ(helper->capacity, 256u);
  ASSERT_EQ(zolt_helper_reserve(helper.get(), 57), PRT_OK);
  EXPECT_EQ(helper->capacity, 384u);
  uint8_t buffer[8];
  auto caller = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  // On a caller's buffer the reservation reports success without providing the room, so success
  // here does not mean that 1000 bytes can be written. The code that writes has to test the room
  // itself.
  EXPECT_EQ(zolt_helper_reserve(caller.get(), 1000), PRT_OK);
  EXPECT_EQ(caller->capacity, 8u);
}

TEST(HelperObject, BinaryDataGrowsByTheShortfallOrRefusesOnCallerBuffers) {
  std::vector<uint8_t> data(300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  auto helper = growable_helper(0x1001);
  ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), data.data(), 0, 300), PRT_OK);
  // 300 bytes into 256 are 44 short, and 44 rounds up to 128. Growing by the full 300 would have
  // given 640.
  EXPECT_EQ(helper->capacity, 384u);
  EXPECT_EQ(zolt::test::data_of(helper.get()), data);

  std::vector<uint8_t> buffer(256, 0xEE);
  auto caller = zolt::test::caller_helper(0x1001, buffer.data(), 256);
  // The data is refused as a whole: the part that would have fitted is not copied either.
  EXPECT_EQ(zolt_helper_add_binary_data(caller.get(), data.data(), 0, 300), PRT_ERR_BUFFER);
  EXPECT_EQ(caller->data_length, 0u);
  EXPECT_EQ(buffer[0], 0xEE);
  // The third argument is an offset into the source, so the copy starts at element 10.
  ASSERT_EQ(zolt_helper_add_binary_data(caller.get(), data.data(), 10, 3), PRT_OK);
  EXPECT_EQ(zolt::test::data_of(caller.get()), zolt::test::hex("0A 0B 0C"));

  // A null pointer is accepted as long as the count is 0 and refused from the first byte on.
  EXPECT_EQ(zolt_helper_add_binary_data(caller.get(), nullptr, 0, 0), PRT_OK);
  EXPECT_EQ(zolt_helper_add_binary_data(caller.get(), nullptr, 0, 1), PRT_ERR_PARAM);
}

TEST(HelperObject, DataSizeOperations) {
  uint8_t buffer[16];
  std::memset(buffer, 0, sizeof buffer);
  auto helper = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  ASSERT_EQ(zolt_helper_add_binary_data(helper.get(), reinterpret_cast<const uint8_t *>("abcd"), 0, 4), PRT_OK);
  // The size comes back as the return value itself and not through a status code.
  EXPECT_EQ(zolt_helper_get_data_size(helper.get()), 4);
  EXPECT_EQ(zolt_helper_reset_data_size(helper.get()), 0);
  EXPECT_EQ(buffer[0], 'a') << "reset leaves the bytes";
  // Lies far behind the data, and the length is already 0 here, so it can only become 0 if
  // clearing covers the whole capacity.
  buffer[15] = 9;
  EXPECT_EQ(zolt_helper_clear_data(helper.get()), PRT_OK);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0);
}

TEST(HelperObject, DestroyReleasesOnlyWhatTheHelperOwns) {
  EXPECT_EQ(zolt_helper_destroy(nullptr), PRT_ERR_PARAM);
  // The live block count is taken before the helper exists, so comparing it afterwards shows
  // whether the helper and its record were both released.
  const int64_t live = zolt_mem_live_blocks();
  uint8_t buffer[4] = {1, 2, 3, 4};
  zolt_helper *helper = zolt_helper_creator(0x1001, buffer, sizeof buffer);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(zolt_helper_destroy(helper), PRT_OK);
  // The buffer is on the stack; destroying the helper must neither free nor clear it.
  EXPECT_EQ(buffer[3], 4);
  EXPECT_EQ(zolt_mem_live_blocks(), live);
}

// Every allocation of the creators failed in turn: a clean failure, nothing leaked.
TEST(HelperObject, CreatorsSurviveEveryAllocationFailure) {
  const int64_t live = zolt_mem_live_blocks();
  // Has no upper limit on purpose: it ends at the first number the creator does not reach, so an
  // allocation added later is covered without a change here.
  for (uint64_t nth = 1;; ++nth) {
    zolt_helper *helper = nullptr;
    zolt_mem_fail_nth(nth);
    const int32_t result = zolt_helper_creator2(&helper, 0x1001);
    // Read before the injection is switched off, so it speaks for this run.
    const bool injected = zolt_mem_failure_injected();
    zolt_mem_fail_nth(0);
    if (!injected) {
      ASSERT_EQ(result, PRT_OK);
      zolt_helper_destroy(helper);
      break;
    }
    EXPECT_EQ(result, PRT_ERR_NO_MEMORY) << nth;
    // The output pointer must stay null on failure, as a caller might otherwise destroy or use a
    // helper that was not finished.
    EXPECT_EQ(helper, nullptr);
    EXPECT_EQ(zolt_mem_live_blocks(), live) << nth;
  }
  // The creator on a caller's buffer keeps a helper without a record when only the record fails.
  uint8_t buffer[8];
  // On a caller's buffer the first allocation is the helper and the second its record. Losing the
  // record is tolerated, so a null `capabilities` does not prove that the model is unknown: the
  // class word is still set.
  zolt_mem_fail_nth(2);
  zolt_helper *helper = zolt_helper_creator(0x1001, buffer, sizeof buffer);
  zolt_mem_fail_nth(0);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->capabilities, nullptr);
  EXPECT_EQ(helper->command_class, 0x10010201u);
  zolt_helper_destroy(helper);
  // Without the helper itself there is nothing to return, and the creator has no status code, so
  // null is the only sign.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_creator(0x1001, buffer, sizeof buffer), nullptr);
  zolt_mem_fail_nth(0);
  EXPECT_EQ(zolt_mem_live_blocks(), live);
}

}  // namespace
