// The public handle and port functions: creation by model name (narrow and wide), destroy, open
// and close.
#include <string>

#include <gtest/gtest.h>

#include "printer/printer.h"
#include "support/allocation_faults.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_prt.h"

using namespace std::chrono_literals;

namespace {

constexpr const char *known_model = "K1001-A";
// A marker that is never dereferenced. It tells a creator that stored NULL from one that returned
// without writing to the handle.
const PRT_HANDLE untouched = reinterpret_cast<PRT_HANDLE>(0x1);

// Widens each char to one UTF-16 unit, which is right for ASCII only. The temporary string lives
// to the end of the full expression, so its c_str() may be passed straight to a call.
std::u16string wide_of(const std::string &ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(HandleApi, CreatorWithoutOutArgumentIsAParameterErrorWhateverTheName) {
  // The cast gives the last element the same type as the others; a bare nullptr would leave the
  // list without a single element type.
  for (const char *name : {known_model, "no such model", "", static_cast<const char *>(nullptr)}) {
    EXPECT_EQ(PrtPrinterCreatorA(nullptr, name), PRT_ERR_PARAM) << (name ? name : "(none)");
  }
  // The wide form converts first: a name that converts reaches the same check.
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, wide_of(known_model).c_str()), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, wide_of("no such model").c_str()), PRT_ERR_PARAM);
}

TEST(HandleApi, UnknownNamesGiveUnknownModelAndNoHandle) {
  // The second and third names differ from the known one only in case and in a trailing space, so
  // the match has to be exact.
  for (const char *name : {"no such model", "k1001-a", "K1001-A ", "", static_cast<const char *>(nullptr)}) {
    // Set again in each round, so a NULL afterwards shows that this very call wrote it.
    PRT_HANDLE handle = untouched;
    EXPECT_EQ(PrtPrinterCreatorA(&handle, name), PRT_ERR_UNKNOWN_MODEL) << (name ? name : "(none)");
    EXPECT_EQ(handle, nullptr);
  }
}

TEST(HandleApi, KnownNameMakesAPrinterForItsModel) {
  PRT_HANDLE narrow = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&narrow, known_model), PRT_OK);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->magic, zolt_printer_magic);
  EXPECT_STREQ(narrow->helper->model_name, known_model);
  EXPECT_EQ(narrow->port, nullptr);

  PRT_HANDLE wide = nullptr;
  ASSERT_EQ(PrtPrinterCreatorW(&wide, wide_of(known_model).c_str()), PRT_OK);
  ASSERT_NE(wide, nullptr);
  // Two creations for one model give separate objects with the same model id, and each needs its
  // own destroy.
  EXPECT_NE(wide, narrow);
  EXPECT_EQ(wide->helper->model_id, narrow->helper->model_id);
  EXPECT_EQ(PrtPrinterDestroy(wide), PRT_OK);
  EXPECT_EQ(PrtPrinterDestroy(narrow), PRT_OK);
}

TEST(HandleApi, WideNamesUpTo31BytesAreSearchedAndLongerOnesAreNot) {
  // Neither name belongs to a model, so both give the same result code and only the handle shows
  // whether the search was reached.
  const std::string name31(31, 'Q');
  const std::string name32(32, 'Q');
  PRT_HANDLE handle = untouched;
  EXPECT_EQ(PrtPrinterCreatorW(&handle, wide_of(name31).c_str()), PRT_ERR_UNKNOWN_MODEL);
  EXPECT_EQ(handle, nullptr) << "a 31-byte name reaches the search, which sets the handle";
  // Without an out argument the difference shows: 31 bytes convert and meet the parameter check,
  // 32 bytes are refused before it.
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, wide_of(name31).c_str()), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, wide_of(name32).c_str()), PRT_ERR_UNKNOWN_MODEL);

  handle = untouched;
  EXPECT_EQ(PrtPrinterCreatorW(&handle, wide_of(name32).c_str()), PRT_ERR_UNKNOWN_MODEL);
  EXPECT_EQ(handle, untouched) << "refused without searching";
  EXPECT_EQ(PrtPrinterCreatorW(&handle, wide_of(std::string(300, 'Q')).c_str()), PRT_ERR_UNKNOWN_MODEL);

  // A high surrogate followed by the terminator has no partner, so it is not valid UTF-16.
  const zolt_wchar lone_surrogate[] = {u'K', 0xD800, 0};
  EXPECT_EQ(PrtPrinterCreatorW(&handle, lone_surrogate), PRT_ERR_UNKNOWN_MODEL) << "not convertible";
  const zolt_wchar empty[] = {0};
  EXPECT_EQ(PrtPrinterCreatorW(&handle, empty), PRT_ERR_UNKNOWN_MODEL);
  EXPECT_EQ(PrtPrinterCreatorW(&handle, nullptr), PRT_ERR_UNKNOWN_MODEL);
  // The narrow creator answers an empty name with the parameter error when there is no out
  // argument; the wide one refuses the name first.
  EXPECT_EQ(PrtPrinterCreatorW(nullptr, empty), PRT_ERR_UNKNOWN_MODEL) << "conversion comes first";
}

// Fails the first allocation, then the second and so on, until a creation gets through. If
// creation took three allocations, rounds 1 to 3 would fail and round 4 would succeed.
TEST(HandleApi, OutOfMemoryIsReportedThroughTheLastErrorWord) {
  const int64_t blocks = zolt_mem_live_blocks();
  bool made = false;
  for (uint64_t nth = 1; nth < 20 && !made; ++nth) {
    PRT_HANDLE handle = untouched;
    zolt_mem_fail_nth(nth);
    const int32_t result = PrtPrinterCreatorA(&handle, known_model);
    // Disarms the fault before anything else runs, so it cannot strike in the destroy or in a
    // later step.
    zolt_mem_fail_nth(0);
    if (result == PRT_OK) {
      made = true;
      EXPECT_EQ(PrtPrinterDestroy(handle), PRT_OK);
    } else {
      EXPECT_EQ(result, PRT_ERR_NO_MEMORY) << "allocation " << nth;
      EXPECT_EQ(handle, nullptr);
    }
    // Holds after both outcomes: a failed creation has given back what it had taken, and a
    // successful one has been destroyed by now.
    EXPECT_EQ(zolt_mem_live_blocks(), blocks) << "allocation " << nth;
  }
  // Without this, a creation that failed in all 19 rounds would pass unnoticed.
  EXPECT_TRUE(made);
}

TEST(HandleApi, ANullHandleIsRefusedByEveryHandleFunction) {
  const std::u16string wide = u"memory:none";
  EXPECT_EQ(PrtPrinterDestroy(nullptr), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtPortOpenA(nullptr, "memory:none"), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtPortOpenW(nullptr, wide.c_str()), PRT_ERR_HANDLE);
  EXPECT_EQ(PrtPortClose(nullptr), PRT_ERR_HANDLE);
  zolt_io_memory_counts counts{};
  // The counters are looked up by the part of the description after "memory:", the same name both
  // opens above used.
  EXPECT_EQ(zolt_io_memory_counters("none", &counts), PRT_OK);
  EXPECT_EQ(counts.ports, 0u) << "no port was made for a NULL handle";
}

TEST(HandleApi, PortsOpenSendAndCloseThroughTheHandle) {
  PRT_HANDLE handle = nullptr;
  ASSERT_EQ(PrtPrinterCreatorA(&handle, known_model), PRT_OK);
  EXPECT_EQ(PrtPortClose(handle), PRT_ERR_IO_NOT_OPEN);
  EXPECT_EQ(PrtPortOpenA(handle, "bogus:port"), PRT_ERR_IO_SETTING);
  EXPECT_EQ(PrtPortOpenA(handle, "socket://127.0.0.1:0"), PRT_ERR_IO_SETTING);

  zolt::test::loopback_peer peer;
  ASSERT_EQ(PrtPortOpenW(handle, wide_of(peer.description()).c_str()), PRT_OK);
  const zolt::test::bytes data = zolt::test::hex("1B 40");
  // The bytes go straight into the helper, since the flush sends what has gathered there.
  ASSERT_EQ(zolt_helper_add_binary_data(handle->helper, data.data(), 0, 2), PRT_OK);
  EXPECT_EQ(zolt_printer_flush(handle), PRT_OK);
  // The bytes cross a real socket, so their arrival is awaited before they are compared.
  ASSERT_TRUE(peer.wait_for_bytes(2, 2s));
  EXPECT_EQ(peer.received(), data);
  EXPECT_EQ(PrtPortClose(handle), PRT_OK);
  EXPECT_EQ(PrtPortClose(handle), PRT_ERR_IO_NOT_OPEN);
  ASSERT_EQ(PrtPortOpenA(handle, peer.description().c_str()), PRT_OK);
  // The peer counts connections over its whole life: one from the wide open and one from this
  // reopening. The two refused descriptions never named it.
  EXPECT_TRUE(peer.wait_for_connections(2, 2s));
  EXPECT_EQ(PrtPrinterDestroy(handle), PRT_OK);  // with the port open
}

}  // namespace
