// QR code symbols as the printer builds them from its stored data, with a real encoder: the size
// it answers to a size request is the size it prints.
#pragma once

#include <span>
#include <string>

#include "vprinter/events.h"

namespace zolt::vprinter {

struct qr_matrix {
  int version = 0;
  int modules = 0;  // per side; 0 when the data cannot be encoded
  bytes dark;       // modules * modules, row by row, 1 for a dark module
  std::string problem;
};

// Model 2 at the smallest version that holds the data, with the error correction level 0 (L) to
// 3 (H). Data without NUL bytes is split into numeric, alphanumeric and byte segments, as printers
// do; data with NUL bytes is encoded as bytes.
qr_matrix build_qr(std::span<const uint8_t> data, int error_correction);

// The version that holds `size` bytes in byte mode at the level (0 when none does): the largest the
// printer can choose for data of that size, since numeric and alphanumeric segments only save room.
// Found from the symbols' capacities, without building one.
int qr_version_for_bytes(size_t size, int error_correction);

}  // namespace zolt::vprinter
