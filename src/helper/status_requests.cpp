// The status requests: each one table row.
#include "helper/status_requests.h"

using namespace zolt::status_rows;

extern "C" {

// The row admits 1 to 4 and 7, but the real-time parsers accept replies only for 1 to 4.
int32_t zolt_helper_transmit_real_time_status(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, real_time_status, n);
}

int32_t zolt_helper_transmit_paper_sensor_status(zolt_helper *helper) noexcept {
  return zolt::add_fixed(helper, paper_sensor_status);
}

// The row admits 1, 2, 49 and 50; the reply to any of them is parsed with kind 1 or 2.
int32_t zolt_helper_transmit_status(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, transmit_status, n);
}

int32_t zolt_helper_set_ASB(zolt_helper *helper, uint32_t n) noexcept {
  return zolt::add_fixed(helper, automatic_status_back, n);
}

}  // extern "C"
