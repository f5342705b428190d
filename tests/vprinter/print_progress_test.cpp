// Printing as it happens on paper: the process-ID response comes once everything before it was
// printed (at the print speed, when one is set), real-time answers never wait, the paper runs out
// part-way and the printer holds the rest until a refill, then prints it, every line once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/bytes.h"
#include "support/vprinter/served_printer.h"
#include "support/vprinter/tcp_client.h"

namespace {

using namespace std::chrono_literals;
using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::tcp_client;

bytes operator+(bytes a, const bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lines "LINE 01" to "LINE nn", each with its line feed.
bytes numbered_lines(int count) {
  bytes out;
  for (int i = 1; i <= count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "LINE %02d\n", i);
    out.insert(out.end(), text, text + std::strlen(text));
  }
  return out;
}

const bytes process_id_request = hex("1D 28 48 06 00 30 30 41 42 43 44");  // ID "ABCD"
const bytes process_id_response = hex("37 22 41 42 43 44 00");
const bytes status_back_on = hex("1D 61 0F");
const bytes ready_packet = hex("10 00 00 00");
const bytes paper_end_packet = hex("10 00 0F 00");

TEST(PrintProgress, ProcessIdIsAnsweredAfterWhatCameBefore) {
  zolt::test::served_printer printer;
  tcp_client client(printer.port());
  ASSERT_TRUE(client.send(numbered_lines(3) + process_id_request));
  EXPECT_EQ(client.receive(7, 2s), process_id_response);
  client.close();
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "GS ( H  process-ID response request, ID \"ABCD\"  -> 37 22 41 42 43 44 00").size(),
            1u);
}

// At 100 mm/s, 20 lines of 3.75 mm take 0.75 s: the confirmation takes as long, a real-time status
// request sent after it is answered first.
TEST(PrintProgress, PrintSpeedDelaysTheConfirmationNotTheRealTimeAnswers) {
  zolt::test::served_printer printer({.speed_mm_per_second = 100});
  tcp_client client(printer.port());
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.send(numbered_lines(20) + process_id_request + hex("10 04 01")));
  EXPECT_EQ(client.receive(1, 2s), hex("12"));
  EXPECT_EQ(client.receive(7, 5s), process_id_response);
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 700ms);
}

// The job that runs out of paper part-way: status back says so at once, the rest is held (nothing
// confirmed, real-time requests still answered), and after the refill the printer prints what it
// holds and confirms. The picture is the one an uninterrupted roll gives: every line once.
TEST(PrintProgress, PaperRunsOutPartWayAndTheRefillFinishesTheJob) {
  const bytes job = numbered_lines(12) + hex("1D 56 41 00") + process_id_request;
  zolt::test::served_printer printer({.paper_lines = 5});
  tcp_client client(printer.port());
  ASSERT_TRUE(client.send(status_back_on));
  EXPECT_EQ(client.receive(4, 2s), ready_packet);
  ASSERT_TRUE(client.send(job));
  EXPECT_EQ(client.receive(4, 2s), paper_end_packet);
  EXPECT_EQ(client.receive(7, 300ms), bytes{});  // held: not confirmed
  EXPECT_TRUE(printer.status().paper_end);
  ASSERT_TRUE(client.send(hex("10 04 04")));     // the paper sensor, in real time
  EXPECT_EQ(client.receive(1, 2s), hex("7E"));
  EXPECT_TRUE(printer.receipts().empty());

  printer.refill();
  EXPECT_EQ(client.receive(4, 2s), ready_packet);
  EXPECT_EQ(client.receive(7, 2s), process_id_response);
  client.close();
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(printer.problems(), std::vector<std::string>{});

  zolt::test::served_printer endless;
  tcp_client uninterrupted(endless.port());
  ASSERT_TRUE(uninterrupted.send(job));
  EXPECT_EQ(uninterrupted.receive(7, 2s), process_id_response);
  uninterrupted.close();
  ASSERT_TRUE(endless.wait_for_streams(1));
  const auto held = printer.receipts(), whole = endless.receipts();
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(held[0].picture.height(), whole[0].picture.height());
  EXPECT_TRUE(held[0].picture == whole[0].picture);
}

// Switches worked while a client is connected change the answers at once and send status back.
TEST(PrintProgress, PanelSwitchesChangeTheAnswersAtOnce) {
  zolt::test::served_printer printer;
  tcp_client client(printer.port());
  ASSERT_TRUE(client.send(status_back_on));
  EXPECT_EQ(client.receive(4, 2s), ready_packet);
  zolt::vprinter::conditions cover;
  cover.cover_open = true;
  printer.set_status(cover);
  EXPECT_EQ(client.receive(4, 2s), hex("30 00 00 00"));
  ASSERT_TRUE(client.send(hex("10 04 02")));
  EXPECT_EQ(client.receive(1, 2s), hex("16"));
  // Nothing prints with the cover open; closing it lets the job through.
  ASSERT_TRUE(client.send(numbered_lines(2) + process_id_request));
  EXPECT_EQ(client.receive(7, 300ms), bytes{});
  printer.set_status({});
  EXPECT_EQ(client.receive(4, 2s), ready_packet);
  EXPECT_EQ(client.receive(7, 2s), process_id_response);

  printer.set_silent(true);
  ASSERT_TRUE(client.send(hex("10 04 01")));
  EXPECT_EQ(client.receive(1, 300ms), bytes{});
}

// Silence switched on or off reaches the connections already open, for the answers the printer
// gives at once and those it gives once the job is printed; the listing says what was not sent.
TEST(PrintProgress, SilenceSwitchedReachesOpenConnections) {
  zolt::test::served_printer printer({.silent = true});
  tcp_client client(printer.port());
  ASSERT_TRUE(client.send(hex("10 04 01") + numbered_lines(1) + process_id_request));
  EXPECT_EQ(client.receive(1, 300ms), bytes{});
  printer.set_silent(false);
  ASSERT_TRUE(client.send(hex("10 04 01")));
  EXPECT_EQ(client.receive(1, 2s), hex("12"));
  ASSERT_TRUE(client.send(numbered_lines(1) + process_id_request));
  EXPECT_EQ(client.receive(7, 2s), process_id_response);
  printer.set_silent(true);
  ASSERT_TRUE(client.send(hex("10 04 01") + process_id_request));
  EXPECT_EQ(client.receive(1, 300ms), bytes{});
  client.close();
  ASSERT_TRUE(printer.wait_for_streams(1));
  EXPECT_EQ(zolt::test::lines_with(printer.lines(), "(silent: not sent)").size(), 4u);
}

}  // namespace
