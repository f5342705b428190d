// Port descriptions: the IO library's parser and zolt_io_port_creator on fuzzed text. The parser's
// spans lie inside the text; creation gives 0 with a port whose operations are all there, or one of
// its documented codes with the out argument untouched; destroying the port gives every block back.
// Creation only parses, so no connection, device or file is touched.
#include <cstdint>
#include <string>

#include "description.h"
#include "fuzz_support.h"
#include "support/allocation_faults.h"
#include "zolt/zolt_io.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_result.h"

namespace {

bool inside(const zolt::io::text_span &span, const std::string &text) {
  return span.length <= text.size() && span.text >= text.data() && span.text + span.length <= text.data() + text.size();
}

bool documented(int32_t code) {
  switch (code) {
    case PRT_ERR_IO_SETTING:
    case PRT_ERR_IO_NAME_TOO_LONG:
    case PRT_ERR_IO_BAUD_RATE:
    case PRT_ERR_IO_HANDSHAKE:
    case PRT_ERR_USB_PATH:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 5000) return 0;
  const std::string text(reinterpret_cast<const char *>(data), size);  // stops at an embedded NUL below
  const std::string description(text.c_str());

  zolt::io::description parsed{};
  const int32_t parse = zolt::io::parse_description(description.c_str(), &parsed);
  if (parse == PRT_OK) {
    FUZZ_CHECK(inside(parsed.scheme, description) && inside(parsed.body, description));
    FUZZ_CHECK(parsed.option_count <= zolt::io::options_max);
    for (size_t i = 0; i < parsed.option_count; ++i) {
      FUZZ_CHECK(inside(parsed.options[i].key, description) && inside(parsed.options[i].value, description));
    }
  } else {
    FUZZ_CHECK(parse == PRT_ERR_IO_SETTING || parse == PRT_ERR_IO_NAME_TOO_LONG);
  }

  const int64_t live = zolt::io::io_live_blocks();
  auto *untouched = reinterpret_cast<zolt_io_port *>(uintptr_t{0x10});
  zolt_io_port *port = untouched;
  const int32_t result = zolt_io_port_creator(&port, description.c_str());
  if (result == PRT_OK) {
    FUZZ_CHECK(parse == PRT_OK);
    FUZZ_CHECK(port != nullptr && port != untouched && port->methods != nullptr);
    const zolt_io_methods &m = *port->methods;
    FUZZ_CHECK(m.open && m.close && m.write && m.read && m.read_nowait);
    zolt_io_port_destroy(port);
    // A memory port's device lives until its name is removed.
    if (parsed.scheme.equals("memory")) {
      std::string name(parsed.body.text, parsed.body.length);
      zolt_io_memory_remove(name.c_str());
    }
  } else {
    FUZZ_CHECK(documented(result));
    FUZZ_CHECK(port == untouched);
  }
  FUZZ_CHECK(zolt::io::io_live_blocks() == live);
  return 0;
}
