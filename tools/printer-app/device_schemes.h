// PAPPL devices for the IO library's port descriptions: socket:// (and tcp://), serial:, usb:/dev/...
// and usb://VVVV-PPPP (the library's usb://VVVV:PPPP, see usb_discovery.h) open through the library,
// so a printer is added by the description a user already knows. Each open device holds a printer object of the model its driver names.
#pragma once

#include <pappl/pappl.h>
#include <zolt/zolt.h>

#include <chrono>
#include <string>

namespace zolt::app {

// Registers the schemes with PAPPL in place of its own (before any PAPPL call that opens or lists
// devices: the sub-commands that list devices run in the client's process, not the server's).
void register_device_schemes();

// The model a printer's device speaks, set when a printer is created on that device description.
void remember_model_of_device(const std::string &device_uri, uint32_t model_id);

// Whether the device description is one of the schemes registered here.
bool is_our_device(const char *device_uri);

// Runs `use` on a printer object connected to the device description of ours over a connection of
// its own, for questions and feeds while the printer is idle: PAPPL 1.3 lets a job take over a device
// opened for them, closes it under that job, and checks for jobs as it closes it (a check that can
// meet another and start a job twice). False when the description is not ours, a device is still
// open on it after `wait`, or the printer cannot be reached.
bool use_printer_at(const char *device_uri, std::chrono::milliseconds wait, void (*use)(PRT_HANDLE printer, void *data),
                    void *data);

// Opens the device's port afresh (a printer that went silent may have lost the connection); what
// was sent before is not sent again. False when it cannot be opened now.
bool reconnect_device(pappl_device_t *device);

// The library's printer object of one of our devices, or null for a device of another scheme.
PRT_HANDLE printer_of_device(pappl_device_t *device);

}  // namespace zolt::app
