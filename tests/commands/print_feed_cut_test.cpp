// Print, feed and cut commands and the page-mode switches.
#include <gtest/gtest.h>

#include "command_cases.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::commands::command_case;
using zolt::test::commands::repeated;
using zolt::test::growable_helper;

// A feed is split into commands of at most 255: 600 goes out as 255, 255 and 90 (5A). An exact
// multiple such as 510 gets no closing zero command, but a feed of 0 still sends one. Line feeds
// are not split; they keep the low byte, so 300 becomes 2C. Cut modes are also judged by their low
// byte. The cut with feed turns 0 and 1 into 41 and 42, takes 65 and 66 as they are, and refuses
// 48, which the plain cut accepts.
TEST(PrintFeedCut, CommandTable) {
  zolt::test::commands::check_cases({
      {"line feed", [](zolt_helper *h) { return zolt_helper_print_and_line_feed(h); }, PRT_OK, "0A"},
      {"feed 0", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 0); }, PRT_OK, "1B 4A 00"},
      {"feed 255", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 255); }, PRT_OK, "1B 4A FF"},
      {"feed 256", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 256); }, PRT_OK, "1B 4A FF 1B 4A 01"},
      {"feed 510", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 510); }, PRT_OK, "1B 4A FF 1B 4A FF"},
      {"feed 600", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 600); }, PRT_OK,
       "1B 4A FF 1B 4A FF 1B 4A 5A"},
      {"feed 765", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 765); }, PRT_OK, repeated("1B 4A FF", 3)},
      {"feed 766", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, 766); }, PRT_OK,
       repeated("1B 4A FF", 3) + "1B 4A 01"},
      {"feed -1", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, -1); }, PRT_ERR_PARAM, ""},
      {"feed -300", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, -300); }, PRT_ERR_PARAM, ""},
      {"feed INT32_MIN", [](zolt_helper *h) { return zolt_helper_add_feed_paper(h, INT32_MIN); }, PRT_ERR_PARAM, ""},
      {"feed lines 5", [](zolt_helper *h) { return zolt_helper_add_feed_n_line(h, 5); }, PRT_OK, "1B 64 05"},
      {"feed lines 300", [](zolt_helper *h) { return zolt_helper_add_feed_n_line(h, 300); }, PRT_OK, "1B 64 2C"},
      {"initialize", [](zolt_helper *h) { return zolt_helper_initialize_printer(h); }, PRT_OK, "1B 40"},
      {"partial cut one", [](zolt_helper *h) { return zolt_helper_add_partial_cut_one(h); }, PRT_OK, "1B 69"},
      {"partial cut three", [](zolt_helper *h) { return zolt_helper_add_partial_cut_three(h); }, PRT_OK, "1B 6D"},
      {"cut 0", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 0); }, PRT_OK, "1D 56 00"},
      {"cut 1", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 1); }, PRT_OK, "1D 56 01"},
      {"cut 48", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 48); }, PRT_OK, "1D 56 30"},
      {"cut 49", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 49); }, PRT_OK, "1D 56 31"},
      {"cut 0x130 is 48", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 0x130); }, PRT_OK, "1D 56 30"},
      {"cut 2", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 2); }, PRT_ERR_PARAM, ""},
      {"cut 50", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, 50); }, PRT_ERR_PARAM, ""},
      {"cut and feed 0", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 0, 5); }, PRT_OK,
       "1D 56 41 05"},
      {"cut and feed 1", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 1, 5); }, PRT_OK,
       "1D 56 42 05"},
      {"cut and feed 65", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 65, 0); }, PRT_OK,
       "1D 56 41 00"},
      {"cut and feed 66", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 66, 5); }, PRT_OK,
       "1D 56 42 05"},
      {"cut and feed 256 is 0, feed low byte",
       [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 256, 0x1FF); }, PRT_OK, "1D 56 41 FF"},
      {"cut and feed 2", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 2, 5); }, PRT_ERR_PARAM,
       ""},
      {"cut and feed 48", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 48, 5); },
       PRT_ERR_PARAM, ""},
      {"cut and feed 67", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, 67, 5); },
       PRT_ERR_PARAM, ""},
      {"next label", [](zolt_helper *h) { return zolt_helper_position_next_label(h); }, PRT_OK, "1D 0C"},
      {"select page mode", [](zolt_helper *h) { return zolt_helper_select_page_mode(h); }, PRT_OK, "1B 4C"},
      {"print and return", [](zolt_helper *h) { return zolt_helper_add_data_and_return_standard_mode(h); }, PRT_OK,
       "0C"},
  });
}

// The headroom step looks for 32 free bytes and not for the size of the command, so a long feed
// can be refused on a growable helper too.
TEST(PrintFeedCut, LongFeedsNeedTheirWholeSizeAfterTheHeadroomStep) {
  auto helper = growable_helper(0x1001);  // 256 bytes free: the headroom step does not grow it
  // 30000 needs 118 commands, 117 full ones and a remainder of 165, at three bytes each. The size
  // is known before anything is written, so the refusal leaves no partial feed behind.
  EXPECT_EQ(zolt_helper_add_feed_paper(helper.get(), 30000), PRT_ERR_BUFFER) << "354 bytes";
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(helper->capacity, 256u);
  // 21675 is 85 times 255, the largest feed that fits into 256 bytes: one more command would need
  // 258.
  ASSERT_EQ(zolt_helper_add_feed_paper(helper.get(), 21675), PRT_OK) << "85 commands, 255 bytes";
  EXPECT_STREAM(helper.get(), repeated("1B 4A FF", 85));
  // The largest count is sized without overflow and simply does not fit.
  EXPECT_EQ(zolt_helper_add_feed_paper(helper.get(), INT32_MAX), PRT_ERR_BUFFER);
  // The 255 bytes of the feed before it are still there, so a refused call leaves earlier commands
  // alone.
  EXPECT_EQ(helper->data_length, 255u);
}

// Each call has two faults, a bad argument and a buffer that is too small, and the room is the one
// reported. Moving the argument check forward would change these results to PRT_ERR_PARAM.
TEST(PrintFeedCut, BadArgumentWithTooLittleRoomReportsTheRoom) {
  uint8_t buffer[4] = {};
  // The helper is told of 2 bytes of the array, fewer than the three of a cut or a feed and the
  // four of a cut with feed.
  auto helper = zolt::test::caller_helper(0x1001, buffer, 2);
  EXPECT_EQ(zolt_helper_add_cut_paper(helper.get(), 2), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_cut_and_feed_paper(helper.get(), 2, 0), PRT_ERR_BUFFER);
  EXPECT_EQ(zolt_helper_add_feed_paper(helper.get(), -1), PRT_ERR_BUFFER);
  // A full one-byte buffer refuses even the shortest command.
  auto full = zolt::test::caller_helper(0x1001, buffer, 1);
  // Marks the single byte as used. A line feed is one byte, 0A, so this is the smallest shortage
  // there can be.
  full->data_length = 1;
  EXPECT_EQ(zolt_helper_print_and_line_feed(full.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(full->data_length, 1u);
}

// The page_mode flag: set by selecting page mode whatever the append gives, cleared by the return
// to standard mode only when 1B 53 went out, and always by printing the page (0C).
TEST(PageModeSwitches, FlagTransitions) {
  auto helper = growable_helper(0x1001);
  // With the flag at 0 there is no mode to leave, so the call succeeds without sending 1B 53.
  EXPECT_EQ(zolt_helper_select_standard_mode(helper.get()), PRT_OK) << "already in standard mode";
  EXPECT_EQ(helper->data_length, 0u);
  EXPECT_EQ(helper->page_mode, 0);

  ASSERT_EQ(zolt_helper_select_page_mode(helper.get()), PRT_OK);
  EXPECT_EQ(helper->page_mode, 1);
  ASSERT_EQ(zolt_helper_initialize_printer(helper.get()), PRT_OK);
  // The new model is also a receipt printer, so the calls that follow are still accepted and the
  // helper keeps its stream and its flag.
  ASSERT_EQ(zolt_helper_set_model_id(helper.get(), 0x1102), PRT_OK);
  EXPECT_EQ(helper->page_mode, 1) << "neither 1B 40 nor a model change leaves page mode";
  ASSERT_EQ(zolt_helper_select_standard_mode(helper.get()), PRT_OK);
  EXPECT_EQ(helper->page_mode, 0);
  ASSERT_EQ(zolt_helper_select_page_mode(helper.get()), PRT_OK);
  ASSERT_EQ(zolt_helper_add_data_and_return_standard_mode(helper.get()), PRT_OK);
  EXPECT_EQ(helper->page_mode, 0);
  // The stream confirms the steps: nothing for the first call, nothing for the model change, one
  // 1B 53 for the real switch back, and 0C alone for printing the page.
  EXPECT_STREAM(helper.get(), "1B 4C 1B 40 1B 53 1B 4C 0C");
}

// Callers cannot take the flag as proof of what was sent: the test makes the switches fail first
// by model and then by room, and checks the flag after each step.
TEST(PageModeSwitches, FailedSwitchesStillMoveTheFlag) {
  auto label = growable_helper(0x3001);
  EXPECT_EQ(zolt_helper_select_page_mode(label.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(label->page_mode, 1);
  // The refused selection above has set the flag, so this call is no longer the silent success it
  // is in standard mode. It tries to send, is refused, and leaves the flag at 1.
  EXPECT_EQ(zolt_helper_select_standard_mode(label.get()), PRT_ERR_MODEL_TYPE) << "tries 1B 53";
  EXPECT_EQ(label->page_mode, 1);
  EXPECT_EQ(zolt_helper_add_data_and_return_standard_mode(label.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_EQ(label->page_mode, 0);
  EXPECT_EQ(label->data_length, 0u);

  // Two bytes hold exactly one 1B 4C. Each later switch then fails for lack of room, even the
  // one-byte 0C, which still clears the flag.
  uint8_t buffer[2] = {};
  auto full = zolt::test::caller_helper(0x1001, buffer, sizeof buffer);
  ASSERT_EQ(zolt_helper_select_page_mode(full.get()), PRT_OK);
  EXPECT_EQ(zolt_helper_select_standard_mode(full.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(full->page_mode, 1);
  EXPECT_EQ(zolt_helper_select_page_mode(full.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(full->page_mode, 1);
  EXPECT_EQ(zolt_helper_add_data_and_return_standard_mode(full.get()), PRT_ERR_BUFFER);
  EXPECT_EQ(full->page_mode, 0);
  EXPECT_STREAM(full.get(), "1B 4C");
}

TEST(PageModeSwitches, HeadroomGrowthFailureAppendsNothing) {
  auto helper = growable_helper(0x1001);
  helper->data_length = helper->capacity - 1;
  // Set after the helper has been built, so that the allocation that fails is the growth. The
  // single free byte set above is what makes the headroom step ask for memory.
  zolt_mem_fail_nth(1);
  EXPECT_EQ(zolt_helper_select_page_mode(helper.get()), PRT_ERR_NO_MEMORY);
  // Switched off before the checks, so that the fault does not carry over into later allocations
  // or other tests.
  zolt_mem_fail_nth(0);
  // Running out of memory is treated like the other failures: the flag moves although no byte was
  // added.
  EXPECT_EQ(helper->page_mode, 1);
  EXPECT_EQ(helper->data_length, helper->capacity - 1);
  EXPECT_EQ(helper->capacity, 256u);
}

// The page-mode switches are listed beside the plain commands because they also read or write the
// flag in the helper, so they need the null check before that access.
TEST(PrintFeedCut, NullHelperIsRefused) {
  EXPECT_EQ(zolt_helper_print_and_line_feed(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_add_feed_paper(nullptr, 1), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_select_page_mode(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_select_standard_mode(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(zolt_helper_add_data_and_return_standard_mode(nullptr), PRT_ERR_HANDLE);
}

}  // namespace
