// The library's own queries against the virtual printer over real loopback TCP connections: the
// state probes of the three probe kinds, the version, the drawer, and the two-QR layout measuring
// real symbols.
#include <gtest/gtest.h>

#include "support/vprinter/served_printer.h"
#include "vprinter/qr_symbol.h"
#include "zolt/zolt.h"

namespace zolt::vprinter::test {
namespace {

namespace vp = zolt::vprinter;
using zolt::test::lines_with;

// Calls the library's public functions against a virtual printer served over TCP and compares what
// they return, or what the printer listed, with the conditions the printer was set up with. Tests
// build a setup, serve it, open a library handle for the same model, and then query or print. The
// server is declared before the handle, so the handle is destroyed first. Tests that read the
// listing close the port and wait for the stream to end, since the printer reads at the other end
// of the connection.
struct handle_deleter {
  void operator()(zolt_printer *printer) const { PrtPrinterDestroy(printer); }
};
using handle = std::unique_ptr<zolt_printer, handle_deleter>;

// A gtest ASSERT cannot be used in a function that returns a value, so a failed create or open is
// recorded and the handle comes back all the same. The caller owns it, and its deleter destroys
// the printer.
handle open_printer(const std::string &model, const zolt::test::served_printer &served) {
  PRT_HANDLE printer = nullptr;
  EXPECT_EQ(PrtPrinterCreatorA(&printer, model.c_str()), PRT_OK);
  EXPECT_EQ(PrtPortOpenA(printer, served.description().c_str()), PRT_OK);
  return handle(printer);
}

// The status and the silence are written after the model's own values, so the test's choice
// stands.
vp::printer_setup setup_with(const std::string &model, const vp::conditions &status, bool silent = false) {
  vp::printer_setup setup;
  EXPECT_TRUE(vp::setup_for_model(model, setup));
  setup.status = status;
  setup.silent = silent;
  return setup;
}

// The pointer to member picks the one flag to raise; the others keep their defaults.
vp::conditions only(bool vp::conditions::*flag) {
  vp::conditions status;
  status.*flag = true;
  return status;
}

struct probe_case {
  const char *name;
  const char *model;
  vp::conditions status;
  // The whole status word, compared for equality, so 0 means that nothing is reported.
  uint32_t expected;
};

class StateProbe : public testing::TestWithParam<probe_case> {};

TEST_P(StateProbe, ReportsTheConfiguredCondition) {
  const probe_case &c = GetParam();
  zolt::test::served_printer served({.setup = setup_with(c.model, c.status)});
  handle printer = open_printer(c.model, served);
  // Not 0, so a status left unwritten cannot pass in the rows that expect 0.
  uint32_t status = 0xFFFFFFFF;
  EXPECT_EQ(PrtCheckPrinterState(printer.get(), &status), PRT_OK);
  EXPECT_EQ(status, c.expected);
  EXPECT_TRUE(served.problems().empty());
}

vp::conditions cover_and_paper_end() {
  vp::conditions status;
  status.cover_open = true;
  status.paper_end = true;
  return status;
}

// The last argument names the tests from the rows, which gtest needs to be unique and without
// spaces, as in Probes/StateProbe.ReportsTheConfiguredCondition/FourRequestsOffline.
INSTANTIATE_TEST_SUITE_P(
    Probes, StateProbe,
    testing::Values(
        // Four requests (model 0x1001): each condition, and cover open before paper end.
        probe_case{"FourRequestsNothing", "K1001-A", {}, 0},
        probe_case{"FourRequestsCoverOpen", "K1001-A", only(&vp::conditions::cover_open), PRT_STATUS_COVER_OPEN},
        probe_case{"FourRequestsOffline", "K1001-A", only(&vp::conditions::offline), PRT_STATUS_OFFLINE},
        probe_case{"FourRequestsPaperEnd", "K1001-A", only(&vp::conditions::paper_end), PRT_STATUS_PAPER_END},
        probe_case{"FourRequestsNearEnd", "K1001-A", only(&vp::conditions::paper_near_end), PRT_STATUS_PAPER_NEAR_END},
        probe_case{"FourRequestsCoverFirst", "K1001-A", cover_and_paper_end(), PRT_STATUS_COVER_OPEN},
        // Request 1 alone (model 0x1541): only off line can be seen.
        probe_case{"OneRequestOffline", "B1541-A", only(&vp::conditions::offline), PRT_STATUS_OFFLINE},
        probe_case{"OneRequestCoverUnseen", "B1541-A", only(&vp::conditions::cover_open), 0},
        // The paper sensor (model 0x1011), read as bit 0: a paper end, and also a near end since that
        // sensor's bits 0 and 1 are set for it.
        probe_case{"PaperSensorEnd", "K1011-A", only(&vp::conditions::paper_end), PRT_STATUS_PAPER_END},
        probe_case{"PaperSensorNearEnd", "K1011-A", only(&vp::conditions::paper_near_end), PRT_STATUS_PAPER_END},
        probe_case{"PaperSensorNothing", "K1011-A", only(&vp::conditions::cover_open), 0}),
    [](const testing::TestParamInfo<probe_case> &instance) { return std::string(instance.param.name); });

// The open cover is set so that a printer that did answer would give another result than the
// timeout. The status starts at 0 and must become PRT_STATUS_QUERY_FAILED: the library writes it
// even when the call returns an error.
TEST(LibraryQueries, SilentPrinterTimesOut) {
  zolt::test::served_printer served({.setup = setup_with("K1001-A", only(&vp::conditions::cover_open), true)});
  handle printer = open_printer("K1001-A", served);
  uint32_t status = 0;
  EXPECT_EQ(PrtCheckPrinterState(printer.get(), &status), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_EQ(status, PRT_STATUS_QUERY_FAILED);
}

TEST(LibraryQueries, VersionOfTheReceiptAndTheLabelSet) {
  for (const char *model : {"K1001-A", "N3001-A"}) {
    SCOPED_TRACE(model);
    vp::printer_setup setup = setup_with(model, {});
    // Three different parts, one of two digits, so that swapped parts or reading a single digit
    // shows up: 17 must not come back as 1.
    setup.firmware = "2.5.17";
    zolt::test::served_printer served({.setup = setup});
    handle printer = open_printer(model, served);
    int32_t values[3] = {-1, -1, -1};
    EXPECT_EQ(PrtGetPrinterVersion(printer.get(), values, 2), PRT_OK);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 17);
  }
}

TEST(LibraryQueries, DrawerStateFollowsTheConditionAndThePulse) {
  zolt::test::served_printer closed({.setup = setup_with("K1001-A", {})});
  handle printer = open_printer("K1001-A", closed);
  uint32_t state = 7;
  EXPECT_EQ(zolt_printer_get_drawer_state(printer.get(), &state), PRT_OK);
  EXPECT_EQ(state, 0u);
  // Firing the drawer opens it.
  EXPECT_EQ(PrtOpenDrawer(printer.get(), 0, 10, 20), PRT_OK);
  // Asked on the same connection as the pulse, so the printer reads the pulse first.
  EXPECT_EQ(zolt_printer_get_drawer_state(printer.get(), &state), PRT_OK);
  EXPECT_EQ(state, 1u);

  zolt::test::served_printer open({.setup = setup_with("K1001-A", only(&vp::conditions::drawer_open))});
  handle second = open_printer("K1001-A", open);
  state = 7;
  EXPECT_EQ(zolt_printer_get_drawer_state(second.get(), &state), PRT_OK);
  EXPECT_EQ(state, 1u);
}

// The fitting of the two-QR layout, as the library does it, from the printer's per-module sizes.
struct fitted {
  int first_scale = 0;
  int second_scale = 0;
  int height = 0;
};

// Picks for the first symbol the multiple of h1 nearest to limit, then for the second the multiple
// of h2 nearest to the first one's result. With h1 58, h2 42 and limit 160, 174 is nearer than
// 116, so the first scale is 3 and the height grows to 174; for the second, 168 is nearer to 174
// than 210, so its scale is 4. A scale stays 0 when 17 times the size still does not pass the
// goal.
fitted fit(int h1, int h2, int limit) {
  fitted out;
  out.height = limit;
  for (int i = 0; i <= 16; ++i) {
    if (h1 * (i + 1) > limit) {
      // A tie goes to the larger multiple: h1 64 and limit 160 give 3, as 128 and 192 are both 32
      // away.
      if (h1 * (i + 1) - limit > limit - h1 * i) {
        out.first_scale = i;
      } else {
        out.first_scale = i + 1;
        out.height = h1 * (i + 1);
      }
      break;
    }
  }
  const int target = h1 * out.first_scale;
  for (int j = 0; j <= 16; ++j) {
    if (h2 * (j + 1) > target) {
      if (h2 * (j + 1) - target > target - h2 * j) {
        out.second_scale = j;
      } else {
        out.second_scale = j + 1;
        // The second symbol can be the taller one: h2 60 against a target of 174 gives 3 times 60,
        // so the height becomes 180.
        out.height = std::max(out.height, h2 * (j + 1));
      }
      break;
    }
  }
  return out;
}

TEST(LibraryQueries, TwoQrLayoutMeasuresRealSymbols) {
  const std::string first = "https://example.com/receipt/2026/000123";
  const std::string second = "TOTAL 9.35 EUR";
  const int modules1 = vp::build_qr(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(first.data()), first.size()), 0).modules;
  const int modules2 = vp::build_qr(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(second.data()), second.size()), 0).modules;
  ASSERT_GT(modules1, modules2) << "the two symbols should differ in size";

  zolt::test::served_printer served({.setup = setup_with("K1001-A", {})});
  handle printer = open_printer("K1001-A", served);
  ASSERT_EQ(zolt_printer_print_two_qr_code_simple(printer.get(), 10, first.c_str(), second.c_str()), PRT_OK);
  ASSERT_EQ(PrtPortClose(printer.get()), PRT_OK);
  ASSERT_TRUE(served.wait_for_streams(1, std::chrono::seconds(5)));
  const std::vector<std::string> lines = served.lines();
  EXPECT_TRUE(served.problems().empty());

  // Each symbol is measured at one dot per module; model 0x1001 counts heights in half dots.
  const std::vector<std::string> requests = lines_with(lines, "QR size request");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find(std::to_string(modules1) + " x " + std::to_string(modules1) + " dots"), std::string::npos);
  EXPECT_NE(requests[1].find(std::to_string(modules2) + " x " + std::to_string(modules2) + " dots"), std::string::npos);

  const fitted f = fit(2 * modules1, 2 * modules2, 160);
  ASSERT_GT(f.first_scale, 0);
  ASSERT_GT(f.second_scale, 0);
  EXPECT_EQ(lines_with(lines, "ESC W  print area x 0 y 0 width 384 height " + std::to_string(f.height + 8)).size(), 1u);
  const std::vector<std::string> x = lines_with(lines, "ESC $  horizontal position");
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NE(x[0].find("position 1"), std::string::npos);
  // Widths are whole dots, not half dots: 21 modules at scale 4 end one dot before the right edge
  // of 384, so they start at 384 - 84 - 1 = 299.
  EXPECT_NE(x[1].find("position " + std::to_string(384 - modules2 * f.second_scale - 1)), std::string::npos);
  EXPECT_EQ(lines_with(lines, "GS $  vertical position 1").size(), 2u);
  const std::vector<std::string> prints = lines_with(lines, "QR print:");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_NE(prints[0].find(std::to_string(modules1 * f.first_scale) + " dots"), std::string::npos);
  EXPECT_NE(prints[1].find(std::to_string(modules2 * f.second_scale) + " dots"), std::string::npos);
  EXPECT_NE(prints[0].find("model 1 built as model 2"), std::string::npos);
  EXPECT_EQ(lines_with(lines, "FF  print the page, back to standard mode").size(), 1u);
}

// A second connection finds what the first one stored, as in a printer's memory.
TEST(LibraryQueries, ConnectionsShareTheGraphicsStores) {
  zolt::test::served_printer served({.setup = setup_with("K1001-A", {})});
  handle printer = open_printer("K1001-A", served);
  const uint8_t define[] = {0x1D, 0x28, 0x4C, 0x0F, 0x00, 0x30, 0x53, 0x30, 0x41, 0x42, 0x01,
                            0x10, 0x00, 0x02, 0x00, 0x31, 0xFF, 0xFF, 0x00, 0x00};
  uint32_t got = 0;
  ASSERT_EQ(zolt_printer_directio(printer.get(), define, sizeof define, nullptr, 0, &got), PRT_OK);
  ASSERT_EQ(PrtPortClose(printer.get()), PRT_OK);
  // The definition must be read before the second connection asks for the graphic. The count is of
  // all streams so far, hence 2 further down.
  ASSERT_TRUE(served.wait_for_streams(1, std::chrono::seconds(5)));
  ASSERT_EQ(PrtPortOpenA(printer.get(), served.description().c_str()), PRT_OK);
  ASSERT_EQ(PrtPrintDownloadedImage(printer.get(), 'A', 'B'), PRT_OK);
  ASSERT_EQ(PrtPortClose(printer.get()), PRT_OK);
  ASSERT_TRUE(served.wait_for_streams(2, std::chrono::seconds(5)));
  const std::vector<std::string> prints = lines_with(served.lines(), "print download graphic");
  ASSERT_EQ(prints.size(), 1u);
  // The listing adds "not defined" when the store has no such graphic, so its absence shows that
  // the first connection's graphic was found.
  EXPECT_EQ(prints[0].find("not defined"), std::string::npos) << prints[0];
}

}  // namespace
}  // namespace zolt::vprinter::test
