// Every multi-command operation on caller buffers of every capacity from 0 to the room it needs,
// pre-filled with a marker and followed by a guard zone: below the need PRT_ERR_BUFFER, the bytes
// before the rollback point untouched, the free room as it was or zeroed by the rollback and nothing
// written past the capacity; at the need, success with exactly the bytes a growable buffer gets.
#include <gtest/gtest.h>

#include "zolt/zolt_layout.h"

#include <functional>
#include <string>
#include <vector>

#include "image/image_files.h"
#include "support/bytes.h"
#include "support/stream_record.h"
#include "sweep.h"

namespace {

using zolt::test::bytes;

// The value is neither 0 nor the first byte of the commands used here, so a byte that a call left
// alone can be told from one that a rollback zeroed.
constexpr uint8_t marker = 0xA5;
// The guard bytes belong to the same allocation as the buffer, so a write of up to 32 bytes past
// the capacity changes a marker that can be checked instead of damaging other memory.
constexpr size_t guard = 32;
// With these three bytes in front, the rollback point is 3 instead of 0, which shows a rollback
// that goes back to the start of the buffer instead of to the length at entry.
const bytes earlier = zolt::test::hex("1B 40 0A");  // commands already in the buffer

// One operation with its arguments bound into `run`, so that the same call can be repeated on
// fresh helpers. The tables below fill the members by position, so their order here matters, and a
// row may stop early and take the defaults for `kept` and `spare`.
struct room_case {
  std::string name;
  uint32_t model;
  bool page_mode;
  std::function<int32_t(zolt_helper *)> run;
  // Bytes a failing call keeps by design, given the room it had (the generic symbol form keeps its
  // alignment command; the code pages keep the commands that fitted).
  std::function<size_t(uint32_t room)> kept = [](uint32_t) { return size_t{0}; };
  // The spare byte is demanded but not written: at the exact need the sweep expects it to hold the
  // marker still.
  uint32_t spare = 0;  // room needed beyond the bytes written (a text wants one spare byte)
};

// Gives the reference bytes for a case. The operation runs behind the `earlier` commands on a
// buffer that can grow, and that prefix is cut off again, so the result can be compared with both
// kinds of run in the sweep.
bytes on_growable(const room_case &c) {
  auto helper = zolt::test::growable_helper(c.model);
  helper->page_mode = c.page_mode ? 1 : 0;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function has
  // to return bytes.
  EXPECT_EQ(zolt_helper_add_binary_data(helper.get(), earlier.data(), 0, static_cast<uint32_t>(earlier.size())),
            PRT_OK);
  EXPECT_EQ(c.run(helper.get()), PRT_OK) << c.name << " on a growable buffer";
  const bytes all = zolt::test::data_of(helper.get());
  // Relies on the operation having appended behind `earlier`; the iterator arithmetic needs at
  // least that many bytes in `all`.
  return bytes(all.begin() + static_cast<long>(earlier.size()), all.end());
}

// Runs one case at each room from 0 to its need, once on an empty buffer and once behind earlier
// commands. Each round starts with a new buffer and a new helper, so a failing round cannot
// influence the next one. A failed ASSERT leaves this function but not the test that called it, so
// the remaining cases are still swept.
void sweep(const room_case &c) {
  const bytes want = on_growable(c);
  // An operation that writes nothing would have no room that is too small, apart from its spare
  // byte, and the sweep would prove next to nothing.
  ASSERT_FALSE(want.empty()) << c.name;
  // A case that writes 10 bytes with a spare of 1 has a need of 11: rooms 0 to 10 have to fail and
  // room 11 has to succeed.
  const uint32_t need = static_cast<uint32_t>(want.size()) + c.spare;
  for (const bool with_earlier : {false, true}) {
    const uint32_t entry = with_earlier ? static_cast<uint32_t>(earlier.size()) : 0;
    // The upper end is included, because the last round is the one that has to succeed.
    for (uint32_t room = 0; room <= need; ++room) {
      SCOPED_TRACE(c.name + ", room " + std::to_string(room) + (with_earlier ? " after earlier commands" : ""));
      // `room` counts free bytes only. With the earlier commands the capacity is 3 larger, so both
      // passes offer the operation the same free room.
      const uint32_t capacity = entry + room;
      // The vector is filled with the marker in full, guard zone included, so no byte starts out
      // as 0 and a later 0 has to come from the call.
      std::vector<uint8_t> backing(capacity + guard, marker);
      // Fits even at room 0, since the capacity already includes the length of the earlier
      // commands.
      if (with_earlier) std::copy(earlier.begin(), earlier.end(), backing.begin());
      auto helper = zolt::test::caller_helper(c.model, backing.data(), capacity);
      // The length is set by hand because the bytes were copied past the helper; without it the
      // operation would write over them.
      helper->data_length = entry;
      helper->page_mode = c.page_mode ? 1 : 0;

      const int32_t result = c.run(helper.get());
      // A caller's buffer must be neither replaced nor resized. The checks after this one read
      // `backing` and `capacity`, and would look at the wrong memory if the helper had moved on to
      // another buffer.
      ASSERT_EQ(helper->buffer, backing.data());
      ASSERT_EQ(helper->capacity, capacity);
      // Checked before the result is looked at, so it holds for the successful round as well as
      // for the failing ones.
      for (size_t i = capacity; i < backing.size(); ++i) ASSERT_EQ(backing[i], marker) << "written past the capacity";
      // On the pass without earlier commands `entry` is 0, the range is empty and the comparison
      // holds trivially.
      ASSERT_TRUE(std::equal(earlier.begin(), earlier.begin() + entry, backing.begin()))
          << "bytes before the rollback point changed";
      // What the call left behind the entry point: the whole command on success, and on failure
      // the bytes that stay by design, which is an empty range for most cases.
      const bytes got(backing.begin() + entry, backing.begin() + helper->data_length);
      if (room == need) {
        ASSERT_EQ(result, PRT_OK);
        ASSERT_TRUE(zolt::test::same_stream(got, want));
        // The loop has work only where `spare` is not 0, since otherwise the data ends exactly at
        // the capacity. It pins down that the spare byte is not touched.
        for (uint32_t i = helper->data_length; i < capacity; ++i) ASSERT_EQ(backing[i], marker);
        continue;
      }
      ASSERT_EQ(result, PRT_ERR_BUFFER);
      // The expected remainder depends on the room: with `alignment_kept`, a failing call keeps
      // nothing at room 2 and 3 bytes from room 3 on.
      const size_t kept = c.kept(room);
      ASSERT_EQ(got.size(), kept);
      // Comparing against the start of `want` is enough, as the length was checked just before. A
      // kept command therefore has to be a true prefix of the full output and not a half-written
      // or altered one.
      ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << "kept bytes are not the command's";
      // Either value is accepted: the marker where the operation refused before writing, 0 where
      // it wrote and then rolled back. Anything else is a remnant of the abandoned command.
      for (uint32_t i = helper->data_length; i < capacity; ++i) {
        ASSERT_TRUE(backing[i] == marker || backing[i] == 0) << "free room changed at " << i;
      }
    }
  }
  // Reached only if none of the assertions above returned early, so a need is listed only for a
  // case that got through both passes.
  zolt::test::hardening::report("room sweep: bytes needed", c.name, need);
}

// No terminating zero follows these three characters, so the length has to be passed as 3.
const uint8_t code39[] = {'A', 'B', 'C'};
// A string literal, so the array has 13 bytes with its terminating zero; the calls pass `sizeof
// code128 - 1`, which is 12.
const uint8_t code128[] = "{BAB{C123456";
const std::vector<uint8_t> payload(70, 'Z');

// Does the same as the default of `kept`. It exists because the tables are positional: a row that
// sets `spare` has to give a value for `kept` first.
size_t nothing_kept(uint32_t) { return 0; }

// The generic symbol form keeps its alignment command once it fitted.
size_t alignment_kept(uint32_t room) { return room >= 3 ? 3 : 0; }

// Covers the single-call operations on text, bar codes, two-dimensional symbols and code pages.
// Some operations appear more than once because style, page mode, type or empty data changes which
// commands they emit, and with them the points at which the room can run out.
TEST(RoomSweep, TextSymbolsAndCodePages) {
  // Row order is name, model, page mode, call, kept bytes, spare. The rows that pass text without
  // UTF-8 conversion and outside page mode have a spare of 1; the one with page mode and the one
  // without text take the default of 0.
  const std::vector<room_case> cases = {
      {"zolt_helper_add_text", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_text(h, "receipt", 7, 1, 0x06, 0x11); }, nothing_kept, 1},
      {"zolt_helper_add_text, style 0", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_text(h, "receipt", 7, 2, 0, 0); }, nothing_kept, 1},
      {"zolt_helper_add_text, page mode with line feed", 0x1102, true,
       [](zolt_helper *h) { return zolt_helper_add_text(h, "AB", 2, 0, 0x02, 0); }},
      {"zolt_helper_add_text, no text", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_text(h, nullptr, 0, 1, 0x02, 0); }},
      {"zolt_helper_add_text2", 0x1001, false, [](zolt_helper *h) { return zolt_helper_add_text2(h, "raw", 3); },
       nothing_kept, 1},
      {"zolt_helper_add_bar_code CODE39", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_bar_code(h, 4, code39, 3, 2, 80, 1, 2); }},
      {"zolt_helper_add_bar_code counted CODE39, page mode", 0x1102, true,
       [](zolt_helper *h) { return zolt_helper_add_bar_code(h, 69, code39, 3, 2, 80, 1, 2); }},
      {"zolt_helper_add_bar_code CODE128", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_bar_code(h, 73, code128, sizeof code128 - 1, 2, 80, 1, 2); }},
      {"zolt_helper_add_bar_code PDF417 type", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_bar_code(h, 101, payload.data(), 70, 3, 3, 1, 0); }},
      {"zolt_helper_add_bar_code QR type", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_bar_code(h, 104, payload.data(), 70, 4, 0, 1, 0); }},
      {"zolt_helper_add_qr_code", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_qr_code(h, 50, 6, 49, 1, payload.data(), 70); }},
      {"zolt_helper_add_qr_code, empty data", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_qr_code(h, 49, 3, 48, 0, payload.data(), 0); }},
      {"zolt_helper_add_pdf417_symbol", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_pdf417_symbol(h, 0, 0, 3, 3, 48, 49, 0, payload.data(), 70); }},
      {"zolt_helper_add_symbol QR", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_symbol(h, 103, payload.data(), 70, 48, 4, 0, 1); }, alignment_kept},
      {"zolt_helper_add_symbol PDF417", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_symbol(h, 101, payload.data(), 70, 49, 3, 4, 1); }, alignment_kept},
      {"zolt_helper_add_symbol, page mode", 0x1102, true,
       [](zolt_helper *h) { return zolt_helper_add_symbol(h, 104, payload.data(), 70, 48, 4, 0, 1); }},
      {"zolt_helper_add_symbol2 PDF417", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_symbol2(h, 102, payload.data(), 70, 3, 3); }},
      {"zolt_helper_add_symbol2 QR without model function", 0x1562, false,
       [](zolt_helper *h) { return zolt_helper_add_symbol2(h, 103, payload.data(), 70, 4, 0); }},
      // No rollback by design: each of the three commands stays once it fitted (2, 3 and 3 bytes).
      {"zolt_helper_set_characterset 1252", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_set_characterset(h, 1252); },
       [](uint32_t room) { return size_t{room >= 5 ? 5u : room >= 2 ? 2u : 0u}; }},
      {"zolt_helper_set_characterset 936", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_set_characterset(h, 936); },
       [](uint32_t room) { return size_t{room >= 5 ? 5u : room >= 2 ? 2u : 0u}; }},
  };
  // The name in each row also labels the trace and the reported figure, and a repeated name would
  // overwrite the earlier figure, so variants of one operation carry a suffix.
  for (const room_case &c : cases) sweep(c);
}

using image_call = int32_t (*)(zolt_helper *, const zolt_wchar *);

// Three cells that differ in script, width mode, alignment and style, so the row makes the layout
// code switch state several times and gives the sweep more places to run out of room.
const zolt_layout_cell layout_row[] = {{"Sourdough toast with butter and jam", ZOLT_WIDTH_REST, 0, 0, 0, 0, 0},
                                       {"价格", ZOLT_WIDTH_COLUMNS, 5, 1, TEXT_STYLE_BOLD, 0, 0},
                                       {"12.50", ZOLT_WIDTH_COLUMNS, 7, 2, 0, 0x10, 0}};
// Keys and values are matched by index, so both arrays need the 2 entries that the call passes as
// the count.
const char *const layout_keys[] = {"Table", "Server"};
const char *const layout_values[] = {"12", "Ана"};

// The lengths are in bytes of UTF-8 and not in characters. The first text has 27: 7 for the German
// word, 6 for the two Chinese characters, 3 for the euro sign, 8 for the four Cyrillic letters and
// 3 spaces. "Café" has 5, since its last letter takes two. An edit to a text has to bring its
// length along.
TEST(RoomSweep, Utf8TextAndLayout) {
  const std::vector<room_case> cases = {
      {"zolt_helper_add_text_utf8", 0x1001, false,
       [](zolt_helper *h) { return zolt_helper_add_text_utf8(h, "Grüße 价格 € Цена", 27, nullptr); }},
      {"zolt_helper_add_styled_text_utf8, page mode with line feed", 0x1102, true,
       [](zolt_helper *h) { return zolt_helper_add_styled_text_utf8(h, "Café", 5, 0, TEXT_STYLE_BOLD, 0x11, nullptr); }},
      {"zolt_helper_add_columns", 0x1011, false,
       [](zolt_helper *h) { return zolt_helper_add_columns(h, layout_row, 3, nullptr); }},
      {"zolt_helper_add_rule", 0x1011, false, [](zolt_helper *h) { return zolt_helper_add_rule(h, 0, 0, 0, nullptr); }},
      {"zolt_helper_add_left_right", 0x1011, false,
       [](zolt_helper *h) { return zolt_helper_add_left_right(h, "TOTAL", "16.65", '.', TEXT_STYLE_BOLD, 0, nullptr); }},
      {"zolt_helper_add_key_values", 0x1011, false,
       [](zolt_helper *h) { return zolt_helper_add_key_values(h, layout_keys, layout_values, 2, nullptr); }},
  };
  // These rows all stop after the call, so the need is exactly the number of bytes written and a
  // failing call has to leave nothing.
  for (const room_case &c : cases) sweep(c);
}

// Image operations take a path besides the helper, so the table holds calls with two arguments,
// and the loop at the end binds the path to turn each into an ordinary case.
TEST(RoomSweep, Images) {
  zolt::test::image_files files;
  const zolt_wchar *picture = files.add("picture.bmp", zolt::test::pattern_picture(20, 6));
  // Long runs, so that the compressed rows are shorter than the raw ones.
  const zolt_wchar *runs = files.add("runs.bmp", zolt::test::bmp_24(64, 4, [](int32_t x, int32_t) {
                                       // Each row is 40 black pixels and then 24 white ones, both
                                       // whole multiples of eight, so the change of colour does
                                       // not fall inside a group of eight.
                                       return x < 40 ? zolt::test::black : zolt::test::white;
                                     }));
  // Separate from `room_case` because the path has to be bound before the sweep can call the
  // operation with a helper alone.
  struct image_case {
    const char *name;
    uint32_t model;
    const zolt_wchar *path;
    std::function<int32_t(zolt_helper *, const zolt_wchar *)> call;
  };
  const std::vector<image_case> images = {
      {"zolt_helper_add_image", 0x1001, picture, [](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_add_image(h, p, 1);
       }},
      {"zolt_helper_add_image, compressed rows", 0x1101, runs, [](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_add_image(h, p, 0);
       }},
      {"zolt_helper_add_image, compressed rows longer than raw", 0x1101, picture,
       [](zolt_helper *h, const zolt_wchar *p) { return zolt_helper_add_image(h, p, 0); }},
      {"zolt_helper_define_NV_image", 0x1001, picture, [](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_define_NV_image(h, p, 0x41, 0x42);
       }},
      {"zolt_helper_define_NV_image_column", 0x1001, picture, [](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_define_NV_image_column(h, p, 0x41, 0x42);
       }},
      {"zolt_helper_define_downloaded_image", 0x1001, picture, [](zolt_helper *h, const zolt_wchar *p) {
         return zolt_helper_define_downloaded_image(h, p, 0x41, 0x42);
       }},
      {"zolt_helper_define_downloaded_image_compatible", 0x1001, picture,
       zolt_helper_define_downloaded_image_compatible},
      {"zolt_helper_define_buffered_image", 0x1001, picture, zolt_helper_define_buffered_image},
      {"zolt_helper_define_buffered_image_column", 0x1001, picture, zolt_helper_define_buffered_image_column},
      {"zolt_helper_define_NV_image_compatible", 0x1001, picture, [](zolt_helper *h, const zolt_wchar *p) {
         // The same file is given twice, which makes the command carry two images and lets the
         // room run out in the second after the first has fitted.
         const zolt_wchar *paths[] = {p, p};
         return zolt_helper_define_NV_image_compatible(h, paths, 2);
       }},
  };
  for (const image_case &image : images) {
    const zolt_wchar *path = image.path;
    // Path and call are copied into locals so that the lambda below captures them by value; the
    // case then holds no reference to the loop variable.
    auto call = image.call;
    // `kept` and `spare` stay at their defaults: an image command that does not fit has to leave
    // nothing behind, and it needs no byte beyond its own.
    sweep({image.name, image.model, false, [path, call](zolt_helper *h) { return call(h, path); }});
  }
}

}  // namespace
