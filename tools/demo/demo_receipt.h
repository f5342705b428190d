// The demo receipt: everything the library prints, on one receipt of a small cafe, printed through
// the public API to whatever port the printer handle has open.
#pragma once

#include <cstdint>
#include <string>

#include <zolt/zolt.h>

namespace zolt::demo {

// Writes the two logos the receipt prints (a grey PNG and a 24-bit BMP) into `directory`; false when
// it cannot.
bool write_logos(const std::string &directory, std::string &logo_path, std::string &nv_logo_path);

struct demo_result {
  int32_t code = PRT_OK;   // the first failure, PRT_OK when every call succeeded
  std::string failed_call; // which call failed
  uint32_t status = 0;     // what PrtCheckPrinterState reported
};

// Prints the receipt and cuts it. The handle's port must be open to a receipt printer.
demo_result print_demo_receipt(PRT_HANDLE printer, const std::string &logo_path, const std::string &nv_logo_path);

// "ready", "paper end", ... for a status word.
const char *status_text(uint32_t status);

}  // namespace zolt::demo
