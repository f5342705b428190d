// The status request commands as table rows, shared with the drawer-state request.
#pragma once

#include "helper/fixed_command.h"

namespace zolt::status_rows {

inline constexpr fixed_command real_time_status = command({0x10, 0x04}, {byte_in({{1, 4}, {7, 7}})});
inline constexpr fixed_command paper_sensor_status = command({0x1B, 0x76});
inline constexpr fixed_command transmit_status = command({0x1D, 0x72}, {byte_in({{1, 2}, {49, 50}})});
inline constexpr fixed_command automatic_status_back = command({0x1D, 0x61}, {any_byte()});

inline constexpr int32_t drawer_kind = 2;

}  // namespace zolt::status_rows
