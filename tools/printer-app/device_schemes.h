// PAPPL devices for the IO library's port descriptions: socket:// (and tcp://), serial:, usb:/dev/...
// and usb://VVVV:PPPP open through the library, so a printer is added by the description a user
// already knows. Each open device holds a printer object of the model its driver names.
#pragma once

#include <pappl/pappl.h>
#include <zolt/zolt.h>

#include <string>

namespace zolt_app {

// Registers the schemes with PAPPL (replacing its own socket and usb schemes).
void register_device_schemes();

// The model a printer's device speaks, set when a printer is created on that device description.
void remember_model_of_device(const std::string &device_uri, uint32_t model_id);

// The library's printer object of one of our devices, or null for a device of another scheme.
PRT_HANDLE printer_of_device(pappl_device_t *device);

}  // namespace zolt_app
