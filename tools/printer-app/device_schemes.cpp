#include "device_schemes.h"

#include <zolt/zolt_status.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "model_families.h"
#include "printer_state.h"
#include "receipt_commands.h"
#include "usb_discovery.h"

namespace zolt::app {
namespace {

struct device_link {
  PRT_HANDLE printer = nullptr;
  std::string uri;
  bool status_back = false;  // asked for on this connection
};

// The printer tells its state as it changes (paper out, cover open) from the first job on; a model
// that cannot is asked in real time instead. Asked with the first bytes, so that a device opened for
// a job that is then refused sends nothing at all.
void ask_for_status_back(device_link &link) {
  if (link.status_back) return;
  link.status_back = true;
  zolt_printer_enable_status_back(link.printer, ZOLT_STATUS_BACK_ALL);
}

std::mutex registry_lock;
std::map<std::string, uint32_t> model_of_uri;
// Open links: PAPPL's own devices carry data of their own, so ours are known by address.
std::set<const device_link *> open_links;
// Device descriptions in use by a job's device or by a question to an idle printer. A USB interface
// or a serial line takes one user at a time: a job's device waits for the question to end, and an
// idle printer is not asked while a device is open on it (the job reports its state).
std::set<std::string> in_use;
std::condition_variable use_ended;

// Takes the description for a connection of its own once no other has it, waiting at most `wait`.
bool try_to_use(const std::string &uri, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(registry_lock);
  return use_ended.wait_for(hold, wait, [&] { return in_use.count(uri) == 0; }) && in_use.insert(uri).second;
}

void use(const std::string &uri) {
  std::unique_lock<std::mutex> hold(registry_lock);
  use_ended.wait(hold, [&] { return in_use.count(uri) == 0; });
  in_use.insert(uri);
}

void stop_using(const std::string &uri) {
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    in_use.erase(uri);
  }
  use_ended.notify_all();
}

uint32_t model_for(const char *uri) {
  std::lock_guard<std::mutex> hold(registry_lock);
  const auto found = model_of_uri.find(uri);
  if (found != model_of_uri.end()) return found->second;
  // A device opened before any printer names it (device listing, a test): the first family.
  return receipt_families().empty() ? 0x1001u : receipt_families().front().model_id;
}

device_link *link_of(pappl_device_t *device) {
  auto *link = static_cast<device_link *>(papplDeviceGetData(device));
  std::lock_guard<std::mutex> hold(registry_lock);
  return open_links.count(link) ? link : nullptr;
}

constexpr const char *our_schemes[] = {"socket:", "tcp:", "serial:", "usb:"};

bool is_ours(const char *uri) {
  for (const char *scheme : our_schemes) {
    if (std::strncmp(uri, scheme, std::strlen(scheme)) == 0) return true;
  }
  return false;
}

bool open_device(pappl_device_t *device, const char *device_uri, const char *) {
  PRT_HANDLE printer = zolt_printer_creator(model_for(device_uri));
  if (printer == nullptr) {
    papplDeviceError(device, "No memory for a printer on %s.", device_uri);
    return false;
  }
  use(device_uri);
  const int32_t result = PrtPortOpenA(printer, library_port(device_uri).c_str());
  if (result != PRT_OK) {
    stop_using(device_uri);
    papplDeviceError(device, "Unable to open %s: %d %s", device_uri, static_cast<int>(result),
                     result_text(result).c_str());
    PrtPrinterDestroy(printer);
    return false;
  }
  auto *link = new device_link{printer, device_uri};
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    open_links.insert(link);
  }
  papplDeviceSetData(device, link);
  return true;
}

void close_device(pappl_device_t *device) {
  device_link *link = link_of(device);
  if (link == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    open_links.erase(link);
  }
  PrtPrinterDestroy(link->printer);
  stop_using(link->uri);
  delete link;
  papplDeviceSetData(device, nullptr);
}

ssize_t read_device(pappl_device_t *device, void *buffer, size_t bytes) {
  device_link *link = link_of(device);
  if (link == nullptr) return -1;
  uint32_t got = 0;
  const uint32_t size = bytes > 0xFFFFu ? 0xFFFFu : static_cast<uint32_t>(bytes);
  const int32_t result = PrtDirectIO(link->printer, nullptr, 0, static_cast<uint8_t *>(buffer), size, &got);
  if (result == PRT_ERR_IO_READ_TIMEOUT) return 0;
  return result == PRT_OK ? static_cast<ssize_t>(got) : -1;
}

ssize_t write_device(pappl_device_t *device, const void *buffer, size_t bytes) {
  device_link *link = link_of(device);
  if (link == nullptr) return -1;
  ask_for_status_back(*link);
  const auto *data = static_cast<const uint8_t *>(buffer);
  size_t left = bytes;
  while (left > 0) {
    const uint32_t chunk = left > (1u << 30) ? (1u << 30) : static_cast<uint32_t>(left);
    const int32_t result = PrtDirectIO(link->printer, data, chunk, nullptr, 0, nullptr);
    if (result != PRT_OK) {
      papplDeviceError(device, "Unable to send %u bytes: %d %s", chunk, static_cast<int>(result),
                       result_text(result).c_str());
      return -1;
    }
    data += chunk;
    left -= chunk;
  }
  return static_cast<ssize_t>(bytes);
}

pappl_preason_t device_status(pappl_device_t *device) {
  device_link *link = link_of(device);
  if (link == nullptr) return PAPPL_PREASON_NONE;
  uint32_t status = 0;
  PrtCheckPrinterState(link->printer, &status);
  return reasons_of_status(status);
}

}  // namespace

void register_device_schemes() {
  // The IO library's kinds, by the scheme of their descriptions.
  static const struct {
    const char *scheme;
    pappl_devtype_t type;
    pappl_devlist_cb_t list;
  } schemes[] = {
      {"socket", PAPPL_DEVTYPE_SOCKET, nullptr},
      {"tcp", PAPPL_DEVTYPE_SOCKET, nullptr},
      {"serial", PAPPL_DEVTYPE_CUSTOM_LOCAL, nullptr},
      {"usb", PAPPL_DEVTYPE_USB, list_usb_printers},
  };
  for (const auto &s : schemes) {
    papplDeviceAddScheme(s.scheme, s.type, s.list, open_device, close_device, read_device, write_device,
                         device_status, nullptr);
  }
}

void remember_model_of_device(const std::string &device_uri, uint32_t model_id) {
  std::lock_guard<std::mutex> hold(registry_lock);
  model_of_uri[device_uri] = model_id;
}

bool is_our_device(const char *device_uri) { return device_uri != nullptr && is_ours(device_uri); }

bool use_printer_at(const char *device_uri, std::chrono::milliseconds wait, void (*use)(PRT_HANDLE printer, void *data),
                    void *data) {
  if (!is_our_device(device_uri) || !try_to_use(device_uri, wait)) return false;
  PRT_HANDLE printer = zolt_printer_creator(model_for(device_uri));
  const bool opened = printer != nullptr && PrtPortOpenA(printer, library_port(device_uri).c_str()) == PRT_OK;
  if (opened) use(printer, data);
  if (printer != nullptr) PrtPrinterDestroy(printer);
  stop_using(device_uri);
  return opened;
}

bool reconnect_device(pappl_device_t *device) {
  device_link *link = link_of(device);
  if (link == nullptr || PrtPortOpenA(link->printer, library_port(link->uri).c_str()) != PRT_OK) return false;
  link->status_back = false;
  ask_for_status_back(*link);
  return true;
}

PRT_HANDLE printer_of_device(pappl_device_t *device) {
  device_link *link = link_of(device);
  return link ? link->printer : nullptr;
}

}  // namespace zolt::app
