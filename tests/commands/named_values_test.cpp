// The named values of zolt_constants.h are what the functions they are named for accept, and they
// send the bytes their names promise.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/stream_record.h"
#include "zolt/zolt_constants.h"

namespace {

// Each named value through the function it is named for: the call succeeds and sends these bytes.
struct named_case {
  // Printed by SCOPED_TRACE with a failure, since all rows share the same two checks and would
  // otherwise look alike.
  const char *name;
  std::function<int32_t(zolt_helper *)> operation;
  // The whole stream as spaced hex text. The helper starts empty, so a row must also list the
  // bytes sent ahead of the command proper, such as the alignment 1B 61 before a symbol.
  std::string bytes;
};

// Fixes right alignment, module width 2 and height 80, so a row varies just the type, the data and
// the HRI position; bar_code_bytes spells out the same fixed values and has to change with them.
// The length comes from strlen, so the data cannot hold a zero byte.
int32_t bar_code(zolt_helper *h, int32_t type, const char *data, uint32_t hri) {
  return zolt_helper_add_bar_code(h, type, reinterpret_cast<const uint8_t *>(data),
                                  static_cast<uint32_t>(std::strlen(data)), 2, 80, ZOLT_ALIGN_RIGHT, hri);
}

// Right alignment, module width 2, height 80, the HRI position, then the counted bar code.
std::string bar_code_bytes(const char *type_and_data, const char *hri) {
  // The height 80 appears here as 50 hex. type_and_data starts with the type byte and the count:
  // UPC-A with eleven digits is "41 0B" and then 30 to 39 and 30, the digits as ASCII. The count
  // covers the data exactly as the caller gave it.
  return std::string("1B 61 02 1D 77 02 1D 68 50 1D 48 ") + hri + " 1D 6B " + type_and_data;
}

// Literal bytes are compared instead of the constants themselves, so a constant whose value
// changes fails here even if the function still accepts it.
TEST(NamedValues, AreAcceptedAndSendWhatTheySay) {
  const uint8_t one_byte_of_dots[] = {0xF0};
  // Text sizes put width less one in the high four bits and height less one in the low four:
  // ZOLT_TEXT_SIZE(3, 5) gives 2 and 4, hence 24. The bold row shows that zolt_helper_add_text
  // sends alignment and each style setting, also those that are off, before the character 41.
  const named_case cases[] = {
      {"left", [](zolt_helper *h) { return zolt_helper_set_text_align(h, ZOLT_ALIGN_LEFT); }, "1B 61 00"},
      {"centre", [](zolt_helper *h) { return zolt_helper_set_text_align(h, ZOLT_ALIGN_CENTRE); }, "1B 61 01"},
      {"center", [](zolt_helper *h) { return zolt_helper_set_text_align(h, ZOLT_ALIGN_CENTER); }, "1B 61 01"},
      {"right", [](zolt_helper *h) { return zolt_helper_set_text_align(h, ZOLT_ALIGN_RIGHT); }, "1B 61 02"},
      {"normal size", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE_NORMAL); }, "1D 21 00"},
      {"double width", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE_DOUBLE_WIDTH); },
       "1D 21 10"},
      {"double height", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE_DOUBLE_HEIGHT); },
       "1D 21 01"},
      {"double", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE_DOUBLE); }, "1D 21 11"},
      {"3 wide, 5 high", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE(3, 5)); }, "1D 21 24"},
      {"8 by 8", [](zolt_helper *h) { return zolt_helper_set_text_size(h, ZOLT_TEXT_SIZE(8, 8)); }, "1D 21 77"},
      {"bold text", [](zolt_helper *h) { return zolt_helper_add_text(h, "A", 1, ZOLT_ALIGN_LEFT, TEXT_STYLE_BOLD, 0); },
       "1B 61 00 1B 4D 00 1B 45 01 1B 2D 00 1D 42 00 1B 47 00 1D 21 00 41"},
      {"UPC-A", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_UPC_A, "01234567890", ZOLT_HRI_NONE); },
       bar_code_bytes("41 0B 30 31 32 33 34 35 36 37 38 39 30", "00")},
      {"UPC-E", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_UPC_E, "0123456", ZOLT_HRI_ABOVE); },
       bar_code_bytes("42 07 30 31 32 33 34 35 36", "01")},
      {"EAN13", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_EAN13, "400638133393", ZOLT_HRI_BELOW); },
       bar_code_bytes("43 0C 34 30 30 36 33 38 31 33 33 33 39 33", "02")},
      {"EAN8", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_EAN8, "9638507", ZOLT_HRI_BOTH); },
       bar_code_bytes("44 07 39 36 33 38 35 30 37", "03")},
      {"CODE39", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_CODE39, "ABC", ZOLT_HRI_BELOW); },
       bar_code_bytes("45 03 41 42 43", "02")},
      {"ITF", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_ITF, "1234", ZOLT_HRI_BELOW); },
       bar_code_bytes("46 04 31 32 33 34", "02")},
      {"CODABAR", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_CODABAR, "A123B", ZOLT_HRI_BELOW); },
       bar_code_bytes("47 05 41 31 32 33 42", "02")},
      {"CODE93", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_CODE93, "ABC", ZOLT_HRI_BELOW); },
       bar_code_bytes("48 03 41 42 43", "02")},
      {"CODE128", [](zolt_helper *h) { return bar_code(h, ZOLT_BARCODE_CODE128, "{B12", ZOLT_HRI_BELOW); },
       bar_code_bytes("49 04 7B 42 31 32", "02")},
      {"QR model 2, level Q",
       [](zolt_helper *h) {
         // The arguments can be followed in the stream: model 2 in 31 41 32 00, size 4 in 31 43
         // 04, level Q in 31 45 32. The data command counts three bytes of its own besides the
         // data, so one character gives the length 04 00.
         return zolt_helper_add_qr_code(h, ZOLT_QR_MODEL_2, 4, ZOLT_QR_EC_Q, ZOLT_ALIGN_CENTRE,
                                        reinterpret_cast<const uint8_t *>("A"), 1);
       },
       "1B 61 01 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 32 "
       "1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30"},
      {"QR symbol, level H",
       [](zolt_helper *h) {
         // Going through the general symbol function sends the alignment twice, and both copies
         // belong to the expected stream. The 3 comes out as the module size in 31 43 03, and
         // level H as 33.
         return zolt_helper_add_symbol(h, ZOLT_SYMBOL_QR_CODE, reinterpret_cast<const uint8_t *>("A"), 1, ZOLT_QR_EC_H,
                                       3, 0, ZOLT_ALIGN_LEFT);
       },
       "1B 61 00 1B 61 00 1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 03 1D 28 6B 03 00 31 45 33 "
       "1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30"},
      {"PDF417 level 5",
       [](zolt_helper *h) {
         // The macro's level 5 comes out as the digit 35 after 30 45 30, while the 3 and the 4 go
         // out as plain numbers in 30 43 03 and 30 44 04.
         return zolt_helper_add_symbol(h, ZOLT_SYMBOL_PDF417, reinterpret_cast<const uint8_t *>("A"), 1,
                                       ZOLT_PDF417_EC_LEVEL(5), 3, 4, ZOLT_ALIGN_LEFT);
       },
       "1B 61 00 1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03 "
       "1D 28 6B 03 00 30 44 04 1D 28 6B 04 00 30 45 30 35 1D 28 6B 03 00 30 46 00 "
       "1D 28 6B 04 00 30 50 30 41 1D 28 6B 03 00 30 51 30"},
      {"full cut", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, ZOLT_CUT_FULL); }, "1D 56 00"},
      {"partial cut", [](zolt_helper *h) { return zolt_helper_add_cut_paper(h, ZOLT_CUT_PARTIAL); }, "1D 56 01"},
      {"full cut and feed", [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, ZOLT_CUT_FULL, 8); },
       "1D 56 41 08"},
      {"partial cut and feed",
       [](zolt_helper *h) { return zolt_helper_add_cut_and_feed_paper(h, ZOLT_CUT_PARTIAL, 8); }, "1D 56 42 08"},
      {"drawer pin 2",
       [](zolt_helper *h) {
         // ZOLT_DRAWER_PULSE_MS halves the milliseconds: 100 becomes 50 (32 hex) and 200 becomes
         // 100 (64 hex). The pin 5 row passes 50 and 100 directly and expects the same two bytes.
         return zolt_helper_add_generate_pulse(h, ZOLT_DRAWER_PIN_2, ZOLT_DRAWER_PULSE_MS(100),
                                               ZOLT_DRAWER_PULSE_MS(200));
       },
       "1B 70 00 32 64"},
      {"drawer pin 5", [](zolt_helper *h) { return zolt_helper_add_generate_pulse(h, ZOLT_DRAWER_PIN_5, 50, 100); },
       "1B 70 01 32 64"},
      {"page left to right",
       [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, ZOLT_PAGE_LEFT_TO_RIGHT); },
       "1B 54 00"},
      {"page top to bottom",
       [](zolt_helper *h) { return zolt_helper_set_print_direction_in_page_mode(h, ZOLT_PAGE_TOP_TO_BOTTOM); },
       "1B 54 03"},
  };
  for (const named_case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new helper for each row keeps the bytes of earlier rows out of the comparison.
    auto helper = zolt::test::growable_helper(0x1001);
    // A failed ASSERT leaves the whole test, so the rows after it and the image loop below do not
    // run.
    ASSERT_EQ(c.operation(helper.get()), PRT_OK);
    EXPECT_STREAM(helper.get(), c.bytes);
  }
  // The image is one byte wide and one dot row high, which gives 01 00 01 00 and then the dots F0.
  // The mode is pasted as a decimal digit after a 0, so a mode of 2 reads 02; this works while the
  // modes stay below 10.
  for (int32_t mode : {ZOLT_IMAGE_NORMAL, ZOLT_IMAGE_DOUBLE_WIDTH, ZOLT_IMAGE_DOUBLE_HEIGHT, ZOLT_IMAGE_QUADRUPLE}) {
    SCOPED_TRACE(mode);
    auto helper = zolt::test::growable_helper(0x1001);
    ASSERT_EQ(zolt_helper_add_memory_image(helper.get(), mode, 1, 1, one_byte_of_dots), PRT_OK);
    EXPECT_STREAM(helper.get(), "1D 76 30 0" + std::to_string(mode) + " 01 00 01 00 F0");
  }
}

}  // namespace
