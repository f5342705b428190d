// The browser view's server against hostile requests: oversized headers, a slow sender, unknown
// paths, picture names that try to leave their folder, another site's name or form. Each gets an
// error and nothing else, and the printer's own port keeps serving while a page follows it.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_child.h"
#include "support/vprinter/tcp_client.h"

namespace zolt::vprinter::test {
namespace {

using namespace std::chrono_literals;
using zolt::test::tcp_client;

class VprinterWeb : public VprinterProgram {
 protected:
  void SetUp() override {
    VprinterProgram::SetUp();
    server_ = std::make_unique<child>(std::vector<std::string>{"--port", "0", "--web", "0", "--web-timeout", "1"});
    const std::string listening = server_->read_line(10s);
    ASSERT_EQ(listening.rfind("listening 127.0.0.1:", 0), 0u) << listening;
    printer_port_ = static_cast<uint16_t>(std::stoi(listening.substr(20)));
    const std::string web = server_->read_line(10s);
    ASSERT_EQ(web.rfind("web http://127.0.0.1:", 0), 0u) << web;
    web_port_ = static_cast<uint16_t>(std::stoi(web.substr(21)));
    host_ = "127.0.0.1:" + std::to_string(web_port_);
  }
  void TearDown() override {
    if (server_) {
      server_->signal(SIGTERM);
      EXPECT_EQ(server_->wait(10s), 0);
    }
    VprinterProgram::TearDown();
  }
  // The whole answer to one request, until the server closes the connection.
  std::string ask(const std::string &request) {
    tcp_client client(web_port_);
    EXPECT_TRUE(client.send(request));
    bool closed = false;
    std::string answer = client.receive_all(5s, &closed);
    EXPECT_TRUE(closed) << "the server keeps the connection after: " << request.substr(0, 60);
    return answer;
  }
  std::string get(const std::string &path, const std::string &host = "") {
    return ask("GET " + path + " HTTP/1.1\r\nHost: " + (host.empty() ? host_ : host) + "\r\nConnection: close\r\n\r\n");
  }

  std::unique_ptr<child> server_;
  uint16_t printer_port_ = 0, web_port_ = 0;
  std::string host_;
};

std::string status_line(const std::string &answer) { return answer.substr(0, answer.find("\r\n")); }

TEST_F(VprinterWeb, ThePageComesWithItsPolicy) {
  const std::string page = get("/");
  EXPECT_EQ(status_line(page), "HTTP/1.1 200 OK");
  EXPECT_NE(page.find("Content-Security-Policy: default-src 'none'; script-src 'self';"), std::string::npos);
  EXPECT_NE(page.find("<script src=\"/app.js\""), std::string::npos);
  EXPECT_EQ(page.find("http://"), std::string::npos) << "nothing from elsewhere";
  EXPECT_EQ(page.find("https://"), std::string::npos) << "nothing from elsewhere";
}

TEST_F(VprinterWeb, HostileRequestsGetAnErrorAndNothingElse) {
  struct hostile {
    std::string path;
    std::string status;
  };
  const hostile cases[] = {
      {"/no/such/page", "HTTP/1.1 404 Not Found"},
      {"/receipts/../../../etc/passwd", "HTTP/1.1 404 Not Found"},
      {"/receipts/..%2f..%2fetc%2fpasswd.png", "HTTP/1.1 404 Not Found"},
      {"/receipts/1.png/../../../etc/passwd", "HTTP/1.1 404 Not Found"},
      {"/receipts/-1.png", "HTTP/1.1 404 Not Found"},
      {"/receipts/99999999999999999999999.png", "HTTP/1.1 404 Not Found"},
      {"/images/%00.png", "HTTP/1.1 404 Not Found"},
      {"/images/0.png", "HTTP/1.1 404 Not Found"},
      {"/api/receipts/1;rm", "HTTP/1.1 404 Not Found"},
  };
  for (const hostile &c : cases) {
    SCOPED_TRACE(c.path);
    const std::string answer = get(c.path);
    EXPECT_EQ(status_line(answer), c.status);
    EXPECT_EQ(answer.find("root:"), std::string::npos);
    EXPECT_EQ(answer.find("zolt virtual printer"), std::string::npos) << "not the page";
  }
  // Another site's name for this address, and a form posted from another site.
  EXPECT_EQ(status_line(get("/api/state", "evil.example:80")), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(status_line(ask("POST /api/switch/paper-end/on HTTP/1.1\r\nHost: " + host_ +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")),
            "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(status_line(ask("DELETE / HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: close\r\n\r\n")),
            "HTTP/1.1 405 Method Not Allowed");
  // The switch really stayed off.
  EXPECT_NE(get("/api/state").find("{\"name\":\"paper-end\",\"label\":\"paper end\",\"on\":false}"), std::string::npos);
}

TEST_F(VprinterWeb, OversizedHeadersAreRefused) {
  const std::string answer =
      ask("GET / HTTP/1.1\r\nHost: " + host_ + "\r\nX-Padding: " + std::string(64 << 10, 'x') + "\r\n\r\n");
  EXPECT_EQ(status_line(answer), "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_EQ(answer.find("zolt virtual printer"), std::string::npos) << "not the page";
}

// However it trickles, a request whose headers are not whole within the timeout (1 s here) gets
// 408 and the connection is closed.
TEST_F(VprinterWeb, ASlowSenderIsDroppedAtTheTimeout) {
  for (const bool trickles : {false, true}) {
    SCOPED_TRACE(trickles ? "a byte every 100 ms" : "part of a request, then nothing");
    tcp_client slow(web_port_);
    const std::string request = "GET / HTTP/1.1\r\nHost: " + host_ + "\r\nX-Slow: " + std::string(200, 'x');
    const auto sent = std::chrono::steady_clock::now();
    zolt::test::bytes answer;
    if (trickles) {
      for (size_t i = 0; i < request.size() && answer.empty(); ++i) {
        slow.send(std::string(1, request[i]));
        answer = slow.receive(40, 100ms);
      }
    } else {
      ASSERT_TRUE(slow.send(request));
    }
    bool closed = false;
    const std::string rest = slow.receive_all(5s, &closed);
    const std::string whole = std::string(answer.begin(), answer.end()) + rest;
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
    EXPECT_EQ(status_line(whole), "HTTP/1.1 408 Request Timeout");
    EXPECT_EQ(whole.find("zolt virtual printer"), std::string::npos) << "not the page";
  }
}

// A page following the printer (its event stream open) takes nothing from the printer's port.
TEST_F(VprinterWeb, ThePrinterServesWhileThePageFollows) {
  tcp_client events(web_port_);
  ASSERT_TRUE(events.send("GET /events HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n"));
  const zolt::test::bytes head = events.receive(17, 2s);
  EXPECT_EQ(std::string(head.begin(), head.end()), "HTTP/1.1 200 OK\r\n");
  tcp_client printer(printer_port_);
  ASSERT_TRUE(printer.send(zolt::test::hex("1B 40 41 0A 1D 56 41 00 10 04 01")));
  EXPECT_EQ(printer.receive(1, 2s), zolt::test::hex("12"));
  // The receipt's cut is told to the page at once.
  EXPECT_FALSE(events.receive(64, 2s).empty());
  printer.close();
  EXPECT_NE(get("/api/state").find("\"cut\":\"full\""), std::string::npos);
}

}  // namespace
}  // namespace zolt::vprinter::test
