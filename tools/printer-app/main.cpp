// zolt-printer-app: an IPP Everywhere printer application (PAPPL) for the receipt printers of the
// zolt library. CUPS and every IPP client print to it without a driver; it turns each raster page
// into the printer's commands through the library and reports the printer's state.
#include <pappl/pappl.h>

#include "app_system.h"
#include "device_schemes.h"
#include "driver_setup.h"

int main(int argc, char *argv[]) {
  zolt::app::register_device_schemes();
  std::vector<pappl_pr_driver_t> &drivers = zolt::app::driver_list();
  return papplMainloop(argc, argv, "0.1.0", nullptr, static_cast<int>(drivers.size()), drivers.data(),
                       zolt::app::driver_for_device, zolt::app::setup_driver, nullptr, nullptr,
                       zolt::app::create_system, zolt::app::print_usage, nullptr);
}
