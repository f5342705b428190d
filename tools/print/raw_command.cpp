// raw: sends the bytes of a file unchanged.
#include "command_support.h"

namespace zolt::print {
namespace {

// The input is read whole before anything is sent, so an unreadable file prints nothing. An empty
// one succeeds without calling the printer. No reply is asked for, hence the null buffer of size
// 0.
bool run_raw(PRT_HANDLE printer, const command &c) {
  std::string data;
  if (!read_all(c.arguments[0], data)) return usage_error("raw: cannot read " + c.arguments[0]);
  if (data.empty()) return true;
  uint32_t got = 0;
  return report("raw", PrtDirectIO(printer, reinterpret_cast<const uint8_t *>(data.data()),
                                   static_cast<uint32_t>(data.size()), nullptr, 0, &got));
}

}  // namespace

extern const command_entry raw_command = {
    "raw", 1, 1, {}, {},
    "  raw FILE              sends the bytes of FILE (- for standard input) unchanged\n",
    run_raw,
};

}  // namespace zolt::print
