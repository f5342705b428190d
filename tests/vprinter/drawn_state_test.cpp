// State the drawing must show: every fixed-length command of the table is tried with a few argument
// values, and where the printer takes it and it changes how text is drawn (style, size, spacing,
// characters, the line's place), a sample text drawn after it looks different from the same text
// drawn without it, or the command's listing line says what the drawing leaves out ("not drawn").
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "recording.h"
#include "render/render_sink.h"
#include "vprinter/command_table.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::bytes;

// The state that decides how text is drawn, as one comparable text.
std::string text_state(const vp::printer_state &s) {
  std::ostringstream out;
  const vp::text_style &t = s.style;
  out << t.font << t.emphasized << t.double_strike << t.underline << t.reverse << t.upside_down << t.rotation << ' '
      << t.width << ' ' << t.height << ' ' << t.right_spacing << ' ' << s.characters.code_table << ' '
      << s.characters.international << s.characters.double_byte << s.characters.user_defined_enabled << ' '
      << s.line_spacing.value_or(-1) << ' ' << s.alignment << ' ' << s.left_margin << ' ' << s.print_area_width << ' '
      << s.tab_positions.size() << ' ' << t.double_byte.font << t.double_byte.width << t.double_byte.height
      << t.double_byte.underline << ' ' << t.double_byte.left_spacing << ' ' << t.double_byte.right_spacing << ' '
      << s.characters.user_double_byte.size();
  return out.str();
}

// Text that shows each of those: ASCII with the international sets' bytes, a user-defined 'A' (for
// ESC %), the upper half of the code tables, a double-byte pair (in single-byte mode unless FS &
// came before), a tab, two lines for the spacing between them, and a line of double-byte characters.
bytes sample_text() {
  bytes text = {0x1B, 0x26, 0x03, 'A', 'A', 0x02, 0xFF, 0xFF, 0xFF, 0x81, 0x81, 0x81};
  for (const char b : std::string_view("Ab#$@[\\]^`{|}~\xC4\xE3\tx")) text.push_back(static_cast<uint8_t>(b));
  text.push_back(0x0A);
  for (int b = 0x80; b < 0x100; ++b) text.push_back(static_cast<uint8_t>(b));
  text.push_back(0x0A);
  // Double-byte characters, the last one user-defined, in double-byte mode.
  for (const int b : {0x1C, 0x26, 0xC4, 0xE3, 0xBA, 0xC3, 0xFE, 0xA1, 0x1C, 0x2E, 0x0A}) text.push_back(static_cast<uint8_t>(b));
  return text;
}
const bytes sample = sample_text();

struct drawn {
  std::vector<std::string> lines;
  std::vector<std::string> problems;
  std::string state;
  zolt::render::canvas picture;
};

drawn draw(const bytes &before) {
  const vp::printer_setup setup = setup_of("K1001-A");
  zolt::render::render_sink pictures(setup);
  drawn out;
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { out.picture = done.receipt.picture; });
  recording_sink record;
  vp::sink_fan fan;
  fan.add(record);
  fan.add(pictures);
  vp::interpreter printer(setup, fan);
  printer.begin_stream("test");
  printer.feed(before);
  out.state = text_state(printer.state());
  printer.feed(sample);
  printer.end_stream();
  out.lines = record.lines;
  out.problems = record.problems;
  return out;
}

TEST(VprinterDrawnState, EveryCommandThatChangesHowTextLooksIsDrawnOrSaysItIsNot) {
  const drawn plain = draw({});
  ASSERT_FALSE(plain.picture.empty());
  const uint8_t values[] = {1, 2, 3, 0x11, 0x31, 0x33, 0x80, 0xFF};
  size_t tried = 0;
  for (const vp::command_row &row : vp::command_table()) {
    if (row.length.kind != vp::length_kind::fixed || row.handle == nullptr) continue;
    for (const uint8_t v : values) {
      bytes command = row.prefix;
      command.resize(row.length.value, v);
      for (const vp::selector &s : row.selectors) command[s.at] = static_cast<uint8_t>(s.accepted.front().low);
      const drawn after = draw(command);
      // Refused commands change nothing; notes on what prints wrong (lines that wrap) are no refusals.
      const bool refused = std::any_of(after.problems.begin(), after.problems.end(), [](const std::string &p) {
        return p.find("would print, but wrong") == std::string::npos;
      });
      if (refused || after.state == plain.state) continue;
      ++tried;
      if (after.picture == plain.picture) {
        EXPECT_NE(after.lines.front().find("not drawn"), std::string::npos)
            << row.name << " with " << static_cast<int>(v) << " changes the text state but not the drawing: "
            << after.lines.front();
      }
    }
  }
  EXPECT_GT(tried, 30u);
}

}  // namespace
}  // namespace zolt::vprinter::test
