// PAPPL's driver list and driver callback: what a printer of each receipt family offers over IPP
// (resolution, raster forms, roll media and custom lengths, cut, drawer and darkness options).
#pragma once

#include <pappl/pappl.h>

#include <vector>

namespace zolt::app {

// The printer's own commands, sent as they are (raw queues, point-of-sale programs).
inline constexpr const char *raw_receipt_format = "application/vnd.zolt-receipt";

// One entry per receipt family; the texts live as long as the program.
std::vector<pappl_pr_driver_t> &driver_list();

bool setup_driver(pappl_system_t *system, const char *driver_name, const char *device_uri, const char *device_id,
                  pappl_pr_driver_data_t *data, ipp_t **attributes, void *context);

// The driver for a device's IEEE 1284 id (auto-detection), or null.
const char *driver_for_device(const char *device_info, const char *device_uri, const char *device_id, void *context);

}  // namespace zolt::app
