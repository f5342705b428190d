/*
 * Plays a USB printer through umockdev, by answering either usbdevfs ioctls or reads and writes on
 * a printer device file. A description file supplies the device's identity, and a script supplies
 * its replies and the fault it shows. Bytes sent by the program pass through one function that
 * applies the fault's limit and queues replies; usbdevfs transfers wait in one queue and move to a
 * second one when complete, to be reaped. Request handlers and the test's own calls share this
 * state under a lock. Built without umockdev, the same interface consists of stubs.
 */
#include "support/usb/emulated_printer.h"

#include "printer/printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if ZOLT_HAVE_UMOCKDEV
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include <climits>
#include <cstddef>
#include <memory>
#include <unistd.h>

namespace zolt::test {

bool usb_testbed::available() {
#if ZOLT_HAVE_UMOCKDEV
  const char *preload = std::getenv("LD_PRELOAD");
  // Being built with umockdev is not enough: its preload library has to be in the process to
  // redirect the device accesses.
  return preload != nullptr && std::strstr(preload, "umockdev-preload") != nullptr;
#else
  return false;
#endif
}

std::string usb_testbed::why_not() {
#if ZOLT_HAVE_UMOCKDEV
  return "not running under umockdev-run (its preload library emulates the USB devices)";
#else
  return "umockdev is not installed (Debian packages umockdev and libumockdev-dev; scripts/setup installs them)";
#endif
}

void emulated_usb_test::SetUp() {
  if (!usb_testbed::available()) GTEST_SKIP() << usb_testbed::why_not();
  bed = std::make_unique<usb_testbed>();
  printer = zolt_printer_creator(0x1001);
  ASSERT_NE(printer, nullptr);
}

void emulated_usb_test::TearDown() {
  // googletest runs TearDown after a skipped or failed SetUp too, when there may be no printer.
  if (printer != nullptr) zolt_printer_destroy(printer);
}

int32_t emulated_usb_test::send(const bytes &data) {
  // A failure to add the data is recorded but does not stop the flush, whose result is what the
  // caller gets.
  EXPECT_EQ(zolt_helper_add_binary_data(printer->helper, data.data(), 0, static_cast<uint32_t>(data.size())), PRT_OK);
  return zolt_printer_flush(printer);
}

#if ZOLT_HAVE_UMOCKDEV

namespace {

const std::string fixtures = std::string(ZOLT_SOURCE_DIR) + "/tests/support/usb/";

// What a script may tell the device to do once it has taken `limit_at` bytes of bulk OUT data.
enum class limit_kind { none, stop, stall, gone };

struct answer_rule {
  bytes request;
  std::vector<bytes> reply;  // bulk IN packets
  // An offset into all bytes received so far, just behind the last match, so that a request is
  // answered once.
  size_t scan_from = 0;
};

struct script {
  std::vector<answer_rule> answers;
  std::string driver;  // bound to the printer interface at start; empty: none
  limit_kind limit = limit_kind::none;
  // Counted over all the data the device has received, not for each transfer.
  size_t limit_at = 0;
};

// Reads one directive a line. Answer rules add up in the order written, while a later driver or
// limit line replaces an earlier one.
script read_script(const std::string &name) {
  std::ifstream in(fixtures + name + ".script");
  if (!in) ADD_FAILURE() << "no script " << name;
  script out;
  std::string line;
  while (std::getline(in, line)) {
    // Cuts off a comment; without a '#', find returns npos and the whole line stays.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string directive;
    if (!(words >> directive)) continue;
    if (directive == "answer") {
      // answer REQUEST = PACKET [/ PACKET ...], all in hex bytes
      answer_rule rule;
      // Points at the byte list being filled, first the request and then the newest packet.
      // "answer 01 02 = 03 / 04 05" gives the request 01 02 and the packets 03 and 04 05.
      bytes *into = &rule.request;
      std::string word;
      while (words >> word) {
        if (word == "=" || word == "/") {
          rule.reply.emplace_back();
          into = &rule.reply.back();
        } else {
          into->push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
        }
      }
      out.answers.push_back(rule);
    } else if (directive == "driver") {
      words >> out.driver;
    } else if (directive == "stop-after" || directive == "stall-after" || directive == "gone-after") {
      words >> out.limit_at;
      out.limit = directive == "stop-after" ? limit_kind::stop : directive == "stall-after" ? limit_kind::stall : limit_kind::gone;
    } else {
      ADD_FAILURE() << name << ".script: unknown directive " << directive;
    }
  }
  return out;
}

// What the device description says: its sysfs path, device node, strings and printer interface.
struct description {
  std::string sysfs_path;  // under /sys
  std::string devnode;
  std::string strings[4];  // index 1 manufacturer, 2 product, 3 serial (as the descriptors number them)
  int printer_interface = -1;
  bool device_file = false;  // the kernel's printer device (usbmisc): read and write, no usbdevfs
};

// Walks the USB descriptors, each of which starts with its length and type. An interface
// descriptor (type 4) of the printer class (7 at offset 5) gives its number from offset 2; the
// first match wins, and -1 means there is none. A zero length ends the walk, which could not
// advance past it.
int printer_interface_of(const bytes &descriptors) {
  for (size_t at = 0; at + 1 < descriptors.size() && descriptors[at] > 0; at += descriptors[at]) {
    if (descriptors[at + 1] == 4 && at + 5 < descriptors.size() && descriptors[at + 5] == 7) return descriptors[at + 2];
  }
  return -1;
}

// Picks the needed lines out of umockdev's device description format. A later line of the same
// kind overwrites an earlier one, so in a file with several devices the last value counts.
description read_description(const std::string &name) {
  std::ifstream in(fixtures + name + ".umockdev");
  if (!in) ADD_FAILURE() << "no description " << name;
  description out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("P: ", 0) == 0) out.sysfs_path = "/sys" + line.substr(3);
    if (line.rfind("N: ", 0) == 0) out.devnode = "/dev/" + line.substr(3);
    if (line == "E: SUBSYSTEM=usbmisc") out.device_file = true;
    if (line.rfind("A: manufacturer=", 0) == 0) out.strings[1] = line.substr(16);
    if (line.rfind("A: product=", 0) == 0) out.strings[2] = line.substr(11);
    if (line.rfind("A: serial=", 0) == 0) out.strings[3] = line.substr(10);
    if (line.rfind("H: descriptors=", 0) == 0) {
      const std::string text = line.substr(15);
      bytes raw;
      // Two hex digits make one byte, so "0904" becomes 09 04.
      for (size_t i = 0; i + 1 < text.size(); i += 2) raw.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
      out.printer_interface = printer_interface_of(raw);
    }
  }
  return out;
}

// umockdev's copy of the program's memory for one request argument; changes to it are written back
// to the program (which may be another process: a program the test starts) when the request is
// completed.
using program_memory = std::shared_ptr<UMockdevIoctlData>;

// Ties one GObject reference to the shared pointer. The null check matters because a shared_ptr
// made from a null pointer with a deleter still calls that deleter.
program_memory held(UMockdevIoctlData *data) {
  return program_memory(data, [](UMockdevIoctlData *d) {
    if (d != nullptr) g_object_unref(d);
  });
}

// A submitted URB, kept until it is reaped: umockdev's copies of the program's URB and of its
// buffer, filled in and handed back to the program with the reap.
struct flying_urb {
  program_memory fields;  // the program's URB
  program_memory buffer;  // its buffer
  uint8_t type;
  uint8_t endpoint;
  bytes data;  // what an IN or control URB hands back (after the setup packet for control)
  size_t room;  // the buffer's length
  int status = 0;
  size_t actual = 0;

  // The top bit of an endpoint address gives the direction: 0x81 sends to the program, 0x01
  // receives from it.
  bool inbound() const { return (endpoint & 0x80) != 0; }
  // The URB's address in the program identifies the transfer when the program asks to discard it.
  void *address_in_program() const { return reinterpret_cast<void *>(fields->client_addr); }
  // Writes the outcome into the copies of the program's URB and buffer.
  void deliver() const {
    // A control buffer begins with the 8-byte setup packet, so its reply goes behind that. The
    // data fits because it was cut to the buffer's room when the transfer was answered.
    if (!data.empty()) std::memcpy(buffer->data + (type == USBDEVFS_URB_TYPE_CONTROL ? 8 : 0), data.data(), data.size());
    auto *urb = reinterpret_cast<usbdevfs_urb *>(fields->data);
    urb->status = status;
    urb->actual_length = static_cast<int>(actual);
  }
};

}  // namespace

struct usb_testbed::state {
  UMockdevTestbed *testbed = nullptr;
};

usb_testbed::usb_testbed() : state_(std::make_unique<state>()) { state_->testbed = umockdev_testbed_new(); }

// Emulated printers use this testbed in their destructors, so they have to be destroyed before it.
usb_testbed::~usb_testbed() { g_object_unref(state_->testbed); }

// The file name and description are set once by the constructor and only read afterwards.
// Transfers, received data, flags and the script's progress change while requests come in, so they
// are touched under the lock.
struct emulated_printer::device {
  std::string file;  // the description
  description about;
  script rules;
  UMockdevIoctlBase *handler = nullptr;

  mutable std::mutex lock;
  bytes received;
  // The sizes the program offered, even where the device took less.
  std::vector<size_t> out_sizes;
  // The front packet may be the remainder of one already partly read.
  std::deque<bytes> in_packets;
  std::deque<flying_urb> pending;  // IN transfers waiting for data, OUT ones the device stopped taking
  std::deque<flying_urb> done;     // completed, to be reaped
  bool driver_bound = false;
  bool detached = false;
  bool claimed = false;
  bool gone = false;       // off the bus: requests fail with ENODEV
  bool vanishing = false;  // leaving: transfers complete with ENODEV until one is reaped
  int plugs = 0;
  std::string unplugged_node;  // where the device file pointed while it is away

  // ---- on umockdev's thread, under the lock ----

  // Takes what the limit lets through of `count` bytes the program sends, and queues the answers
  // to the requests among them. The bytes taken.
  size_t take(const uint8_t *data, size_t count) {
    size_t taken = count;
    if (rules.limit != limit_kind::none) {
      // With a limit of 10 and 8 bytes received, 2 of the next 5 are taken. The comparison keeps
      // the unsigned subtraction from wrapping once the limit is reached.
      taken = std::min(count, rules.limit_at > received.size() ? rules.limit_at - received.size() : 0);
    }
    if (vanishing) taken = 0;
    received.insert(received.end(), data, data + taken);
    out_sizes.push_back(count);
    // Replies are queued rule by rule in script order, so when one transfer completes requests of
    // several rules, the order of the rules decides and not that of the requests.
    for (answer_rule &rule : rules.answers) {
      for (;;) {
        // The search covers earlier transfers as well, so a split request is found when its last
        // part arrives: two bytes of a three-byte request match nothing, and the third completes
        // it. The loop then goes on, so a request sent twice is answered twice.
        const auto at = std::search(received.begin() + static_cast<std::ptrdiff_t>(rule.scan_from), received.end(),
                                    rule.request.begin(), rule.request.end());
        if (at == received.end()) break;
        rule.scan_from = static_cast<size_t>(at - received.begin()) + rule.request.size();
        in_packets.insert(in_packets.end(), rule.reply.begin(), rule.reply.end());
      }
    }
    return taken;
  }

  void take_out(flying_urb urb, const uint8_t *data) {
    // The count is kept whatever happens next, so a transfer that stalls or is discarded still
    // reports how much the device took.
    urb.actual = take(data, urb.room);
    if (urb.actual < urb.room) {
      switch (rules.limit) {
        case limit_kind::stop:
          pending.push_back(urb);  // until the program gives up and discards it
          return;
        case limit_kind::stall:
          // A stalled endpoint shows up in usbdevfs as EPIPE.
          urb.status = -EPIPE;
          break;
        default:
          // Going: this and every later transfer fail; once the program has seen it, it is gone.
          urb.status = -ENODEV;
          vanishing = true;
          break;
      }
    }
    done.push_back(urb);
  }

  void answer_control(flying_urb urb, const uint8_t *setup) {
    // Setup packet fields are little-endian: the value is at offset 2 and the length the program
    // wants at offset 6.
    const uint16_t value = static_cast<uint16_t>(setup[2] | setup[3] << 8);
    const uint16_t wanted = static_cast<uint16_t>(setup[6] | setup[7] << 8);
    bytes reply;
    if (setup[0] == 0x80 && setup[1] == 6 && (value >> 8) == 3) {  // GET_DESCRIPTOR, string
      const unsigned index = value & 0xFF;
      if (index == 0) {
        // String index 0 is the list of languages, here a single one, 0x0409 for US English.
        reply = {4, 3, 0x09, 0x04};
      } else if (index < 4 && !about.strings[index].empty()) {
        // Two header bytes, then each character as a UTF-16 unit with a zero high byte: a
        // 4-character string gives a length of 10. The length byte has room for 126 characters.
        reply = {static_cast<uint8_t>(2 + 2 * about.strings[index].size()), 3};
        for (char c : about.strings[index]) reply.insert(reply.end(), {static_cast<uint8_t>(c), 0});
      }
    }
    if (reply.empty()) {
      urb.status = -EPIPE;  // a request this device does not know
    } else {
      // The reply is cut to what was asked for and to the room behind the setup packet: a program
      // that wants 2 bytes of a 10-byte string gets just the header. The subtraction cannot wrap,
      // since only buffers of at least 8 bytes are passed in.
      reply.resize(std::min<size_t>({reply.size(), wanted, urb.room - 8}));
      urb.actual = reply.size();
      urb.data = reply;
    }
    done.push_back(urb);
  }

  // Waiting IN transfers get what the device has to send.
  void serve_in() {
    // Served in the order of submission, one packet at most for each transfer. OUT transfers that
    // the device stopped taking share this queue and are passed over.
    for (auto it = pending.begin(); it != pending.end() && !in_packets.empty();) {
      if (!it->inbound()) {
        ++it;
        continue;
      }
      bytes &packet = in_packets.front();
      // What does not fit stays at the front for the next transfer: a 64-byte packet read into 16
      // bytes leaves 48.
      const size_t n = std::min(packet.size(), it->room);
      it->data.assign(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(n));
      it->actual = n;
      packet.erase(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(n));
      if (packet.empty()) in_packets.pop_front();
      done.push_back(*it);
      it = pending.erase(it);
    }
  }

  // Answers one usbdevfs request, holding the lock throughout. Each case sets only a result and an
  // error number, so the request is completed at a single place at the end.
  gboolean handle(UMockdevIoctlClient *client) {
    std::lock_guard<std::mutex> hold(lock);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    GError *error = nullptr;
    // Gives umockdev's copy of the structure the argument points to, as a reference that has to be
    // released.
    auto resolved = [&](size_t size) { return umockdev_ioctl_data_resolve(arg, 0, size, &error); };
    long result = 0;
    int error_number = 0;
    switch (request) {
      case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData *caps = resolved(sizeof(uint32_t));
        *reinterpret_cast<uint32_t *>(caps->data) = 0;
        g_object_unref(caps);
        break;
      }
      case USBDEVFS_GETDRIVER: {
        UMockdevIoctlData *data = resolved(sizeof(usbdevfs_getdriver));
        auto *ask = reinterpret_cast<usbdevfs_getdriver *>(data->data);
        // The driver name is reported only for the printer interface and only while the driver is
        // bound; otherwise the program gets ENODATA, as from the kernel.
        if (driver_bound && static_cast<int>(ask->interface) == about.printer_interface) {
          std::snprintf(ask->driver, sizeof ask->driver, "%s", rules.driver.c_str());
        } else {
          result = -1;
          error_number = ENODATA;
        }
        g_object_unref(data);
        break;
      }
      case USBDEVFS_IOCTL: {
        UMockdevIoctlData *data = resolved(sizeof(usbdevfs_ioctl));
        const auto *command = reinterpret_cast<const usbdevfs_ioctl *>(data->data);
        // This request wraps a driver command for an interface. Detaching works only while a
        // driver is bound.
        if (command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
          if (driver_bound) {
            driver_bound = false;
            // Not cleared when the driver is attached again, so a test can still see that it was
            // detached at some point.
            detached = true;
          } else {
            result = -1;
            error_number = ENODATA;
          }
        } else if (command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
          // Attaching has an effect only if the script names a driver.
          driver_bound = !rules.driver.empty();
        } else {
          result = -1;
          error_number = ENOTTY;
        }
        g_object_unref(data);
        break;
      }
      case USBDEVFS_CLAIMINTERFACE:
      case USBDEVFS_RELEASEINTERFACE: {
        UMockdevIoctlData *data = resolved(sizeof(unsigned int));
        const int number = static_cast<int>(*reinterpret_cast<unsigned int *>(data->data));
        g_object_unref(data);
        if (request == USBDEVFS_RELEASEINTERFACE) {
          claimed = false;
        } else if (driver_bound && number == about.printer_interface) {
          // An interface held by a driver cannot be claimed, so the program has to detach the
          // driver first.
          result = -1;
          error_number = EBUSY;
        } else {
          // Claiming another interface succeeds but leaves this flag as it is, as the flag stands
          // for the printer interface.
          claimed = claimed || number == about.printer_interface;
        }
        break;
      }
      case USBDEVFS_SUBMITURB: {
        // Refused only once the device is fully gone. While it is vanishing, transfers are still
        // accepted, and OUT ones fail when reaped.
        if (gone) {
          result = -1;
          error_number = ENODEV;
          break;
        }
        program_memory fields = held(resolved(sizeof(usbdevfs_urb)));
        if (!fields) break;
        const auto *u = reinterpret_cast<const usbdevfs_urb *>(fields->data);
        const size_t room = static_cast<size_t>(u->buffer_length > 0 ? u->buffer_length : 0);
        // Asks for at least one byte, so that a transfer of length zero has a buffer copy too.
        program_memory buffer = held(umockdev_ioctl_data_resolve(fields.get(), offsetof(usbdevfs_urb, buffer),
                                                                 std::max<size_t>(room, 1), &error));
        if (!buffer) break;
        flying_urb urb{fields, buffer, u->type, u->endpoint, {}, room};
        const auto *data = buffer->data;
        if (urb.type == USBDEVFS_URB_TYPE_CONTROL && urb.room >= 8) {
          answer_control(urb, data);
        } else if (urb.type == USBDEVFS_URB_TYPE_BULK && !urb.inbound()) {
          take_out(urb, data);
        } else if (urb.type == USBDEVFS_URB_TYPE_BULK) {
          // Waits here until a reap finds a packet for it.
          pending.push_back(urb);
        } else {
          result = -1;
          error_number = EINVAL;
        }
        break;
      }
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY: {
        // Waiting IN transfers are filled only here, so a reply queued by an OUT transfer reaches
        // the program through a reap.
        serve_in();
        if (done.empty()) {
          result = -1;
          // Completed transfers are handed out before this is looked at, so the program still gets
          // them after the device has gone.
          error_number = gone ? ENODEV : EAGAIN;
          break;
        }
        const flying_urb urb = done.front();
        done.pop_front();
        urb.deliver();
        // The program has now seen the loss, so later submissions are refused outright.
        if (urb.status == -ENODEV) gone = true;
        // The program's pointer is set to its URB, whose copy goes back to it with the answer.
        program_memory slot = held(resolved(sizeof(void *)));
        if (slot) umockdev_ioctl_data_set_ptr(slot.get(), 0, urb.fields.get());
        break;
      }
      case USBDEVFS_DISCARDURB: {
        // The argument is the URB's address itself.
        void *address = nullptr;
        std::memcpy(&address, arg->data, std::min<size_t>(sizeof address, static_cast<size_t>(arg->data_len)));
        // Only a waiting transfer can be discarded; one that has completed gets EINVAL and is
        // still there to be reaped.
        const auto found = std::find_if(pending.begin(), pending.end(),
                                        [&](const flying_urb &urb) { return urb.address_in_program() == address; });
        if (found == pending.end()) {
          result = -1;
          error_number = EINVAL;
          break;
        }
        // A discarded transfer is not dropped: it completes with ENOENT and has to be reaped like
        // the others.
        found->status = -ENOENT;
        done.push_back(*found);
        pending.erase(found);
        break;
      }
      // Accepted without any effect on the emulated state.
      case USBDEVFS_CLEAR_HALT:
      case USBDEVFS_RESETEP:
      case USBDEVFS_SETINTERFACE:
        break;
      default:
        result = -1;
        error_number = ENOTTY;
        break;
    }
    if (error != nullptr) {
      ADD_FAILURE() << "usb emulation: " << error->message;
      g_error_free(error);
    }
    // Comes after the changes to the copies above, since completing the request is what carries
    // them back to the program.
    umockdev_ioctl_client_complete(client, result, error_number);
    return TRUE;
  }

  static gboolean on_ioctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self) {
    return static_cast<device *>(self)->handle(client);
  }

  // The device file: a write takes what the limit lets through (ENODEV once the device is going),
  // a read hands over the next answer or EAGAIN (the port reads without blocking).
  static gboolean on_write(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self) {
    device &d = *static_cast<device *>(self);
    std::lock_guard<std::mutex> hold(d.lock);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    const size_t count = arg->data_len > 0 ? static_cast<size_t>(arg->data_len) : 0;
    // There is no reap on the device file to turn vanishing into gone, so either flag makes a
    // write fail.
    if (d.gone || d.vanishing) {
      umockdev_ioctl_client_complete(client, -1, ENODEV);
      return TRUE;
    }
    const size_t taken = d.take(arg->data, count);
    // The write that crosses the limit still returns its short count and the next one fails: with
    // a limit of 10, a first write of 16 returns 10.
    if (taken < count && d.rules.limit == limit_kind::gone) d.vanishing = true;
    if (taken == 0 && count > 0) {
      // A device that stopped looks busy, so the program may try again; with the other limits the
      // write fails with ENODEV.
      umockdev_ioctl_client_complete(client, -1, d.rules.limit == limit_kind::stop ? EAGAIN : ENODEV);
      return TRUE;
    }
    umockdev_ioctl_client_complete(client, static_cast<long>(taken), 0);
    return TRUE;
  }

  static gboolean on_read(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self) {
    device &d = *static_cast<device *>(self);
    std::lock_guard<std::mutex> hold(d.lock);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // Vanishing is not checked here, so replies queued before the device began to leave can still
    // be read.
    if (d.gone) {
      umockdev_ioctl_client_complete(client, -1, ENODEV);
      return TRUE;
    }
    if (d.in_packets.empty()) {
      umockdev_ioctl_client_complete(client, -1, EAGAIN);
      return TRUE;
    }
    bytes &packet = d.in_packets.front();
    const size_t n = std::min(packet.size(), static_cast<size_t>(arg->data_len > 0 ? arg->data_len : 0));
    std::memcpy(arg->data, packet.data(), n);
    // A short read leaves the rest of the packet for the next one.
    packet.erase(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(n));
    if (packet.empty()) d.in_packets.pop_front();
    umockdev_ioctl_client_complete(client, static_cast<long>(n), 0);
    return TRUE;
  }

  // Clearing the queues releases umockdev's copies held by the transfers. The caller holds the
  // lock.
  void drop_flying() {
    pending.clear();
    done.clear();
  }
};

// Both names are given without directory or extension. The files are read before plug_in, which
// needs the device paths and the driver from them.
emulated_printer::emulated_printer(usb_testbed &bed, const std::string &description, const std::string &script_name)
    : bed_(bed), device_(std::make_unique<device>()) {
  device_->file = fixtures + description + ".umockdev";
  device_->about = read_description(description);
  device_->rules = read_script(script_name);
  plug_in();
}

std::string emulated_printer::testbed_root() const {
  gchar *root = umockdev_testbed_get_root_dir(bed_.get().testbed);
  std::string out = root != nullptr ? root : "";
  g_free(root);
  return out;
}

emulated_printer::~emulated_printer() {
  // The handler is null after a usbdevfs device was unplugged or when adding it failed; there is
  // nothing to detach then.
  if (device_->handler != nullptr) {
    // A port may still be open on the device: its later requests must not reach this object.
    g_signal_handlers_disconnect_by_data(device_->handler, device_.get());
    { std::lock_guard<std::mutex> wait_for_a_request_in_progress(device_->lock); }
    UMockdevTestbed *testbed = bed_.get().testbed;
    umockdev_testbed_detach_ioctl(testbed, device_->about.devnode.c_str(), nullptr);
    umockdev_testbed_remove_device(testbed, device_->about.sysfs_path.c_str());
    g_object_unref(device_->handler);
  }
  std::lock_guard<std::mutex> hold(device_->lock);
  device_->drop_flying();
}

// Makes the device appear, for the first time or again after unplug(). The received bytes are kept
// across plugs, which also keeps the answer rules' search offsets valid.
void emulated_printer::plug_in() {
  if (!device_->unplugged_node.empty()) {
    // The device file comes back where it was (umockdev cannot add a device file twice).
    std::lock_guard<std::mutex> hold(device_->lock);
    // The link is made again with the target saved by unplug(). Replies not yet read stay queued
    // on this path, unlike on the one below.
    const std::string node = testbed_root() + device_->about.devnode;
    if (::symlink(device_->unplugged_node.c_str(), node.c_str()) != 0) ADD_FAILURE() << "cannot put back " << node;
    device_->unplugged_node.clear();
    device_->gone = device_->vanishing = false;
    device_->rules.limit = limit_kind::none;
    return;
  }
  {
    std::lock_guard<std::mutex> hold(device_->lock);
    device_->gone = false;
    device_->vanishing = false;
    // Plugged in again, the device takes everything: the limit was the fault being shown.
    if (device_->plugs++ > 0) device_->rules.limit = limit_kind::none;
    // As on a real bus, plugging in binds the driver afresh, even if the program had detached it
    // before.
    device_->driver_bound = !device_->rules.driver.empty();
    device_->claimed = false;
    device_->drop_flying();
    device_->in_packets.clear();
  }
  GError *error = nullptr;
  UMockdevTestbed *testbed = bed_.get().testbed;
  // The device node has to exist before a handler can be attached to it. If this fails the handler
  // stays null, and unplug() does nothing.
  if (!umockdev_testbed_add_from_file(testbed, device_->file.c_str(), &error)) {
    ADD_FAILURE() << "cannot add " << device_->file << ": " << (error != nullptr ? error->message : "?");
    g_clear_error(&error);
    return;
  }
  device_->handler = umockdev_ioctl_base_new();
  // A printer device file is served by reads and writes alone, a usbdevfs node by ioctls alone.
  if (device_->about.device_file) {
    g_signal_connect(device_->handler, "handle-write", G_CALLBACK(device::on_write), device_.get());
    g_signal_connect(device_->handler, "handle-read", G_CALLBACK(device::on_read), device_.get());
  } else {
    g_signal_connect(device_->handler, "handle-ioctl", G_CALLBACK(device::on_ioctl), device_.get());
  }
  if (!umockdev_testbed_attach_ioctl(testbed, device_->about.devnode.c_str(), device_->handler, &error)) {
    ADD_FAILURE() << "cannot emulate " << device_->about.devnode << ": " << (error != nullptr ? error->message : "?");
    g_clear_error(&error);
  }
}

void emulated_printer::unplug() {
  // Does nothing if the device is already away: a usbdevfs device then has no handler, a device
  // file has its saved link target.
  if (device_->handler == nullptr || !device_->unplugged_node.empty()) return;
  if (device_->about.device_file) {
    // The device file goes: opens find nothing, the open descriptor fails.
    std::lock_guard<std::mutex> hold(device_->lock);
    device_->gone = true;
    const std::string node = testbed_root() + device_->about.devnode;
    char target[PATH_MAX] = {};
    // One byte less than the buffer, because readlink adds no terminating zero.
    const ssize_t length = ::readlink(node.c_str(), target, sizeof target - 1);
    if (length <= 0 || ::unlink(node.c_str()) != 0) ADD_FAILURE() << "cannot take away " << node;
    device_->unplugged_node.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(device_->lock);
    device_->gone = true;
    // A program that reaps before the node is detached below finds its waiting transfers failed
    // with ENODEV, and so learns of the loss.
    for (flying_urb &urb : device_->pending) {
      urb.status = -ENODEV;
      device_->done.push_back(urb);
    }
    device_->pending.clear();
  }
  UMockdevTestbed *testbed = bed_.get().testbed;
  // The event is sent while the device is still in the testbed, as umockdev needs its entry there
  // to send it.
  umockdev_testbed_uevent(testbed, device_->about.sysfs_path.c_str(), "remove");
  umockdev_testbed_detach_ioctl(testbed, device_->about.devnode.c_str(), nullptr);
  umockdev_testbed_remove_device(testbed, device_->about.sysfs_path.c_str());
  g_signal_handlers_disconnect_by_data(device_->handler, device_.get());
  g_object_unref(device_->handler);
  // Null marks the device as unplugged for unplug() and the destructor; plug_in() creates a new
  // handler.
  device_->handler = nullptr;
}

bytes emulated_printer::received() const {
  std::lock_guard<std::mutex> hold(device_->lock);
  // Returns a copy made under the lock, as requests on umockdev's thread may append meanwhile.
  return device_->received;
}

std::vector<size_t> emulated_printer::out_transfers() const {
  std::lock_guard<std::mutex> hold(device_->lock);
  return device_->out_sizes;
}

bool emulated_printer::driver_bound() const {
  std::lock_guard<std::mutex> hold(device_->lock);
  return device_->driver_bound;
}

bool emulated_printer::driver_was_detached() const {
  std::lock_guard<std::mutex> hold(device_->lock);
  // Stays true after the driver is attached again or the device is plugged in again.
  return device_->detached;
}

bool emulated_printer::claimed() const {
  std::lock_guard<std::mutex> hold(device_->lock);
  // Cleared by a release request, whichever interface it names, and by plugging a usbdevfs device
  // in again.
  return device_->claimed;
}

#else

// Without umockdev nothing is emulated: the tests check available() and skip before they get here.
struct usb_testbed::state {};
struct emulated_printer::device {};
// Records a failure, so a test that did not check available() cannot pass without an emulated
// device.
usb_testbed::usb_testbed() : state_(std::make_unique<state>()) { ADD_FAILURE() << why_not(); }
usb_testbed::~usb_testbed() = default;
// Reads no files, and the members below return fixed empty values without using any device state.
emulated_printer::emulated_printer(usb_testbed &bed, const std::string &, const std::string &) : bed_(bed) {}
emulated_printer::~emulated_printer() = default;
std::string emulated_printer::testbed_root() const { return {}; }
void emulated_printer::plug_in() {}
void emulated_printer::unplug() {}
bytes emulated_printer::received() const { return {}; }
std::vector<size_t> emulated_printer::out_transfers() const { return {}; }
bool emulated_printer::driver_bound() const { return false; }
bool emulated_printer::driver_was_detached() const { return false; }
bool emulated_printer::claimed() const { return false; }

#endif

}  // namespace zolt::test
