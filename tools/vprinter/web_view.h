// The virtual printer in a browser (--web PORT): one page that shows the receipts as they are cut
// (newest first, at their true width, each with its listing and diagnostics), who is connected,
// the stored images, and the panel's switches. libmicrohttpd serves it from threads of its own; what
// the page shows is kept here under a lock, and what it changes runs on the printer's serving
// thread through tcp_server::call. Everything is bounded: the receipts kept, the size of a picture
// and of all of them, the size of a request, its time, and the number of connections. The server
// answers only its own page, from its own address, under a content security policy that says so.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/render_sink.h"
#include "vprinter/request_gate.h"
#include "vprinter/tcp_server.h"
#include "vprinter/virtual_printer.h"

namespace zolt::vprinter {

class web_view {
 public:
  struct settings {
    std::string bind = "127.0.0.1";
    uint16_t port = 0;              // 0: any free port
    size_t keep = 200;              // receipts kept for the page
    int request_timeout_ms = 10000; // a request not read whole by then is dropped
  };

  web_view(virtual_printer &printer, tcp_server &server);
  ~web_view();
  web_view(const web_view &) = delete;
  web_view &operator=(const web_view &) = delete;

  bool start(const settings &chosen, std::string &problem);
  void stop();
  uint16_t port() const { return port_; }
  std::string address() const;  // "http://127.0.0.1:8080/"

  // The printed side of one stream for the page: draws its receipts (also into `pictures`'s
  // folder, when it has one) and keeps the listing and the problems of each. Serving thread only.
  std::shared_ptr<event_sink> stream_sink(std::string_view source, const printer_setup &setup,
                                          const render::render_options &pictures,
                                          std::function<void(const render::finished_receipt &)> also);
  // The panel or the connections changed. Serving thread only.
  void printer_changed();

  struct receipt;
  struct image;
  class state;

 private:
  class stream_printed;
  struct http;
  friend struct http;

  void add(receipt made);
  void refresh_images();
  std::string state_json() const;

  virtual_printer &printer_;
  tcp_server &server_;
  settings settings_;
  std::unique_ptr<state> state_;
  std::unique_ptr<http> http_;
  request_gate gate_;
  uint16_t port_ = 0;
};

}  // namespace zolt::vprinter
