// Internal view of the serial kind, for tests: ptys keep only part of the line settings (they
// force 8 data bits without parity), so the settings a port asks for are checked here.
#pragma once

#include <termios.h>

#include <cstdint>

#include "zolt/zolt_io.h"

namespace zolt::io {

// The line settings a serial port applies on open, starting from `line`. False for a port of
// another kind.
bool serial_line_settings(zolt_io_port *port, termios *line) noexcept;

}  // namespace zolt::io
