/*
 * Keeps the latest printed receipts as pictures and listings and serves them, with the printer's
 * panel, to a browser. Printed events enter through a sink per stream, which gathers a receipt and
 * hands it to add(); that stores it in the shared state and raises the version. Waiting event
 * streams then wake and tell the page, which reads state_json(). HTTP requests run on threads of
 * their own: they read the shared state under its mutex and reach the printer only through the
 * server's call(). The mutex must not be held across such a call, because the functions run there
 * take it too.
 */
#include "vprinter/web_view.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "render/png_file.h"
#include "vprinter/handlers.h"
#include "vprinter/listing.h"
#include "vprinter/panel.h"
#include "vprinter/web_page.h"

namespace zolt::vprinter {

namespace {

// What the page may hold: a picture larger than this is shown as a note, and once the pictures kept
// take more than the budget, the oldest lose theirs (their entries stay).
constexpr size_t picture_limit = 2u << 20;
// Room for 24 pictures of the largest size, so the newest one always fits once older ones are
// dropped.
constexpr size_t picture_budget = 48u << 20;
constexpr size_t listing_limit = 2000;  // lines kept per receipt
constexpr size_t problems_shown = 50;   // problems per receipt in the page's state
// Each open page holds one of these for as long as its event stream lasts, besides the short
// requests it makes.
constexpr unsigned connection_limit = 16;
constexpr size_t request_memory = 16u << 10;  // request line and headers

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Lines beyond the limit are left out without a mark, so a caller that cuts must send the full
// count separately, as state_json() does with problem_count.
std::string json_lines(const std::vector<std::string> &lines, size_t limit) {
  std::string out = "[";
  for (size_t i = 0; i < lines.size() && i < limit; ++i) {
    if (i != 0) out += ',';
    out += json_text(lines[i]);
  }
  return out + "]";
}

// The page's script compares with "none" to decide whether to mention the cut, so that word must
// stay the same in both.
const char *cut_name(render::cut_kind cut) {
  return cut == render::cut_kind::full ? "full" : cut == render::cut_kind::partial ? "partial" : "none";
}

std::string clock_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form is used because std::localtime shares one buffer between threads.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A number made of digits only, nothing else: picture names from the address are never paths.
bool plain_number(std::string_view text, uint64_t &value) {
  // Twelve digits at most, so the value stays below 10^12 and the multiplication cannot overflow.
  // Empty text is refused, which turns away "/receipts/.png".
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

render::canvas picture_of(const stored_graphic &graphic) {
  render::canvas picture(graphic.width, graphic.height);
  for (int y = 0; y < graphic.height; ++y)
    for (int x = 0; x < graphic.width; ++x)
      if (graphic.dot(x, y)) picture.set(x, y);
  return picture;
}

}  // namespace

struct web_view::receipt {
  // Given by add(); zero until then.
  uint64_t id = 0;
  std::string source;
  std::string time;
  int width = 0, height = 0;
  render::cut_kind cut = render::cut_kind::none;
  std::vector<uint8_t> png;  // empty: too large to show, or dropped for newer ones
  std::string picture_note;
  std::vector<std::string> listing;
  std::vector<std::string> problems;
};

struct web_view::image {
  std::string label;
  int width = 0, height = 0;
  // Empty when the picture could not be encoded or is over the limit; the entry stays so that its
  // label and size still show.
  std::vector<uint8_t> png;
};

// What the page reads, under one lock; `version` tells the event stream that something changed.
class web_view::state {
 public:
  // Guards every member below. The serving thread writes them and the HTTP threads read them.
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t version = 1;
  bool stopping = false;
  std::deque<receipt> receipts;  // oldest first
  // Not reset when the receipts are cleared: the page reuses a figure by its id, so a repeated id
  // would show an old receipt in place of a new one.
  uint64_t next_id = 1;
  // The sum of the png sizes in receipts. Whatever adds, drops or clears a picture must adjust it,
  // or the budget in add() goes wrong.
  size_t picture_bytes = 0;
  std::string panel_json = "{}";
  std::string connections_json = "[]";
  std::vector<image> images;

  // Call with the mutex held, after the change, so that a woken reader sees the new version
  // together with the new contents.
  void bump() {
    ++version;
    changed.notify_all();
  }
};

// ---- one stream's printed side ------------------------------------------------------------------

class web_view::stream_printed : public event_sink {
 public:
  // The callbacks set here capture this and live inside pictures_, so the object must not be
  // copied or moved; stream_sink() creates it in place behind a shared pointer. It also refers to
  // the view, which must outlive it.
  stream_printed(web_view &view, std::string source, const printer_setup &setup, const render::render_options &options,
                 std::function<void(const render::finished_receipt &)> also)
      : view_(view), source_(std::move(source)), pictures_(setup, options), also_(std::move(also)) {
    pictures_.on_receipt([this](const render::finished_receipt &done) {
      // Runs before the size limit is applied, so this callback gets the full picture even when
      // the page shows only a note.
      if (also_) also_(done);
      receipt made;
      made.source = source_;
      made.time = clock_text();
      made.width = done.receipt.picture.width();
      made.height = done.receipt.picture.height();
      made.cut = done.receipt.cut;
      std::string error;
      if (!render::encode_png(done.receipt.picture, made.png, &error)) made.picture_note = error;
      if (made.png.size() > picture_limit) {
        made.png.clear();
        made.picture_note = "too large to show here (" + std::to_string(made.width) + " x " +
                            std::to_string(made.height) + " dots); --png writes it";
      }
      // The lines and problems gathered since the last receipt belong to this one. The lists are
      // cleared explicitly because a moved-from vector has no promised contents, and the next
      // receipt starts from them.
      made.listing = std::move(listing_);
      made.problems = std::move(problems_);
      listing_.clear();
      problems_.clear();
      dropped_lines_ = 0;
      // Held back until flush() rather than added at once, so that notices raised during the same
      // event can still be attached to it.
      finished_.push_back(std::move(made));
    });
    // The renderer's notices come right after the receipt they are about; one without a receipt
    // (a receipt dropped for want of memory) goes with the next.
    pictures_.on_notice([this](const std::string &text) {
      (finished_.empty() ? problems_ : finished_.back().problems).push_back(text);
    });
  }

  void stream_begin(std::string_view source) override { pictures_.stream_begin(source); }
  void command(const command_record &record) override {
    // Listed before the renderer sees it, so a command that finishes a receipt, such as a cut,
    // appears in that receipt's listing and not in the next one's.
    keep(listing_line(record));
    pictures_.command(record);
    flush();
  }
  void problem(const diagnostic &found) override {
    keep(listing_line(found));
    // The listing's bound is used here too, so a stream full of errors that never finishes a
    // receipt cannot grow this list without end.
    if (problems_.size() < listing_limit) problems_.push_back(diagnostic_line("", found));
  }
  void output(const element &item, const printer_state &state) override {
    pictures_.output(item, state);
    flush();
  }
  void stream_end() override {
    pictures_.stream_end();
    flush();
  }

 private:
  void keep(std::string line) {
    // The first line over the limit adds the closing remark and later ones are only counted. A
    // listing therefore holds at most 2001 entries: 2000 lines and the remark.
    if (listing_.size() < listing_limit) {
      listing_.push_back(std::move(line));
    } else if (++dropped_lines_ == 1) {
      listing_.push_back("... (the rest of this receipt's listing is not kept here)");
    }
  }
  // Receipts finished by the last event go to the page, with the notices made for them.
  void flush() {
    // Emptying the list after each event is also what sends a later notice to problems_, and so to
    // the next receipt.
    for (receipt &made : finished_) view_.add(std::move(made));
    finished_.clear();
  }

  web_view &view_;
  std::string source_;
  render::render_sink pictures_;
  std::function<void(const render::finished_receipt &)> also_;
  std::vector<std::string> listing_;
  std::vector<std::string> problems_;
  size_t dropped_lines_ = 0;
  std::vector<receipt> finished_;
};

// ---- the HTTP side ------------------------------------------------------------------------------

struct web_view::http {
  web_view &view;
  MHD_Daemon *daemon = nullptr;
  std::string hosts[3];  // the Host headers the page may be asked for

  static MHD_Result answer(void *self, MHD_Connection *connection, const char *url, const char *method,
                           const char *, const char *, size_t *upload_size, void **context) {
    // The first call only announces the request; a body is never wanted.
    if (*context == nullptr) {
      // Only its address is used, as a non-null mark that this request was announced. Nothing is
      // written to it, so all connections can share it.
      static int announced;
      *context = &announced;
      return MHD_YES;
    }
    if (*upload_size != 0) return static_cast<http *>(self)->plain(connection, MHD_HTTP_CONTENT_TOO_LARGE, "no request body is taken\n");
    return static_cast<http *>(self)->route(connection, url, method);
  }

  MHD_Result send(MHD_Connection *connection, unsigned status, MHD_Response *response, const char *type) {
    // Takes over the caller's reference to the response. Queueing takes one of its own, so the
    // destroy below is right whether queueing worked or not; with the last reference gone, an
    // event response also frees its stream. A null response returns MHD_NO, which makes the
    // library close the connection.
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", type);
    MHD_add_response_header(response, "Content-Security-Policy", web_page::content_security_policy);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
  }
  MHD_Result bytes_response(MHD_Connection *connection, unsigned status, const void *data, size_t size, const char *type) {
    // Copied because the callers' buffers do not last: some are local strings, others are pictures
    // that may be dropped as soon as the mutex is released.
    return send(connection, status,
                MHD_create_response_from_buffer(size, const_cast<void *>(data), MHD_RESPMEM_MUST_COPY), type);
  }
  MHD_Result plain(MHD_Connection *connection, unsigned status, const std::string &text) {
    return bytes_response(connection, status, text.data(), text.size(), "text/plain; charset=utf-8");
  }
  MHD_Result json(MHD_Connection *connection, const std::string &text) {
    return bytes_response(connection, MHD_HTTP_OK, text.data(), text.size(), "application/json");
  }

  // Only the page's own address: a name another site resolves to this machine is refused.
  bool own_host(MHD_Connection *connection) const {
    if (hosts[0].empty()) return true;  // --bind to a network address: any name reaches it
    const char *host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    if (host == nullptr) return false;
    for (const std::string &own : hosts) {
      if (own == host) return true;
    }
    return false;
  }

  MHD_Result route(MHD_Connection *connection, std::string_view url, std::string_view method) {
    // Checked ahead of everything else, so it covers pictures, state and panel actions alike.
    if (!own_host(connection)) return plain(connection, MHD_HTTP_FORBIDDEN, "not this printer's address\n");
    if (method == "POST") {
      // Only the page's own script sends this header; a form of another site cannot.
      const char *asked = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Zolt-Panel");
      if (asked == nullptr || std::strcmp(asked, "1") != 0) return plain(connection, MHD_HTTP_FORBIDDEN, "not from the page\n");
      return panel(connection, url);
    }
    // OPTIONS ends here as well. A browser asks with it before sending the panel header across
    // sites, and this refusal keeps the real request from following.
    if (method != "GET" && method != "HEAD") return plain(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "GET or POST\n");
    if (url == "/") return page(connection, web_page::index_html, "text/html; charset=utf-8");
    if (url == "/app.js") return page(connection, web_page::app_js, "text/javascript; charset=utf-8");
    if (url == "/app.css") return page(connection, web_page::app_css, "text/css; charset=utf-8");
    if (url == "/api/state") return json(connection, view.state_json());
    if (url == "/events") return events(connection);
    uint64_t number = 0;
    // For "/receipts/12.png", 16 characters long, the number starts after the 10 of the prefix and
    // has 16 - 14 = 2 digits. Prefix and suffix cannot overlap, so the subtraction never goes
    // below zero.
    if (url.starts_with("/receipts/") && url.ends_with(".png") &&
        plain_number(url.substr(10, url.size() - 14), number))
      return receipt_picture(connection, number);
    if (url.starts_with("/api/receipts/") && plain_number(url.substr(14), number)) return receipt_listing(connection, number);
    if (url.starts_with("/images/") && url.ends_with(".png") && plain_number(url.substr(8, url.size() - 12), number))
      return image_picture(connection, number);
    return plain(connection, MHD_HTTP_NOT_FOUND, "no such page\n");
  }

  MHD_Result page(MHD_Connection *connection, std::string_view text, const char *type) {
    return bytes_response(connection, MHD_HTTP_OK, text.data(), text.size(), type);
  }

  MHD_Result receipt_picture(MHD_Connection *connection, uint64_t id) {
    // Held until the bytes are copied into the response; the serving thread could otherwise drop
    // the picture during the copy.
    std::lock_guard lock(view.state_->mutex);
    for (const receipt &r : view.state_->receipts) {
      if (r.id == id && !r.png.empty()) return bytes_response(connection, MHD_HTTP_OK, r.png.data(), r.png.size(), "image/png");
    }
    return plain(connection, MHD_HTTP_NOT_FOUND, "no such picture\n");
  }

  MHD_Result receipt_listing(MHD_Connection *connection, uint64_t id) {
    std::string text;
    {
      std::lock_guard lock(view.state_->mutex);
      for (const receipt &r : view.state_->receipts) {
        // A receipt that is found always yields at least the braces, so empty text afterwards
        // means an unknown id. The listing's limit is one higher to let the closing remark
        // through.
        if (r.id == id)
          text = "{\"listing\":" + json_lines(r.listing, listing_limit + 1) + ",\"problems\":" +
                 json_lines(r.problems, listing_limit) + "}";
      }
    }
    if (text.empty()) return plain(connection, MHD_HTTP_NOT_FOUND, "no such receipt\n");
    return json(connection, text);
  }

  MHD_Result image_picture(MHD_Connection *connection, uint64_t index) {
    std::lock_guard lock(view.state_->mutex);
    if (index >= view.state_->images.size() || view.state_->images[index].png.empty())
      return plain(connection, MHD_HTTP_NOT_FOUND, "no such image\n");
    const image &shown = view.state_->images[index];
    return bytes_response(connection, MHD_HTTP_OK, shown.png.data(), shown.png.size(), "image/png");
  }

  // Carries out one panel action and answers with the new state, so the page that asked need not
  // wait for its event. Work on the printer runs on the serving thread. The functions passed to
  // call() capture locals by reference and the answer is built from their results, so this relies
  // on call() returning only after they have run.
  MHD_Result panel(MHD_Connection *connection, std::string_view url) {
    std::string answer;
    if (url == "/api/refill") {
      view.server_.call([&] { view.printer_.refill(); });
    } else if (url == "/api/clear") {
      // Released at the end of this branch. It must be, since printer_changed() below locks the
      // same mutex from another thread while this one waits.
      std::lock_guard lock(view.state_->mutex);
      view.state_->receipts.clear();
      view.state_->picture_bytes = 0;
      view.state_->bump();
    } else if (url.starts_with("/api/switch/")) {
      // What remains is "NAME/on" or "NAME/off". Without a slash there is no switch to look for,
      // and any other ending is refused before the printer is touched.
      const std::string_view rest = url.substr(12);
      const size_t slash = rest.find('/');
      const panel_switch *which = slash == std::string_view::npos ? nullptr : find_switch(rest.substr(0, slash));
      const std::string_view to = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
      if (which == nullptr || (to != "on" && to != "off")) return plain(connection, MHD_HTTP_NOT_FOUND, "no such switch\n");
      view.server_.call([&] { set_switch(view.printer_, *which, to == "on"); });
    } else if (url == "/api/images") {
      view.server_.call([&] { view.refresh_images(); });
    } else {
      return plain(connection, MHD_HTTP_NOT_FOUND, "no such action\n");
    }
    view.server_.call([&] { view.printer_changed(); });
    return json(connection, view.state_json());
  }

  // Server-sent events: "data: VERSION" whenever what the page shows changed; a comment now and
  // then keeps the connection known to be alive.
  struct event_stream {
    web_view *view;
    // Versions start at 1, so a new stream finds a difference and sends its first event without
    // waiting.
    uint64_t seen = 0;
  };
  static ssize_t next_event(void *context, uint64_t, char *buffer, size_t room) {
    auto *stream = static_cast<event_stream *>(context);
    state &s = *stream->view->state_;
    std::unique_lock lock(s.mutex);
    // The predicate is tested before waiting, so a change made between two calls is not missed.
    // Several changes in that time give one event with the latest version, which is enough because
    // the page reads the whole state. After half a second without change a comment line goes out
    // instead.
    s.changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return s.stopping || s.version != stream->seen; });
    if (s.stopping) return MHD_CONTENT_READER_END_OF_STREAM;
    std::string text = ": still here\n\n";
    if (s.version != stream->seen) {
      stream->seen = s.version;
      text = "data: " + std::to_string(s.version) + "\n\n";
    }
    const size_t n = std::min(room, text.size());
    std::memcpy(buffer, text.data(), n);
    return static_cast<ssize_t>(n);
  }
  static void end_events(void *context) { delete static_cast<event_stream *>(context); }

  MHD_Result events(MHD_Connection *connection) {
    // The response owns this and frees it through end_events. Only when no response could be made
    // is it deleted here.
    auto *stream = new event_stream{&view};
    MHD_Response *response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 256, next_event, stream, end_events);
    if (response == nullptr) delete stream;
    return send(connection, MHD_HTTP_OK, response, "text/event-stream");
  }
};

// ---- the view -----------------------------------------------------------------------------------

web_view::web_view(virtual_printer &printer, tcp_server &server)
    : printer_(printer), server_(server), state_(std::make_unique<state>()) {}

web_view::~web_view() { stop(); }

bool web_view::start(const settings &chosen, std::string &problem) {
  settings_ = chosen;
  // The gate listens and reads nothing: it hands each connection on with its headers whole, and
  // the server answers one request on it (every answer closes the connection).
  http_ = std::make_unique<http>(http{*this, nullptr, {}});
  // Started before the gate, which needs a daemon to hand connections to. The options are variadic
  // and must have the exact type the library reads: unsigned for the connection limit and timeout,
  // size_t for the memory. The timeout is in whole seconds, so 2500 ms becomes 2; below one second
  // the division gives 0, which would mean no timeout, hence the minimum of 1.
  http_->daemon = MHD_start_daemon(
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr,
      &http::answer, http_.get(), MHD_OPTION_CONNECTION_LIMIT, connection_limit, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(std::max(1, chosen.request_timeout_ms / 1000)), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      request_memory + (4u << 10), MHD_OPTION_END);
  if (http_->daemon == nullptr) {
    problem = std::string("--web: the HTTP server does not start: ") + std::strerror(errno);
    // Without http_, stop() and the destructor have nothing to undo.
    http_.reset();
    return false;
  }
  MHD_Daemon *daemon = http_->daemon;
  request_gate::limits limits;
  limits.header_bytes = request_memory;
  limits.header_ms = chosen.request_timeout_ms;
  limits.connections = connection_limit;
  // The callback takes the daemon pointer by value, so it does not depend on this function's
  // locals once start() has returned.
  if (!gate_.start(chosen.bind, chosen.port, limits,
                   [daemon](int fd, const sockaddr *peer, socklen_t length) {
                     // MHD closes the connection itself when it cannot take it.
                     MHD_add_connection(daemon, fd, peer, length);
                   },
                   problem)) {
    MHD_stop_daemon(http_->daemon);
    http_.reset();
    return false;
  }
  port_ = gate_.port();
  if (is_loopback_address(chosen.bind)) {
    const std::string port = ":" + std::to_string(port_);
    http_->hosts[0] = (chosen.bind.find(':') != std::string::npos ? "[" + chosen.bind + "]" : chosen.bind) + port;
    http_->hosts[1] = "localhost" + port;
    http_->hosts[2] = chosen.bind.find(':') != std::string::npos ? "127.0.0.1" + port : "[::1]" + port;
  }
  return true;
}

void web_view::stop() {
  if (!http_) return;
  // The gate goes first, so no connection is handed to a daemon that is stopping. Event streams
  // must then be told to end, because stopping the daemon waits for its connection threads. The
  // http object goes last, since those threads use it until they finish.
  gate_.stop();
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->changed.notify_all();
  }
  MHD_stop_daemon(http_->daemon);
  http_.reset();
}

std::string web_view::address() const {
  const std::string host = settings_.bind.find(':') != std::string::npos ? "[" + settings_.bind + "]" : settings_.bind;
  return "http://" + host + ":" + std::to_string(port_) + "/";
}

std::shared_ptr<event_sink> web_view::stream_sink(std::string_view source, const printer_setup &setup,
                                                  const render::render_options &pictures,
                                                  std::function<void(const render::finished_receipt &)> also) {
  return std::make_shared<stream_printed>(*this, std::string(source), setup, pictures, std::move(also));
}

void web_view::add(receipt made) {
  std::lock_guard lock(state_->mutex);
  state &s = *state_;
  made.id = s.next_id++;
  s.picture_bytes += made.png.size();
  s.receipts.push_back(std::move(made));
  // Whole receipts go first, by count, and their pictures leave the total with them; only then is
  // the budget looked at.
  while (s.receipts.size() > settings_.keep) {
    s.picture_bytes -= s.receipts.front().png.size();
    s.receipts.pop_front();
  }
  // From the oldest on, pictures are dropped until the total fits: 25 pictures of 2 MiB make 50
  // MiB, and dropping one brings them to the 48 MiB allowed. The listings stay.
  for (receipt &old : s.receipts) {
    if (s.picture_bytes <= picture_budget) break;
    if (old.png.empty()) continue;
    s.picture_bytes -= old.png.size();
    old.png.clear();
    // clear() alone keeps the memory allocated, which would defeat the budget.
    old.png.shrink_to_fit();
    old.picture_note = "dropped to make room for newer pictures";
  }
  s.bump();
}

// Reads the printer directly, so it must run on the serving thread. The JSON is built before
// locking, so page requests are not held up by it.
void web_view::printer_changed() {
  std::string panel = "{\"switches\":[";
  bool first = true;
  for (const panel_switch &which : panel_switches()) {
    panel += std::string(first ? "" : ",") + "{\"name\":" + json_text(which.name) + ",\"label\":" + json_text(which.label) +
             ",\"on\":" + (switch_state(printer_, which) ? "true" : "false") + "}";
    first = false;
  }
  const auto left = printer_.paper_lines_left();
  // No value means an endless roll. A count below zero is shown as 0.
  panel += "],\"paper\":" + json_text(left ? std::to_string(std::max(*left, 0L)) + " lines left" : "endless") + "}";
  std::string connections = "[";
  first = true;
  for (const auto &open : printer_.streams()) {
    connections += std::string(first ? "" : ",") + "{\"source\":" + json_text(open.source) +
                   ",\"received\":" + std::to_string(open.received) + ",\"waiting\":" + (open.waiting ? "true" : "false") + "}";
    first = false;
  }
  connections += "]";
  std::lock_guard lock(state_->mutex);
  // An unchanged panel raises no version; otherwise each call would make every open page read the
  // whole state again.
  if (panel == state_->panel_json && connections == state_->connections_json) return;
  state_->panel_json = std::move(panel);
  state_->connections_json = std::move(connections);
  state_->bump();
}

void web_view::refresh_images() {
  std::vector<image> found;
  // Empty slots are skipped, so an image's index in the page is its position in this list, not its
  // slot in the printer. The next refresh may give the same index to another image.
  const auto take = [&](const std::string &label, const std::shared_ptr<const stored_graphic> &graphic) {
    if (!graphic) return;
    image shown;
    shown.label = label;
    shown.width = graphic->width;
    shown.height = graphic->height;
    if (!render::encode_png(picture_of(*graphic), shown.png) || shown.png.size() > picture_limit) shown.png.clear();
    found.push_back(std::move(shown));
  };
  const printer_memory &memory = printer_.memory();
  for (const auto &[key, graphic] : memory.nv_graphics) take("NV graphic " + key_code_text(key.first, key.second), graphic);
  for (size_t i = 0; i < memory.nv_bit_images.size(); ++i) take("NV bit image " + std::to_string(i + 1), memory.nv_bit_images[i]);
  for (const auto &[key, graphic] : memory.downloaded_graphics)
    take("downloaded graphic " + key_code_text(key.first, key.second), graphic);
  take("downloaded bit image", memory.downloaded_bit_image);
  // Locked only now: encoding many pictures takes time, and the list is replaced in one step, so
  // readers see the old images or the new ones.
  std::lock_guard lock(state_->mutex);
  state_->images = std::move(found);
  state_->bump();
}

// Everything is read under one lock, so the version matches the contents sent with it. Pictures
// and listings are left out and fetched by id or index, which keeps this answer small enough to
// send on each change.
std::string web_view::state_json() const {
  std::lock_guard lock(state_->mutex);
  const state &s = *state_;
  std::string out = "{\"version\":" + std::to_string(s.version) + ",\"panel\":" + s.panel_json +
                    ",\"connections\":" + s.connections_json + ",\"receipts\":[";
  bool first = true;
  // Stored oldest first and sent newest first, the order in which the page shows them.
  for (auto r = s.receipts.rbegin(); r != s.receipts.rend(); ++r) {
    out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(r->id) + ",\"source\":" + json_text(r->source) +
           ",\"time\":" + json_text(r->time) + ",\"width\":" + std::to_string(r->width) + ",\"height\":" +
           std::to_string(r->height) + ",\"cut\":" + json_text(cut_name(r->cut)) + ",\"picture\":" +
           (r->png.empty() ? "false" : "true") + ",\"note\":" + json_text(r->picture_note) +
           ",\"problems\":" + json_lines(r->problems, problems_shown) + ",\"problem_count\":" +
           std::to_string(r->problems.size()) + "}";
    first = false;
  }
  out += "],\"images\":[";
  for (size_t i = 0; i < s.images.size(); ++i) {
    const image &shown = s.images[i];
    out += std::string(i ? "," : "") + "{\"index\":" + std::to_string(i) + ",\"label\":" + json_text(shown.label) +
           ",\"width\":" + std::to_string(shown.width) + ",\"height\":" + std::to_string(shown.height) +
           ",\"picture\":" + (shown.png.empty() ? "false" : "true") + "}";
  }
  return out + "]}";
}

}  // namespace zolt::vprinter
