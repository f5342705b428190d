// Long symbols through the public API over a real TCP connection.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_helper.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;

// A printable payload with no NUL, different at every position of a short period.
std::string payload(size_t length, const std::string &prefix) {
  std::string text = prefix;
  for (size_t i = 0; text.size() < length; ++i) text += static_cast<char>('a' + i % 26);
  return text.substr(0, length);
}

TEST(SymbolOverTcp, LongQrPayloadsArriveWhole) {
  zolt::test::loopback_peer peer;
  PRT_HANDLE printer = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  ASSERT_EQ(PrtPortOpenA(printer, peer.description().c_str()), PRT_OK);

  bytes expected_all;
  for (const std::string &data : {payload(500, "https://example.test/receipt?id="), payload(2000, "")}) {
    SCOPED_TRACE(data.size());
    ASSERT_EQ(PrtPrintSymbolA(printer, 103, data.c_str(), 49, 4, 0, 1), PRT_OK);
    // What the helper builds for the same call.
    auto helper = zolt::test::growable_helper(0x1001);
    ASSERT_EQ(zolt_helper_add_symbol(helper.get(), 103, reinterpret_cast<const uint8_t *>(data.data()),
                                     static_cast<uint32_t>(data.size()), 49, 4, 0, 1),
              PRT_OK);
    const bytes expected = zolt::test::data_of(helper.get());
    // The store function counts the data and its three function bytes.
    const size_t store = 6 + 9 + 8 + 8;
    ASSERT_GT(expected.size(), store + 4);
    EXPECT_EQ(expected[store + 3] + expected[store + 4] * 256, static_cast<int>(data.size()) + 3);
    expected_all.insert(expected_all.end(), expected.begin(), expected.end());
  }
  ASSERT_TRUE(peer.wait_for_bytes(expected_all.size(), std::chrono::seconds(5)));
  EXPECT_TRUE(zolt::test::same_stream(peer.received(), expected_all));
  EXPECT_EQ(PrtPortClose(printer), PRT_OK);
  EXPECT_EQ(PrtPrinterDestroy(printer), PRT_OK);
}

}  // namespace
