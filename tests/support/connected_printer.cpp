/*
 * Ties a printer handle to a loopback peer for the object's lifetime, opening the port on
 * construction and handing back what the peer received.
 */
#include "support/connected_printer.h"

#include <chrono>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "zolt/zolt_result.h"

namespace zolt::test {

connected_printer::connected_printer(uint32_t model_id) : printer(zolt_printer_creator(model_id)) {
  EXPECT_NE(printer, nullptr);
  EXPECT_EQ(zolt_printer_port_open(printer, peer.description("timeout=200").c_str()), PRT_OK);
}

// Members are destroyed after this body, so the peer still exists while the printer goes.
connected_printer::~connected_printer() { zolt_printer_destroy(printer); }

bytes connected_printer::received(size_t count) {
  EXPECT_TRUE(peer.wait_for_bytes(count, std::chrono::milliseconds(2000)));
  return peer.received();
}

}  // namespace zolt::test
