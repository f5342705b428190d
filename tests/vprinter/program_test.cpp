// The zolt-vprinter program: capture files and standard input, its exit status, the state options
// over a real connection, --once, SIGTERM and SIGINT, and the NV state file across runs.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_child.h"
#include "support/bytes.h"
#include "support/vprinter/tcp_client.h"
#include "vprinter/tcp_server.h"
#include "zolt/zolt.h"

namespace zolt::vprinter::test {
namespace {

using zolt::test::hex;

// Runs one flawless and one faulty stream, each in a fresh child, because exit status, listing and
// diagnostics all belong to a whole run. The listing offsets follow from the command lengths: ESC
// @ takes 2 bytes, ESC a takes 3, so the text is at 5 and the LF at 6.
TEST_F(VprinterProgram, CaptureFileListingAndExitStatus) {
  const std::string good = file("good.bin", hex("1B 40 1B 61 01 41 0A"));
  child clean({"--input", good, "--listing", path("good.txt"), "--diagnostics", path("good-problems.txt")});
  // Waiting comes before reading: the files are complete only once the child has exited. A child
  // that hangs is killed and gives -1, so 0 also rules out a hang.
  EXPECT_EQ(clean.wait(std::chrono::seconds(10)), 0);
  EXPECT_EQ(read("good.txt"), "# " + good + "\n000000  1B 40  ESC @  initialize\n000002  1B 61 01  ESC a  align centre\n"
                              "000005  41  text  \"A\"\n000006  0A  LF  print and feed a line\n");
  EXPECT_EQ(read("good-problems.txt"), "");

  // The unknown byte 01 is at offset 2 and ESC a at 3. Both are reported, which shows that reading
  // resumes right after the skipped byte instead of giving up on the stream.
  const std::string bad = file("bad.bin", hex("1B 40 01 1B 61 09"));
  child problems({"--input", bad, "--diagnostics", "-"});
  EXPECT_EQ(problems.wait(std::chrono::seconds(10)), 1);
  EXPECT_EQ(problems.output(), bad + ":000002: unknown control byte 01 (1 byte skipped)\n" + bad +
                                   ":000003: ESC a: alignment 9 out of range (accepted 0-2, 48-50) (3 bytes skipped)\n");
}

// What would print, but wrong, counts as a problem: each stream shows one, and its mended form none.
TEST_F(VprinterProgram, WhatWouldPrintWrongSetsTheExitStatus) {
  // Builds head, then count copies of the raw byte fill, then tail. Head and tail are hex text,
  // and an empty string adds nothing.
  const auto repeated = [](const char *head, size_t count, uint8_t fill, const char *tail) {
    zolt::test::bytes out = hex(head);
    out.insert(out.end(), count, fill);
    const zolt::test::bytes end = hex(tail);
    out.insert(out.end(), end.begin(), end.end());
    return out;
  };
  // The numbers sit on either side of a limit. 49 characters of 12 dots are 588 wide, while 48
  // make exactly 576. The raster is one byte wide, so the count of FF bytes is also its rows:
  // height bytes 10 09 give 0x0910 = 2320, and FF 08 give 0x08FF = 2303.
  const struct {
    const char *name;
    // The two QR streams differ only in the error correction byte, 33 for H against 32 for the
    // next lower level, which has room for the same 1280 bytes. Their length field 03 05 is 0x0503
    // = 1283, the data plus 3 parameter bytes. The ITF pair differs by a leading 0 that makes
    // three digits four.
    zolt::test::bytes wrong, right;
    // Everything after the path and colon, starting with the offset of the command at fault. For
    // the QR code that is the print command: 8 bytes to set the level, 8 of store header and 1280
    // of data put it at 1296.
    std::string problem;
  } cases[] = {
      {"wrapping", repeated("", 49, 'A', "0A"), repeated("", 48, 'A', "0A"),
       "000000: would print, but wrong: the text line is 588 dots wide, 12 more than the print area's 576: they wrap "
       "onto the next line"},
      {"tall-raster", repeated("1D 76 30 00 01 00 10 09", 2320, 0xFF, ""), repeated("1D 76 30 00 01 00 FF 08", 2303, 0xFF, ""),
       "000000: would print, but wrong: the raster image is 2320 dots tall, 17 more than the 2303 rows one GS v 0 band "
       "may hold: they are not printed"},
      {"long-qr", repeated("1D 28 6B 03 00 31 45 33 1D 28 6B 03 05 31 50 30", 1280, 'q', "1D 28 6B 03 00 31 51 30"),
       repeated("1D 28 6B 03 00 31 45 32 1D 28 6B 03 05 31 50 30", 1280, 'q', "1D 28 6B 03 00 31 51 30"),
       "001296: would print, but wrong: the QR code's 1280 bytes do not fit version 40 at error correction H: nothing "
       "prints"},
      {"odd-itf", hex("1D 6B 46 03 31 32 33"), hex("1D 6B 46 04 30 31 32 33"),
       "000000: would print, but wrong: ITF takes an even number of digits: nothing prints"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wrong = file(std::string(c.name) + "-wrong.bin", c.wrong);
    child reported({"--input", wrong, "--diagnostics", "-"});
    EXPECT_EQ(reported.wait(std::chrono::seconds(10)), 1);
    // The whole output is compared, so a second problem reported for the same stream fails too.
    EXPECT_EQ(reported.output(), wrong + ":" + c.problem + "\n");
    const std::string right = file(std::string(c.name) + "-right.bin", c.right);
    child clean({"--input", right, "--diagnostics", "-"});
    EXPECT_EQ(clean.wait(std::chrono::seconds(10)), 0);
    EXPECT_EQ(clean.output(), "");
  }
}

TEST_F(VprinterProgram, StandardInput) {
  child reader({"--input", "-", "--listing", "-"});
  reader.write_input(hex("1D 56 41 00"));
  // The child sees the end of its input only when this write end closes. Without it the child
  // would go on waiting for bytes until the timeout killed it.
  reader.close_input();
  EXPECT_EQ(reader.wait(std::chrono::seconds(10)), 0);
  EXPECT_EQ(reader.output(), "# standard input\n000000  1D 56 41 00  GS V  feed 0 units and full cut\n");
}

TEST_F(VprinterProgram, RefusesBadOptions) {
  // The cases cover an unknown model, values out of range or not numeric, an empty value, an
  // unknown option and an option whose value is missing. 65536 is one more than a 16-bit port can
  // hold.
  for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
           {"--model", "K9999-Z"}, {"--port", "65536"}, {"--firmware", ""}, {"--frobnicate"}, {"--input"},
           {"--idle-timeout", "soon"}, {"--speed", "0"}, {"--paper-after", "-3"}}) {
    child refused(arguments);
    // Status 2 keeps a refused start apart from status 1, problems in the data. A child that
    // accepted the option and went on serving would be killed at the timeout and give -1.
    EXPECT_EQ(refused.wait(std::chrono::seconds(10)), 2) << arguments[0];
    EXPECT_NE(refused.errors().find("zolt-vprinter: "), std::string::npos);
  }
}

// --port 0 announces the port; the state options reach PrtCheckPrinterState; --once ends the run
// when the connection closes.
TEST_F(VprinterProgram, ServesOnceWithTheConfiguredState) {
  child server({"--port", "0", "--once", "--cover-open", "--listing", path("listing.txt")});
  // With port 0 the system picks a free port, so this line is the only way to learn it, and no
  // client can connect before it has been read.
  const std::string announced = server.read_line(std::chrono::seconds(10));
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  const std::string port = announced.substr(std::string("listening 127.0.0.1:").size());

  PRT_HANDLE printer = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  ASSERT_EQ(PrtPortOpenA(printer, ("socket://127.0.0.1:" + port).c_str()), PRT_OK);
  uint32_t status = 0;
  EXPECT_EQ(PrtCheckPrinterState(printer, &status), PRT_OK);
  EXPECT_EQ(status, PRT_STATUS_COVER_OPEN);
  // Closing the connection is what ends the child under --once, so no signal is sent before the
  // wait below.
  EXPECT_EQ(PrtPortClose(printer), PRT_OK);
  PrtPrinterDestroy(printer);
  EXPECT_EQ(server.wait(std::chrono::seconds(10)), 0);
  // The answer 16 is 0x12, what a status byte holds with nothing to report, plus 0x04 for the open
  // cover. It shows that the state the library returned came over the wire.
  EXPECT_NE(read("listing.txt").find("DLE EOT  real-time status 2 (off-line cause)  -> 16"), std::string::npos);
}

// A connection that sends nothing for --idle-timeout seconds is closed, and the diagnostics say so.
TEST_F(VprinterProgram, ClosesIdleConnections) {
  child server({"--port", "0", "--idle-timeout", "0.2", "--diagnostics", path("problems.txt")});
  const std::string announced = server.read_line(std::chrono::seconds(10));
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  zolt::test::tcp_client quiet(static_cast<uint16_t>(std::stoi(announced.substr(20))));
  ASSERT_TRUE(quiet.connected());
  EXPECT_TRUE(quiet.closed_by_peer(std::chrono::seconds(5)));
  // Without --once the server outlives the closed connection, so it has to be stopped by a signal
  // before its diagnostics are read.
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(std::chrono::seconds(5)), 0);
  EXPECT_NE(read("problems.txt").find("connection 1 from 127.0.0.1:"), std::string::npos) << read("problems.txt");
  EXPECT_NE(read("problems.txt").find(": closed after 0.2 s without a byte"), std::string::npos);
}

// Connections served at the same time take turns in one listing; each turn names its connection.
TEST_F(VprinterProgram, ConnectionsTakeTurnsInTheListing) {
  child server({"--port", "0", "--listing", path("listing.txt")});
  const std::string announced = server.read_line(std::chrono::seconds(10));
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  const auto port = static_cast<uint16_t>(std::stoi(announced.substr(20)));
  zolt::test::tcp_client first(port);
  ASSERT_TRUE(first.send(hex("41")));  // text that may go on
  // Gives the server time to take in the first connection and its byte, so that it is numbered 1
  // and has its turn first.
  usleep(100000);
  zolt::test::tcp_client second(port);
  ASSERT_TRUE(second.send(hex("10 04 01")));
  // Having the answer proves that the second connection's command was handled before the first one
  // sends its LF. The "A" is held back until that LF, so it is listed after the DLE EOT although
  // it arrived earlier.
  ASSERT_EQ(second.receive(1, std::chrono::seconds(2)), hex("12"));
  ASSERT_TRUE(first.send(hex("0A")));
  first.close();
  second.close();
  // Lets the server read the LF and both closes before the signal stops it.
  usleep(100000);
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(std::chrono::seconds(5)), 0);
  std::string listing = read("listing.txt");
  // Peer ports differ from run to run.
  for (size_t at; (at = listing.find("from 127.0.0.1:")) != std::string::npos;)
    listing.replace(at, listing.find('\n', at) - at, "from a client");
  // Offsets count within each connection: the LF is at 1 because it is the first connection's
  // second byte, whatever the other one sent between.
  EXPECT_EQ(listing,
            "# connection 1 from a client\n# connection 2 from a client\n"
            "000000  10 04 01  DLE EOT  real-time status 1 (printer)  -> 12\n"
            "# connection 1 from a client\n000000  41  text  \"A\"\n000001  0A  LF  print and feed a line\n");
}

// --paper-after runs the paper out part-way; "refill" on standard input, or SIGUSR1, lets the held
// job finish. Every control command answers with the panel as it now stands.
TEST_F(VprinterProgram, ControlCommandsAndTheSignalRefillThePaper) {
  child server({"--port", "0", "--paper-after", "2"});
  const std::string announced = server.read_line(std::chrono::seconds(10));
  ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
  zolt::test::tcp_client client(static_cast<uint16_t>(std::stoi(announced.substr(20))));
  // Four lines of text, then a GS ( H request carrying "ABCD", which is answered only when
  // everything before it has printed. The 7-byte answer with the same four characters therefore
  // marks the job as finished.
  const zolt::test::bytes job = hex("41 0A 42 0A 43 0A 44 0A 1D 28 48 06 00 30 30 41 42 43 44");
  const zolt::test::bytes confirmed = hex("37 22 41 42 43 44 00");
  ASSERT_TRUE(client.send(job));
  // Two lines use up the paper, so the job is held at the third and no confirmation may come.
  // Empty bytes mean that the wait ran out.
  EXPECT_EQ(client.receive(7, std::chrono::milliseconds(300)), zolt::test::bytes{});
  server.write_input(zolt::test::bytes{'s', 't', 'a', 't', 'u', 's', '\n'});
  EXPECT_EQ(server.read_line(std::chrono::seconds(5)),
            "paper-end on, paper-near-end on, cover-open off, offline off, drawer-open off, silent off, paper 0 lines left");
  const std::string refill = "refill 3\n";
  server.write_input(zolt::test::bytes(refill.begin(), refill.end()));
  EXPECT_EQ(server.read_line(std::chrono::seconds(5)),
            "paper-end off, paper-near-end off, cover-open off, offline off, drawer-open off, silent off, paper 3 lines left");
  // The held lines C and D take two of the three new lines. One is left for the next job, which
  // prints its A and is held again.
  EXPECT_EQ(client.receive(7, std::chrono::seconds(5)), confirmed);

  // The new roll runs out after three more lines; the signal refills it with an endless one.
  ASSERT_TRUE(client.send(job));
  EXPECT_EQ(client.receive(7, std::chrono::milliseconds(300)), zolt::test::bytes{});
  server.signal(SIGUSR1);
  EXPECT_EQ(client.receive(7, std::chrono::seconds(5)), confirmed);
  // The signal also writes a panel line. It must be read here, or the next read_line would return
  // it in place of the answer to cover-open.
  EXPECT_NE(server.read_line(std::chrono::seconds(5)).find("paper endless"), std::string::npos);

  // Three commands in one write: each gets its own line, in order, and the two bad ones do not
  // stop the program.
  const std::string commands = "cover-open on\nfrobnicate\nsilent maybe\n";
  server.write_input(zolt::test::bytes(commands.begin(), commands.end()));
  EXPECT_NE(server.read_line(std::chrono::seconds(5)).find("cover-open on,"), std::string::npos);
  EXPECT_EQ(server.read_line(std::chrono::seconds(5)), "unknown control command frobnicate (see --help)");
  EXPECT_EQ(server.read_line(std::chrono::seconds(5)), "silent takes on or off");
  // Asks the printer itself: the same 16 that --cover-open gives shows that the command changed
  // the state clients see, not just the panel text.
  ASSERT_TRUE(client.send(hex("10 04 02")));
  EXPECT_EQ(client.receive(1, std::chrono::seconds(2)), hex("16"));
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(std::chrono::seconds(5)), 0);
}

TEST_F(VprinterProgram, StopsCleanlyOnSigtermAndSigint) {
  for (int number : {SIGTERM, SIGINT}) {
    child server({"--port", "0", "--listing", path("listing.txt")});
    const std::string announced = server.read_line(std::chrono::seconds(10));
    ASSERT_EQ(announced.rfind("listening 127.0.0.1:", 0), 0u) << announced;
    // With a connection open and a command half received.
    PRT_HANDLE printer = nullptr;
    ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
    ASSERT_EQ(PrtPortOpenA(printer, ("socket://127.0.0.1:" + announced.substr(20)).c_str()), PRT_OK);
    // The start of a GS ( k command, cut off after the first of its two length bytes, so the
    // server cannot finish it.
    const uint8_t half[] = {0x1D, 0x28, 0x6B, 0x03};
    uint32_t got = 0;
    ASSERT_EQ(PrtDirectIO(printer, half, sizeof half, nullptr, 0, &got), PRT_OK);
    // The bytes must have reached the server before the signal, or there would be no unfinished
    // command to list.
    usleep(100000);
    server.signal(number);
    EXPECT_EQ(server.wait(std::chrono::seconds(5)), 0) << "signal " << number;
    EXPECT_NE(read("listing.txt").find("unfinished GS ( k at the end of the stream"), std::string::npos);
    // The port is left open until here on purpose: closing it earlier would end the stream before
    // the signal could.
    PrtPrinterDestroy(printer);
  }
}

// NV graphics and the user NV memory survive a restart with --state; download graphics do not.
TEST_F(VprinterProgram, StateFileKeepsTheNvStores) {
  // Each graphic is 16 dots wide and 2 tall, so 2 bytes a row and 4 of data. With 11 parameter
  // bytes that makes the length 0F.
  const std::string define = file(
      "define.bin", hex("1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF FF 00 00"    // NV graphic "AB"
                        "1D 28 4C 0F 00 30 53 30 43 44 01 10 00 02 00 31 FF FF 00 00"    // download graphic "CD"
                        "1C 67 31 00 05 00 00 00 03 00 78 79 7A"));                      // "xyz" at 5
  const std::string use = file("use.bin", hex("1D 28 4C 06 00 30 45 41 42 01 01 1D 28 4C 06 00 30 55 43 44 01 01"
                                              "1C 67 32 00 05 00 00 00 03 00 1D 28 4C 04 00 30 40 4B 43"));
  child first({"--input", define, "--state", path("nv.state")});
  // The first run must have ended before the second starts, since the state file is all that
  // passes between them.
  ASSERT_EQ(first.wait(std::chrono::seconds(10)), 0);
  child second({"--input", use, "--state", path("nv.state"), "--listing", "-"});
  // Printing the undefined "CD" is noted in the listing but is not a problem, so the status is
  // still 0.
  ASSERT_EQ(second.wait(std::chrono::seconds(10)), 0);
  const std::string listing = second.output();
  EXPECT_NE(listing.find("print NV graphic \"AB\", scale 1 x 1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("print download graphic \"CD\", scale 1 x 1, not defined"), std::string::npos) << listing;
  EXPECT_NE(listing.find("read user NV memory at 5, 3 bytes  -> 5F 78 79 7A 00"), std::string::npos) << listing;
  EXPECT_NE(listing.find("transmit NV graphics key codes  -> 37 72 40 41 42 00"), std::string::npos) << listing;

  // A file that is not a state file is refused, not trusted.
  const std::string damaged = file("damaged.state", hex("7A 6F 6C 74 00 01 02"));
  child refused({"--input", use, "--state", damaged});
  EXPECT_EQ(refused.wait(std::chrono::seconds(10)), 2);
  EXPECT_NE(refused.errors().find("not a virtual printer state file"), std::string::npos);
}

TEST(VprinterAddresses, LoopbackIsRecognised) {
  using zolt::vprinter::is_loopback_address;
  EXPECT_TRUE(is_loopback_address("127.0.0.1"));
  EXPECT_TRUE(is_loopback_address("127.1.2.3"));
  EXPECT_TRUE(is_loopback_address("::1"));
  EXPECT_FALSE(is_loopback_address("0.0.0.0"));
  EXPECT_FALSE(is_loopback_address("192.168.1.20"));
  EXPECT_FALSE(is_loopback_address("::"));
  EXPECT_FALSE(is_loopback_address("localhost"));
}

}  // namespace
}  // namespace zolt::vprinter::test
