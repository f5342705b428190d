/*
 * Builds the PAPPL system behind the printer application from the server options, and prints the
 * help. create_system checks the port, prepares the directories, creates the system and its
 * listeners, then attaches drivers, document types and filters before it loads the saved printers.
 * The small functions above it supply defaults for options not given, and two of them serve as
 * callbacks that PAPPL calls later. A failure up to the listeners prints a message and returns
 * null.
 */
#include "app_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document_jobs.h"
#include "driver_setup.h"
#include "job_order.h"
#include "printer_state.h"

namespace zolt::app {
namespace {

// Also part of the default state and spool paths, so changing it makes an installed application
// start without its saved printers.
constexpr const char *app_name = "zolt-printer-app";
constexpr int default_port = 8000;
// Pictures PAPPL decodes itself (PNG, JPEG) are refused beyond this: a roll is narrow, and a
// small file that unpacks to gigabytes must fail, not exhaust the memory.
constexpr size_t largest_picture_bytes = size_t(64) << 20;
// Both limits are in pixels and go to PAPPL together with the byte limit.
constexpr int widest_picture = 8192;
constexpr int tallest_picture = 32768;

// The fallback is for an option that is absent, not one that is empty: "server-port=" yields an
// empty string, which create_system then refuses as a port.
std::string option(int count, cups_option_t *options, const char *name, const std::string &fallback) {
  const char *value = cupsGetOption(name, count, options);
  return value ? value : fallback;
}

// XDG_CONFIG_HOME comes first, then .config under HOME; /tmp is the last resort for a process
// started with neither.
std::string home_config(const char *file) {
  if (const char *xdg = std::getenv("XDG_CONFIG_HOME")) return std::string(xdg) + "/" + file;
  if (const char *home = std::getenv("HOME")) return std::string(home) + "/.config/" + file;
  return std::string("/tmp/") + file;
}

// Root keeps its state under /var/lib and spools under /var/spool; a user under ~/.config and TMPDIR.
std::string default_state_file() {
  // Root's file gets a directory of its own, /var/lib/zolt-printer-app, while a user's lies
  // directly in the configuration directory.
  if (getuid() == 0) return std::string("/var/lib/") + app_name + "/" + app_name + ".state";
  return home_config((std::string(app_name) + ".state").c_str());
}

std::string default_spool_directory() {
  if (getuid() == 0) return std::string("/var/spool/") + app_name;
  const char *tmp = std::getenv("TMPDIR");
  // The user id keeps the spools of several users apart in a shared /tmp: user 1000 gets
  // /tmp/zolt-printer-app1000.d.
  return std::string(tmp ? tmp : "/tmp") + "/" + app_name + std::to_string(getuid()) + ".d";
}

// Makes one level only: for /a/b/c it makes /a/b, and /a must exist. Mode 0700 keeps the directory
// to its owner. The result is not looked at, as the directory exists already on most starts. A
// name without a slash, or directly under the root, needs nothing.
void make_parent_directory(const std::string &file) {
  const size_t slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0) mkdir(file.substr(0, slash).c_str(), 0700);
}

pappl_loglevel_t log_level(const std::string &name) {
  static const struct {
    const char *name;
    pappl_loglevel_t level;
  } levels[] = {{"debug", PAPPL_LOGLEVEL_DEBUG}, {"info", PAPPL_LOGLEVEL_INFO}, {"warn", PAPPL_LOGLEVEL_WARN},
                {"error", PAPPL_LOGLEVEL_ERROR}, {"fatal", PAPPL_LOGLEVEL_FATAL}};
  for (const auto &l : levels) {
    if (name == l.name) return l.level;
  }
  // An unknown name, or one in capitals, is no error and logs at info.
  return PAPPL_LOGLEVEL_INFO;
}

// Documents that begin with a command (ESC, FS, GS or DLE: a raw queue's receipt from a point-of-sale
// program) go to the printer as they are.
const char *raw_receipt_type(const unsigned char *header, size_t size, void *) {
  // With no bytes there is no first byte to look at. Null tells PAPPL that this callback does not
  // know the type.
  if (size == 0) return nullptr;
  switch (header[0]) {
    case 0x10:
    case 0x1B:
    case 0x1C:
    case 0x1D:
      return raw_receipt_format;
    default:
      break;
  }
  // PAPPL knows PNG and JPEG by their first bytes; BMP is the library's too.
  if (size >= 2 && header[0] == 'B' && header[1] == 'M') return "image/bmp";
  return nullptr;
}

// PAPPL hands back the pointer registered in create_system, which points into its static
// state_file.
bool save_state(pappl_system_t *system, void *file) {
  return papplSystemSaveState(system, static_cast<const char *>(file));
}

}  // namespace

pappl_system_t *create_system(int count, cups_option_t *options, void *) {
  const std::string port_text = option(count, options, "server-port", std::to_string(default_port));
  char *end = nullptr;
  const long port = std::strtol(port_text.c_str(), &end, 10);
  // The three tests catch different input: no digits at all ("abc"), something after the digits
  // ("80a"), and a number that is no port ("70000").
  if (end == port_text.c_str() || *end != '\0' || port < 0 || port > 65535) {
    std::fprintf(stderr, "%s: server-port takes a number from 0 to 65535, not '%s'\n", app_name, port_text.c_str());
    return nullptr;
  }
  const std::string listen = option(count, options, "listen-hostname", "localhost");
  const std::string spool = option(count, options, "spool-directory", default_spool_directory());
  const std::string log_file = option(count, options, "log-file", "-");
  // Static because the save callback keeps a pointer to its characters long after this function
  // returns. The value is assigned separately, since a static's initializer would run on the first
  // call only. Assigning it again while a system is alive could leave that system with a dangling
  // pointer.
  static std::string state_file;
  state_file = option(count, options, "state-file", default_state_file());
  make_parent_directory(state_file);
  // The added slash makes the spool directory itself the parent of an empty file name, so the
  // directory is created and not just looked for above it.
  make_parent_directory(spool + "/");

  // Plain IPP, as network printers speak it; no passwords of its own (see the README's security notes).
  const pappl_soptions_t system_options =
      PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG | PAPPL_SOPTIONS_NO_TLS;
  pappl_system_t *system =
      papplSystemCreate(system_options, "Receipt printers", static_cast<int>(port), "_print,_universal",
                        spool.c_str(), log_file.c_str(),
                        log_level(option(count, options, "log-level", "info")), nullptr, false);
  if (system == nullptr) {
    std::fprintf(stderr, "%s: unable to create the printing system\n", app_name);
    return nullptr;
  }
  // "*" listens on every address; anything else is a host name or address of this machine.
  if (!papplSystemAddListeners(system, listen == "*" ? nullptr : listen.c_str())) {
    std::fprintf(stderr, "%s: unable to listen on %s port %ld\n", app_name, listen.c_str(), port);
    // From here on the system exists, so a return on failure has to delete it first.
    papplSystemDelete(system);
    return nullptr;
  }
  const std::string host = option(count, options, "server-hostname", "");
  if (!host.empty()) papplSystemSetHostName(system, host.c_str());

  // Held by reference so that data() points into the list itself, not into a local copy that would
  // be gone when this function returns.
  std::vector<pappl_pr_driver_t> &drivers = driver_list();
  papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(), driver_for_device, nullptr,
                               setup_driver, nullptr);
  papplSystemSetMIMECallback(system, raw_receipt_type, nullptr);
  // Pictures go through the library's decoders: PAPPL 1.3's PNG reader loops forever on some
  // damaged files, and the library checks a picture's size before decoding it.
  for (const char *format : picture_formats) {
    papplSystemAddMIMEFilter(system, format, raw_receipt_format, print_picture_file, nullptr);
  }
  keep_jobs_in_order(system);
  report_idle_printers(system);
  papplSystemSetMaxImageSize(system, largest_picture_bytes, widest_picture, tallest_picture);
  papplSystemSetFooterHTML(system, "Receipt printers through the zolt printer library.");
  // Loaded after the drivers are set, because PAPPL creates the saved printers again by their
  // driver names. The result is not tested: on a first start there is no file yet, and the
  // application begins without printers.
  papplSystemLoadState(system, state_file.c_str());
  // Callback data is a plain void pointer, hence the cast; save_state only reads the name.
  papplSystemSetSaveCallback(system, save_state, const_cast<char *>(state_file.c_str()));
  return system;
}

// The defaults shown are worked out for whoever runs it, so root and a user see different paths.
// The arguments must keep the order of the placeholders: name, port, state file, spool directory,
// name again. A percent sign meant literally in this text has to be doubled.
void print_usage(void *) {
  std::printf(
      "Usage: %s SUB-COMMAND [OPTIONS] [FILENAME]\n"
      "An IPP Everywhere printer application for receipt printers: CUPS and every IPP client print to\n"
      "it without a driver.\n"
      "\n"
      "Sub-commands:\n"
      "  server             run the application (in the foreground)\n"
      "  add PRINTER        add a printer: -d NAME -v DEVICE -m DRIVER\n"
      "  delete, modify     remove or change a printer (-d NAME)\n"
      "  drivers            list the drivers (one per receipt model family)\n"
      "  devices            list the printers found on USB, each with its -v DEVICE (-o verbose=1:\n"
      "                     with what each device says of itself)\n"
      "  printers, jobs, status, cancel, submit FILE, shutdown\n"
      "\n"
      "Devices (-v) are the library's port descriptions:\n"
      "  socket://HOST[:PORT]                       network printer (port 9100 by default)\n"
      "  serial:/dev/ttyUSB0?baud=115200+flow=hard  serial line\n"
      "  usb:/dev/usb/lp0                           the kernel's USB printer device\n"
      "  usb://VVVV-PPPP[?serial=S]                 a USB printer by vendor and product id (hex;\n"
      "                                             the library's usb://VVVV:PPPP; `devices` lists them)\n"
      "\n"
      "Server options (-o NAME=VALUE):\n"
      "  server-port=N          IPP and web port (default %d)\n"
      "  listen-hostname=HOST   where to listen (default localhost; '*' for every address, which\n"
      "                         lets every host of the network print and see the web interface)\n"
      "  server-hostname=NAME   the name the application gives itself in printer URIs\n"
      "  state-file=FILE        printers and settings (default %s)\n"
      "  spool-directory=DIR    jobs waiting to print (default %s)\n"
      "  log-file=FILE|-|syslog log (default '-': standard error)\n"
      "  log-level=debug|info|warn|error\n"
      "\n"
      "Printer options (web interface, or -o with add/modify/submit):\n"
      "  cut-after=job|each-page|never  cut-type=partial|full\n"
      "  cash-drawer=none|before-job|after-job  printer-darkness-configured=0..100\n"
      "  dithering=floyd-steinberg|threshold (grey pages; print-color-mode=bi-level thresholds too)\n"
      "  media=roll_receipt-80mm_80x297mm (receipts of any length: blank paper at the end is not fed)\n"
      "\n"
      "Example: %s add -d tills -v socket://192.168.1.20:9100 -m k1001\n",
      app_name, default_port, default_state_file().c_str(), default_spool_directory().c_str(), app_name);
}

}  // namespace zolt::app
