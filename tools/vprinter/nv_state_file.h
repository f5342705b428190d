// Keeps the printer's non-volatile stores (NV graphics, NV bit images, user NV memory) in a file
// between runs, as a printer keeps them across power cycles.
#pragma once

#include <string>

#include "vprinter/printer_state.h"

namespace zolt::vprinter {

// Loads the NV stores from `path` into `memory`. A missing file is an empty NV memory (true); a file
// that is not a state file, or is damaged, leaves `memory` untouched and gives false with `problem`.
bool load_nv_state(const std::string &path, printer_memory &memory, std::string &problem);
// Writes the NV stores to `path` (through a temporary file, so a failed write keeps the old one).
bool save_nv_state(const std::string &path, const printer_memory &memory, std::string &problem);

}  // namespace zolt::vprinter
