// The streams two independent encoders make for a receipt (clients/make-streams.js) are read with no
// problem but the encoders' own mistakes (listed in clients/README.md, compared exactly), and drawn
// as the encoder meant: every symbol reads back through zbar or ZXing with the data it sent, the
// text reads as it sent it through the code tables it chose, and its pictures are where it put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "decoders.h"
#include "recording.h"
#include "render/render_sink.h"
#include "render/symbol_width.h"

namespace zolt::vprinter::test {
namespace {

using zolt::render::canvas;
using zolt::test::bytes;
using zolt::test::decoded_symbol;

bytes client_stream(const std::string &name) {
  std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/tests/vprinter/clients/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the printer made of a stream: its problems, the text of each printed line, the receipts.
struct printed_stream {
  std::vector<std::string> problems;
  std::vector<std::string> lines;
  std::vector<zolt::render::receipt_picture> receipts;
};

// Runs of blanks become one blank, none at either end: the clients pad their table columns.
std::string squeezed(const std::string &text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Gathers the listing's quoted text ("text" records) into the lines the printer prints.
class line_reader : public vp::event_sink {
 public:
  explicit line_reader(std::vector<std::string> &lines) : lines_(lines) {}
  void command(const vp::command_record &record) override {
    if (record.name == "text") {
      const std::string &quoted = record.description;  // "..." (short runs: no " ... (n bytes)")
      EXPECT_TRUE(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"') << quoted;
      line_ += quoted.substr(1, quoted.size() - 2);
    } else if (record.name == "LF" || record.name == "ESC d" || record.name == "ESC J") {
      if (!squeezed(line_).empty()) lines_.push_back(squeezed(line_));
      line_.clear();
    }
  }

 private:
  std::vector<std::string> &lines_;
  std::string line_;
};

// As the program reads a stream it draws: characters the fonts lack and symbols wider than the
// paper are reported too.
printed_stream print(const bytes &stream) {
  vp::printer_setup setup = setup_of("K1001-A");
  zolt::render::render_options options;
  options.glyphs = std::make_shared<zolt::render::glyph_source>();
  setup.has_glyph = [glyphs = options.glyphs](char32_t code) { return glyphs->has_glyph(code); };
  setup.symbol_width = zolt::render::symbol_width;
  printed_stream out;
  recording_sink record;
  line_reader lines(out.lines);
  zolt::render::render_sink pictures(setup, options);
  pictures.on_receipt([&](const zolt::render::finished_receipt &done) { out.receipts.push_back(done.receipt); });
  vp::sink_fan fan;
  fan.add(record);
  fan.add(lines);
  fan.add(pictures);
  vp::interpreter printer(setup, fan);
  printer.begin_stream("client");
  printer.feed(stream);
  printer.end_stream();
  out.problems = record.problems;
  return out;
}

// The picture both scripts draw: a checkerboard of 8-dot squares in a 2-dot frame.
bool checkerboard_dot(int x, int y, int width, int height) {
  return x < 2 || y < 2 || x >= width - 2 || y >= height - 2 || ((x >> 3) + (y >> 3)) % 2 == 0;
}

// The first row at which the checkerboard stands with its left edge at `left`, dot for dot, with
// only paper in the `clear` dots to its right and one row above and below; -1 when it stands nowhere.
int checkerboard_row(const canvas &picture, int left, int width, int height, int clear) {
  for (int top = 0; top + height <= picture.height(); ++top) {
    bool same = true;
    for (int y = -1; y <= height && same; ++y)
      for (int x = -1; x < width + clear && same; ++x) {
        const bool inside = y >= 0 && y < height && x >= 0 && x < width;
        same = picture.dot(left + x, top + y) == (inside && checkerboard_dot(x, y, width, height));
      }
    if (same) return top;
  }
  return -1;
}

// Every symbol in the receipt, top to bottom: the picture is cut into pieces at gaps of blank rows
// (symbols stand on lines of their own), and each piece, trimmed to its dots, is read by zbar (bar
// codes, QR codes) and ZXing (PDF417, and MaxiCode, which ZXing reads only alone on its picture).
std::vector<decoded_symbol> symbols_in(const canvas &picture) {
  constexpr int gap = 12;
  std::vector<decoded_symbol> found;
  int y = 0;
  while (y < picture.height()) {
    int top = -1, bottom = -1, left = picture.width(), right = -1, blank = 0;
    for (; y < picture.height() && (top < 0 || blank < gap); ++y) {
      bool inked = false;
      for (int x = 0; x < picture.width(); ++x)
        if (picture.dot(x, y)) {
          inked = true;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      if (inked) {
        if (top < 0) top = y;
        bottom = y;
        blank = 0;
      } else {
        ++blank;
      }
    }
    if (top < 0) break;
    const canvas piece = picture.part(left, top, right - left + 1, bottom - top + 1);
    std::vector<decoded_symbol> read = zolt::test::zbar_decode(piece, 1, 40, zolt::test::zbar_reads::qr_only);
    if (read.empty()) read = zolt::test::zbar_decode(piece);
    for (const auto &more :
         {zolt::test::zxing_decode_pdf417(piece), zolt::test::zxing_decode(piece, "MaxiCode", true, 2)})
      read.insert(read.end(), more.begin(), more.end());
    found.insert(found.end(), read.begin(), read.end());
  }
  return found;
}

struct symbol {
  std::string symbology;
  std::string data;
  bool operator==(const symbol &) const = default;
};
std::ostream &operator<<(std::ostream &out, const symbol &s) { return out << s.symbology << " \"" << s.data << '"'; }

std::vector<symbol> read_symbols(const canvas &picture) {
  std::vector<symbol> out;
  for (const decoded_symbol &d : symbols_in(picture)) out.push_back({d.symbology, d.data});
  return out;
}

const std::string dashes(48, '-');

TEST(VprinterClientStreams, NodeThermalPrinterReceipt) {
  const printed_stream printed = print(client_stream("node-thermal-printer.bin"));
  // Its table row of 49 characters wraps; its drawer kick sends ESC p with one byte of the three it
  // takes (README.md).
  EXPECT_EQ(printed.problems,
            (std::vector<std::string>{"000880: would print, but wrong: the text line is 588 dots wide, 12 more than the "
                                      "print area's 576: they wrap onto the next line",
                                      "002303: unknown control byte 01 (1 byte skipped)"}));
  const std::vector<std::string> lines = {
      "NTP CAFE", "12 Harbour Street", "╔══════════════════════╗", "║ Table 7 Server 2 ║",
      "╚══════════════════════╝", dashes, "Flat white 3,50 €", "Croissant 1 2,80 €", "Orange juice 4,10 €", dashes,
      "Bold", "Underline", "Thick underline", "Inverted", "Upside down", "Font B", "Wide", "Quad", "Sized", "Spaced",
      "Right", "A line longer than the paper is folded at a", "space by the client before it is sent.",
      "Dziękujemy, zażółć gęślą jaźń", "Спасибо за покупку", "Итого 10,40 €", "Ευχαριστούμε", "Total 10,40 €",
      "Paid by card **** 4242"};
  EXPECT_EQ(printed.lines, lines);
  ASSERT_EQ(printed.receipts.size(), 1u);
  const zolt::render::receipt_picture &receipt = printed.receipts[0];
  EXPECT_EQ(receipt.cut, zolt::render::cut_kind::partial);
  const std::vector<symbol> symbols = {
      {"CODE-128", "NTP-0042"}, {"UPC-A", "012345678905"}, {"UPC-E", "01234565"},   {"EAN-13", "5012345678900"},
      {"EAN-8", "50123452"},    {"CODE-39", "NTP42"},      {"I2/5", "12345678"},    {"Codabar", "A1234B"},
      {"CODE-93", "NTP93"},     {"CODE-128", "NTP128"},    {"QR-Code", "https://example.com/receipt/0042"},
      {"PDF417", "NTP receipt 0042"}, {"MaxiCode", "NTP receipt 0042"}};
  EXPECT_EQ(read_symbols(receipt.picture), symbols);
  // Both raster images centred: the logo first on the paper; the 100-dot one sent 104 dots wide,
  // its last 4 columns paper.
  EXPECT_EQ(checkerboard_row(receipt.picture, (576 - 96) / 2, 96, 48, 1), 0);
  EXPECT_GT(checkerboard_row(receipt.picture, (576 - 104) / 2, 100, 40, 5), 48);
}

TEST(VprinterClientStreams, EscposBufferReceipt) {
  const printed_stream printed = print(client_stream("escpos-buffer.bin"));
  // Italic and condensed printing and the buzzer in other printer families' commands (README.md).
  const std::string foreign = "not in this printer's command set: ";
  const std::vector<std::string> problems = {
      "000698: " + foreign + "ESC 4, italic on (other printer families) (2 bytes skipped)",
      "000706: " + foreign + "ESC 5, italic off (other printer families) (2 bytes skipped)",
      "000727: " + foreign + "ESC SI, condensed printing on (other printer families) (2 bytes skipped)",
      "000738: " + foreign + "DC2, condensed printing off (other printer families) (1 byte skipped)",
      "001094: " + foreign + "BEL, the buzzer of other printer families (1 byte skipped)"};
  EXPECT_EQ(printed.problems, problems);
  const std::vector<std::string> lines = {
      "EB CAFE", "12 Harbour Street", "Align left", "Align right", "Bold", "Italic", "Underline", "Condensed",
      "Double width", "Double height", "Double size", "Font B: sixty-four columns on the same paper",
      "Subtotal 9,90", "Sized", "Total 10,40 €", "Dziękujemy", "Спасибо", "Açaí e pão de queijo", "Smørrebrød",
      "Café crème 2,50 €"};
  EXPECT_EQ(printed.lines, lines);
  ASSERT_EQ(printed.receipts.size(), 1u);
  const zolt::render::receipt_picture &receipt = printed.receipts[0];
  EXPECT_EQ(receipt.cut, zolt::render::cut_kind::partial);
  EXPECT_EQ(read_symbols(receipt.picture), (std::vector<symbol>{{"QR-Code", "https://example.com/receipt/0042"}}));
  // Its logo goes as two 24-dot ESC * bands at a line spacing of 16 dots, each printed by ESC J 0:
  // they join without a gap or an overlap.
  EXPECT_EQ(checkerboard_row(receipt.picture, (576 - 96) / 2, 96, 48, 1), 0);
}

// Sent as they come from a socket, a byte or a few at a time, the streams list the same.
TEST(VprinterClientStreams, ReadTheSameInPiecesOfAnySize) {
  for (const char *name : {"node-thermal-printer.bin", "escpos-buffer.bin"}) {
    const bytes stream = client_stream(name);
    test_printer whole;
    whole.run(stream);
    for (const size_t piece : {1, 3, 64}) {
      SCOPED_TRACE(testing::Message() << name << " in pieces of " << piece);
      test_printer cut;
      for (size_t at = 0; at < stream.size(); at += piece)
        cut.printer.feed(std::span<const uint8_t>(stream.data() + at, std::min(piece, stream.size() - at)));
      cut.printer.end_stream();
      EXPECT_EQ(cut.sink.lines, whole.sink.lines);
    }
  }
}

}  // namespace
}  // namespace zolt::vprinter::test
