// USB printers in PAPPL: discovery for its device list (`zolt-printer-app devices`, the web
// interface's Add Printer page, Find-Devices), and the device URI of a printer chosen by its ids.
// PAPPL takes a device URI only when its authority is a host and a decimal port, so the library's
// usb://VVVV:PPPP?serial=S is written usb://VVVV-PPPP?serial=S in the application, and turned back
// into the library's description when the device is opened.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace zolt::app {

// The library's port description of a device URI (the same text, but for usb://VVVV-PPPP).
std::string library_port(const std::string &device_uri);

// PAPPL's list callback of the usb scheme.
bool list_usb_printers(pappl_device_cb_t found, void *data, pappl_deverror_cb_t error, void *error_data);

// What a device says of itself, as PAPPL shows it: printable ASCII without the characters that
// would change a web page or PAPPL's "uri|device id" form value (they become '_').
std::string shown_safely(const std::string &text);

}  // namespace zolt::app
