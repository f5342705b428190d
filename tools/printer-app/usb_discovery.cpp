#include "usb_discovery.h"

#include <zolt/zolt.h>
#include <zolt/zolt_io_usb.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "receipt_commands.h"

namespace zolt::app {
namespace {

bool harmless(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7F && c != '<' && c != '>' && c != '&' && c != '"' && c != '\'' && c != '|';
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// By its serial number when every character of it stands in a URI as it is; else by its ids alone,
// which open the first device with them.
std::string port_of(const zolt_usb_printer &p) {
  char ids[32];
  std::snprintf(ids, sizeof ids, "usb://%04x-%04x", p.vendor_id, p.product_id);
  std::string port = ids;
  const std::string serial = p.serial;
  if (!serial.empty() && std::all_of(serial.begin(), serial.end(), unreserved)) port += "?serial=" + serial;
  return port;
}

std::string info_of(const zolt_usb_printer &p) {
  std::string info = shown_safely(p.manufacturer);
  const std::string product = shown_safely(p.product);
  if (!product.empty()) info += (info.empty() ? "" : " ") + product;
  if (info.empty()) {
    char ids[40];
    std::snprintf(ids, sizeof ids, "USB printer %04x:%04x", p.vendor_id, p.product_id);
    info = ids;
  }
  const std::string serial = shown_safely(p.serial);
  if (!serial.empty()) info += " (" + serial + ")";
  return info;
}

// An IEEE 1284 style id from the device's strings, so that PAPPL's driver choice can match the
// product name with a model of the catalogue (field separators in a string become '_').
std::string id_of(const zolt_usb_printer &p) {
  auto field = [](const char *text) {
    std::string value = shown_safely(text);
    for (char &c : value) {
      if (c == ';' || c == ':') c = '_';
    }
    return value;
  };
  std::string id = "CLS:PRINTER;";
  if (p.manufacturer[0] != '\0') id += "MFG:" + field(p.manufacturer) + ";";
  if (p.product[0] != '\0') id += "MDL:" + field(p.product) + ";";
  if (p.serial[0] != '\0') id += "SN:" + field(p.serial) + ";";
  return id;
}

}  // namespace

std::string library_port(const std::string &device_uri) {
  // usb://VVVV-PPPP, the ids in four hex digits each.
  const std::string prefix = "usb://";
  std::string port = device_uri;
  if (port.compare(0, prefix.size(), prefix) != 0 || port.size() < prefix.size() + 9 || port[prefix.size() + 4] != '-') {
    return port;
  }
  for (size_t i = 0; i < 9; ++i) {
    if (i != 4 && !std::isxdigit(static_cast<unsigned char>(port[prefix.size() + i]))) return port;
  }
  port[prefix.size() + 4] = ':';
  return port;
}

std::string shown_safely(const std::string &text) {
  std::string out = text;
  for (char &c : out) {
    if (!harmless(c)) c = '_';
  }
  return out;
}

bool list_usb_printers(pappl_device_cb_t found, void *data, pappl_deverror_cb_t error, void *error_data) {
  std::vector<zolt_usb_printer> printers;
  uint32_t count = 0;
  int32_t result = PRT_OK;
  do {  // the list may grow between the two calls
    printers.resize(count);
    result = zolt_io_usb_printers(printers.data(), static_cast<uint32_t>(printers.size()), &count);
  } while (result == PRT_OK && count > printers.size());
  if (result != PRT_OK) {
    const std::string message = "Unable to list the USB printers: " + std::to_string(result) + " " + result_text(result);
    error(message.c_str(), error_data);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const std::string info = info_of(printers[i]);
    const std::string port = port_of(printers[i]);
    const std::string id = id_of(printers[i]);
    if (found(info.c_str(), port.c_str(), id.c_str(), data)) return true;
  }
  return false;
}

}  // namespace zolt::app
