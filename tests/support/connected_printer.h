// A printer of one model connected to its own loopback peer, for printer-level tests that script
// the printer's replies. A short read timeout (200 ms) keeps the tests that wait for a missing reply
// short.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "zolt/zolt_printer.h"

namespace zolt::test {

class connected_printer {
 public:
  explicit connected_printer(uint32_t model_id);
  ~connected_printer();
  connected_printer(const connected_printer &) = delete;
  connected_printer &operator=(const connected_printer &) = delete;

  // What the peer has received once `count` bytes are in (waits up to 2 s for them).
  bytes received(size_t count);

  loopback_peer peer;
  zolt_printer *printer;
};

}  // namespace zolt::test
