// Page-mode commands, print positions, margins, alignment and tab stops.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "command_cases.h"
#include "support/bytes.h"
#include "support/stream_record.h"

namespace {

using zolt::test::commands::command_case;
using zolt::test::growable_helper;

// The rows sit on both sides of each limit they test. Sixteen-bit values go out low byte first, so
// 0x1234 becomes 34 12. Signed distances use two's complement: -1 is FF FF and -32768 is 00 80,
// while 32768 is already refused.
TEST(PagePosition, CommandTable) {
  // The lambdas below capture this array by reference, which holds because check_cases runs them
  // before the test returns. The row with count 0x102 uses the low byte, 2, and so sends just 08
  // 10. The row with 33 expects a refusal on the count, with an array that has three entries.
  const uint8_t stops[] = {8, 16, 24};
  // The short print area rows set room to 11 although they send 10 bytes, because the command asks
  // for the size of its long form on either model; without it the check with one byte less would
  // expect the wrong result. The long form adds a 00 after 1B 57. Alignment is judged by its low
  // byte, which is why 0x101 passes as 1, while 3 and 51 fall just outside the accepted values.
  zolt::test::commands::check_cases({
      {"print page", [](zolt_helper *h) { return zolt_helper_add_data_in_page_mode(h); }, PRT_OK, "1B 0C"},
      {"cancel page", [](zolt_helper *h) { return zolt_helper_cancel_print_data_in_page_mode(h); }, PRT_OK, "18"},
      {"direction 0", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 0); }, PRT_OK,
       "1B 54 00"},
      {"direction 3", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 3); }, PRT_OK,
       "1B 54 03"},
      {"direction 48", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 48); }, PRT_OK,
       "1B 54 30"},
      {"direction 51", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 51); }, PRT_OK,
       "1B 54 33"},
      {"direction 4", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 4); },
       PRT_ERR_PARAM, ""},
      {"direction 47", [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 47); },
       PRT_ERR_PARAM, ""},
      {"print area, short form",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0x102, 0x304, 0x506, 0x708); },
       PRT_OK, "1B 57 02 01 04 03 06 05 08 07", 0x1001, 11},
      {"print area, long form of 0x1102",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0x102, 0x304, 0x506, 0x708); },
       PRT_OK, "1B 57 00 02 01 04 03 06 05 08 07", 0x1102},
      {"print area, largest",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0, 0, 65535, 65535); }, PRT_OK,
       "1B 57 00 00 00 00 FF FF FF FF", 0x1001, 11},
      {"print area, width 65536",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0, 0, 65536, 10); }, PRT_ERR_PARAM,
       ""},
      {"print area, x -1", [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, -1, 0, 10, 10); },
       PRT_ERR_PARAM, ""},
      {"print area, height -1",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0, 0, 10, -1); }, PRT_ERR_PARAM, ""},
      {"print area, y 65536",
       [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0, 65536, 10, 10); }, PRT_ERR_PARAM,
       ""},
      {"vertical 0x1234",
       [](zolt_helper *h) { return zolt_helper_set_absolute_vertical_print_position_in_page_mode(h, 0x1234); },
       PRT_OK, "1D 24 34 12"},
      {"vertical 65536",
       [](zolt_helper *h) { return zolt_helper_set_absolute_vertical_print_position_in_page_mode(h, 65536); },
       PRT_ERR_PARAM, ""},
      {"vertical -1",
       [](zolt_helper *h) { return zolt_helper_set_absolute_vertical_print_position_in_page_mode(h, -1); },
       PRT_ERR_PARAM, ""},
      {"relative vertical -1",
       [](zolt_helper *h) { return zolt_helper_set_relative_vertical_print_position_in_page_mode(h, -1); }, PRT_OK,
       "1D 5C FF FF"},
      {"relative vertical -32768",
       [](zolt_helper *h) { return zolt_helper_set_relative_vertical_print_position_in_page_mode(h, -32768); },
       PRT_OK, "1D 5C 00 80"},
      {"relative vertical 32768",
       [](zolt_helper *h) { return zolt_helper_set_relative_vertical_print_position_in_page_mode(h, 32768); },
       PRT_ERR_PARAM, ""},
      {"horizontal 0x1234", [](zolt_helper *h) { return zolt_helper_set_absolute_horizontal_print_position(h, 0x1234); },
       PRT_OK, "1B 24 34 12"},
      {"horizontal 65535", [](zolt_helper *h) { return zolt_helper_set_absolute_horizontal_print_position(h, 65535); },
       PRT_OK, "1B 24 FF FF"},
      {"horizontal -1", [](zolt_helper *h) { return zolt_helper_set_absolute_horizontal_print_position(h, -1); },
       PRT_ERR_PARAM, ""},
      {"horizontal 65536", [](zolt_helper *h) { return zolt_helper_set_absolute_horizontal_print_position(h, 65536); },
       PRT_ERR_PARAM, ""},
      {"text position 0x1234", [](zolt_helper *h) { return zolt_helper_set_text_position(h, 0x1234); }, PRT_OK,
       "1B 24 34 12"},
      {"text position 65536", [](zolt_helper *h) { return zolt_helper_set_text_position(h, 65536); },
       PRT_ERR_PARAM, ""},
      {"relative -1", [](zolt_helper *h) { return zolt_helper_set_relative_print_position(h, -1); }, PRT_OK,
       "1B 5C FF FF"},
      {"relative 32767", [](zolt_helper *h) { return zolt_helper_set_relative_print_position(h, 32767); }, PRT_OK,
       "1B 5C FF 7F"},
      {"relative 32768", [](zolt_helper *h) { return zolt_helper_set_relative_print_position(h, 32768); },
       PRT_ERR_PARAM, ""},
      {"relative -32769", [](zolt_helper *h) { return zolt_helper_set_relative_print_position(h, -32769); },
       PRT_ERR_PARAM, ""},
      {"left margin", [](zolt_helper *h) { return zolt_helper_set_left_margin(h, 0x0102); }, PRT_OK, "1D 4C 02 01"},
      {"left margin -1", [](zolt_helper *h) { return zolt_helper_set_left_margin(h, -1); }, PRT_ERR_PARAM, ""},
      {"area width 576", [](zolt_helper *h) { return zolt_helper_set_print_area_width(h, 576); }, PRT_OK,
       "1D 57 40 02"},
      {"area width 65536", [](zolt_helper *h) { return zolt_helper_set_print_area_width(h, 65536); },
       PRT_ERR_PARAM, ""},
      {"start of line 1", [](zolt_helper *h) { return zolt_helper_set_print_position_start_print_line(h, 1); },
       PRT_OK, "1D 54 01"},
      {"start of line 49", [](zolt_helper *h) { return zolt_helper_set_print_position_start_print_line(h, 49); },
       PRT_OK, "1D 54 31"},
      {"start of line 2", [](zolt_helper *h) { return zolt_helper_set_print_position_start_print_line(h, 2); },
       PRT_ERR_PARAM, ""},
      {"align 0", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 0); }, PRT_OK, "1B 61 00"},
      {"align 2", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 2); }, PRT_OK, "1B 61 02"},
      {"align 49", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 49); }, PRT_OK, "1B 61 31"},
      {"align 0x101 is 1", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 0x101); }, PRT_OK, "1B 61 01"},
      {"align 3", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 3); }, PRT_ERR_PARAM, ""},
      {"align 51", [](zolt_helper *h) { return zolt_helper_set_text_align(h, 51); }, PRT_ERR_PARAM, ""},
      {"tab", [](zolt_helper *h) { return zolt_helper_set_horizontal_tab(h); }, PRT_OK, "09"},
      {"tab stops, none", [](zolt_helper *h) { return zolt_helper_set_horizontal_tab_positions(h, nullptr, 0); },
       PRT_OK, "1B 44 00"},
      {"tab stops, three", [&](zolt_helper *h) { return zolt_helper_set_horizontal_tab_positions(h, stops, 3); },
       PRT_OK, "1B 44 08 10 18 00"},
      {"tab stops, count's low byte",
       [&](zolt_helper *h) { return zolt_helper_set_horizontal_tab_positions(h, stops, 0x102); }, PRT_OK,
       "1B 44 08 10 00"},
      {"tab stops, 33", [&](zolt_helper *h) { return zolt_helper_set_horizontal_tab_positions(h, stops, 33); },
       PRT_ERR_PARAM, ""},
      {"tab stops, none given",
       [](zolt_helper *h) { return zolt_helper_set_horizontal_tab_positions(h, nullptr, 2); }, PRT_ERR_PARAM, ""},
  });
}

// The six operations that need page-mode support, with arguments they accept.
const std::vector<std::function<int32_t(zolt_helper *)>> page_mode_operations = {
    [](zolt_helper *h) { return zolt_helper_add_data_in_page_mode(h); },
    [](zolt_helper *h) { return zolt_helper_cancel_print_data_in_page_mode(h); },
    [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, 1); },
    [](zolt_helper *h) { return zolt_helper_set_print_area_in_page_mode(h, 0, 0, 384, 100); },
    [](zolt_helper *h) { return zolt_helper_set_absolute_vertical_print_position_in_page_mode(h, 10); },
    [](zolt_helper *h) { return zolt_helper_set_relative_vertical_print_position_in_page_mode(h, 10); },
};

// Runs each page-mode operation on models that must refuse it and on models that must accept it,
// then sets the class word by hand to show which of two refusals wins.
TEST(PagePosition, PageModeCommandsNeedAModelWithPageMode) {
  // 0x1011 and 0x1101 lack page mode; 0x1004 has no catalogue row and so no capability record.
  for (uint32_t model : {0x1011u, 0x1101u, 0x1004u}) {
    for (size_t i = 0; i < page_mode_operations.size(); ++i) {
      // std::hex stays in force for the index too, which does no harm while there are fewer than
      // ten operations.
      SCOPED_TRACE(testing::Message() << "model " << std::hex << model << " operation " << i);
      auto helper = growable_helper(model);
      // One free byte is less than the 32 bytes of headroom, so an operation that got as far as
      // that step would change the capacity of 256. The unchanged capacity and length below
      // therefore prove the order of the checks, not just the result.
      helper->data_length = helper->capacity - 1;  // the headroom step would grow it
      EXPECT_EQ(page_mode_operations[i](helper.get()), PRT_ERR_UNSUPPORTED_PRINTER);
      EXPECT_EQ(helper->capacity, 256u) << "refused before the headroom step";
      EXPECT_EQ(helper->data_length, 255u);
    }
  }
  // 0x1102 is among these models so that the long print area form is run here as well as the short
  // one. The arguments are valid and a new helper has room, so any refusal would come from the
  // model check.
  for (uint32_t model : {0x1001u, 0x1102u, 0x1541u}) {
    for (size_t i = 0; i < page_mode_operations.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "model " << std::hex << model << " operation " << i);
      auto helper = growable_helper(model);
      EXPECT_EQ(page_mode_operations[i](helper.get()), PRT_OK);
    }
  }
  // The precondition reads the model, not the page_mode flag, and comes before the class test.
  auto label_set = growable_helper(0x1001);
  // The model still has page mode, so the call passes the precondition and is then stopped by the
  // class test, which gives a different error.
  label_set->command_class = CMD_CLASS_LABEL;
  EXPECT_EQ(zolt_helper_add_data_in_page_mode(label_set.get()), PRT_ERR_MODEL_TYPE);
  auto no_page_mode = growable_helper(0x1011);
  // A cleared class word gives the class test something to refuse as well. Getting
  // PRT_ERR_UNSUPPORTED_PRINTER all the same shows that the model is looked at first.
  no_page_mode->command_class = 0;
  EXPECT_EQ(zolt_helper_add_data_in_page_mode(no_page_mode.get()), PRT_ERR_UNSUPPORTED_PRINTER);
}

// The room asked for does not depend on the form that is sent: a caller's buffer of 10 bytes is
// refused even on models whose command is exactly 10 bytes long.
TEST(PagePosition, PrintAreaRoomIsElevenBytesOnEveryModel) {
  for (uint32_t model : {0x1001u, 0x1102u, 0x1103u, 0x1541u}) {
    SCOPED_TRACE(testing::Message() << "model " << std::hex << model);
    uint8_t buffer[11] = {};
    // The array has 11 bytes but the helper is told of 10, so the same storage serves both sizes.
    auto ten = zolt::test::caller_helper(model, buffer, 10);
    EXPECT_EQ(zolt_helper_set_print_area_in_page_mode(ten.get(), 1, 2, 3, 4), PRT_ERR_BUFFER);
    // The x of -1 would give PRT_ERR_PARAM if there were room. A caller with a short buffer learns
    // of the buffer first and of the bad argument after making it larger.
    EXPECT_EQ(zolt_helper_set_print_area_in_page_mode(ten.get(), -1, 2, 3, 4), PRT_ERR_BUFFER) << "room first";
    EXPECT_EQ(ten->data_length, 0u);
    auto eleven = zolt::test::caller_helper(model, buffer, 11);
    EXPECT_EQ(zolt_helper_set_print_area_in_page_mode(eleven.get(), 1, 2, 3, 4), PRT_OK);
    // The length counts what was written, not what was asked for: two command bytes and four
    // 16-bit values make 10, and the extra 00 on 0x1102 makes 11.
    EXPECT_EQ(eleven->data_length, model == 0x1102 ? 11u : 10u);
  }
}

// The same call in the command table sends the long form on 0x1102. Here the class is set again
// first, which clears the upper half of the class word, and the short form goes out although the
// model is unchanged. Code that sets the class by hand therefore also changes the print area
// command.
TEST(PagePosition, LongPrintAreaFormFollowsTheClassWordsModelHalf) {
  auto helper = growable_helper(0x1102);
  ASSERT_EQ(zolt_helper_set_command_class(helper.get(), CMD_CLASS_RECEIPT), PRT_OK);
  EXPECT_EQ(helper->command_class >> 16, 0u);
  ASSERT_EQ(zolt_helper_set_print_area_in_page_mode(helper.get(), 0x102, 0x304, 0x506, 0x708), PRT_OK);
  EXPECT_STREAM(helper.get(), "1B 57 02 01 04 03 06 05 08 07");
}

// The command takes 1B 44, 32 stops and a closing 00, 35 bytes in all, which is three more than
// the headroom guarantees. Between those two sizes a growable helper can still run out of room.
TEST(PagePosition, ThirtyTwoTabStopsNeedMoreThanTheHeadroom) {
  uint8_t stops[32];
  // The checks below look at results and lengths, so the number of stops matters here and their
  // values do not.
  for (uint8_t i = 0; i < 32; ++i) stops[i] = static_cast<uint8_t>(8 * (i + 1));
  // With 32, 33 or 34 bytes free the headroom rule is already met and nothing grows, yet 35 bytes
  // do not fit. The call must then fail with the capacity still at 256.
  for (uint32_t free_room : {32u, 33u, 34u}) {
    auto helper = growable_helper(0x1001);
    helper->data_length = helper->capacity - free_room;
    EXPECT_EQ(zolt_helper_set_horizontal_tab_positions(helper.get(), stops, 32), PRT_ERR_BUFFER) << free_room;
    EXPECT_EQ(helper->capacity, 256u);
  }
  auto helper = growable_helper(0x1001);
  helper->data_length = helper->capacity - 31;  // grows by 128, then 35 bytes fit
  ASSERT_EQ(zolt_helper_set_horizontal_tab_positions(helper.get(), stops, 32), PRT_OK);
  // 225 bytes in use plus 35 make 260, more than the old capacity of 256, so this length is
  // possible only after the growth.
  EXPECT_EQ(helper->data_length, 256u - 31 + 35);
}

}  // namespace
