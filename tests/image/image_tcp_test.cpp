// Each public image function over a real TCP connection sends exactly what its helper operation builds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "image_files.h"
#include "support/bytes.h"
#include "support/loopback_peer.h"
#include "support/stream_record.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::image_files;

// Sends each image operation through a real loopback connection and compares what arrives with
// bytes built separately by a helper. A case pairs a call on the printer handle with the helper
// operation that should give the same bytes. The test runs the cases in order over one connection,
// so it compares the growing stream as a whole and not single messages. It ends with a failing
// call followed by a good one, to show that the failure left nothing on the wire.
struct tcp_case {
  const char *name;
  std::function<int32_t(PRT_HANDLE)> send;
  std::function<int32_t(zolt_helper *)> build;
};

TEST(ImageOverTcp, EveryPublicFunctionSendsTheHelperBytes) {
  image_files files;
  const zolt_wchar *wide = files.add("logo.bmp", zolt::test::pattern_picture(40, 24));
  // Kept in a variable of its own because narrow and narrow_list point into its text for the whole
  // test.
  const std::string narrow_string = files.narrow("logo.bmp");
  const char *narrow = narrow_string.c_str();
  const char *narrow_list[] = {narrow, narrow};
  const zolt_wchar *wide_list[] = {wide, wide};
  // The lambdas capture the paths and lists by reference, which is fine while the table stays
  // inside this function. Where the public call gets an oversized code such as 0x141, the helper
  // side states the narrowed 0x41, so the pair checks the narrowing too.
  const tcp_case cases[] = {
      {"PrtPrintImageA", [&](PRT_HANDLE h) { return PrtPrintImageA(h, narrow, 1); },
       [&](zolt_helper *h) { return zolt_helper_add_image(h, wide, 1); }},
      {"PrtPrintImageW", [&](PRT_HANDLE h) { return PrtPrintImageW(h, wide, 48); },
       [&](zolt_helper *h) { return zolt_helper_add_image(h, wide, 48); }},
      {"PrtDefineNVImageA", [&](PRT_HANDLE h) { return PrtDefineNVImageA(h, narrow, 0x141, 0x42); },
       [&](zolt_helper *h) { return zolt_helper_define_NV_image(h, wide, 0x41, 0x42); }},
      {"PrtDefineNVImageW", [&](PRT_HANDLE h) { return PrtDefineNVImageW(h, wide, 0x20, 0x7E); },
       [&](zolt_helper *h) { return zolt_helper_define_NV_image(h, wide, 0x20, 0x7E); }},
      {"PrtPrintNVImage", [](PRT_HANDLE h) { return PrtPrintNVImage(h, 0x41, 0x242, 2, 1); },
       [](zolt_helper *h) { return zolt_helper_add_NV_image(h, 0x41, 0x42, 2, 1); }},
      {"PrtDefineNVImageCompatibleA", [&](PRT_HANDLE h) { return PrtDefineNVImageCompatibleA(h, narrow_list, 2); },
       [&](zolt_helper *h) { return zolt_helper_define_NV_image_compatible(h, wide_list, 2); }},
      {"PrtDefineNVImageCompatibleW", [&](PRT_HANDLE h) { return PrtDefineNVImageCompatibleW(h, wide_list, 1); },
       [&](zolt_helper *h) { return zolt_helper_define_NV_image_compatible(h, wide_list, 1); }},
      {"PrtPrintNVImageCompatible", [](PRT_HANDLE h) { return PrtPrintNVImageCompatible(h, 2, 51); },
       [](zolt_helper *h) { return zolt_helper_add_NV_image_compatible(h, 2, 51); }},
      {"PrtDefineDownloadedImageA", [&](PRT_HANDLE h) { return PrtDefineDownloadedImageA(h, narrow, 0x41, 0x41); },
       [&](zolt_helper *h) { return zolt_helper_define_downloaded_image(h, wide, 0x41, 0x41); }},
      {"PrtDefineDownloadedImageW", [&](PRT_HANDLE h) { return PrtDefineDownloadedImageW(h, wide, 0x42, 0x141); },
       [&](zolt_helper *h) { return zolt_helper_define_downloaded_image(h, wide, 0x42, 0x41); }},
      {"PrtPrintDownloadedImage", [](PRT_HANDLE h) { return PrtPrintDownloadedImage(h, 0x41, 0x42); },
       [](zolt_helper *h) { return zolt_helper_add_downloaded_image(h, 0x41, 0x42, 1, 1); }},
      {"PrtDefineDownloadedImageCompatibleA",
       [&](PRT_HANDLE h) { return PrtDefineDownloadedImageCompatibleA(h, narrow); },
       [&](zolt_helper *h) { return zolt_helper_define_downloaded_image_compatible(h, wide); }},
      {"PrtDefineDownloadedImageCompatibleW", [&](PRT_HANDLE h) { return PrtDefineDownloadedImageCompatibleW(h, wide); },
       [&](zolt_helper *h) { return zolt_helper_define_downloaded_image_compatible(h, wide); }},
      {"PrtPrintDownloadedImageCompatible", [](PRT_HANDLE h) { return PrtPrintDownloadedImageCompatible(h, 3); },
       [](zolt_helper *h) { return zolt_helper_add_downloaded_image_compatible(h, 3); }},
      {"PrtDefineBufferedImageA", [&](PRT_HANDLE h) { return PrtDefineBufferedImageA(h, narrow); },
       [&](zolt_helper *h) { return zolt_helper_define_buffered_image(h, wide); }},
      {"PrtDefineBufferedImageW", [&](PRT_HANDLE h) { return PrtDefineBufferedImageW(h, wide); },
       [&](zolt_helper *h) { return zolt_helper_define_buffered_image(h, wide); }},
      {"PrtPrintBufferedImage", [](PRT_HANDLE h) { return PrtPrintBufferedImage(h); }, zolt_helper_add_buffered_image},
      {"zolt_printer_delete_all_nv_images", [](PRT_HANDLE h) { return zolt_printer_delete_all_nv_images(h); },
       zolt_helper_delete_all_NV_images},
  };

  zolt::test::loopback_peer peer;
  PRT_HANDLE printer = nullptr;
  // The printer has to be of the model the helpers below are created for, since the expected bytes
  // are built for 0x1001.
  ASSERT_EQ(PrtPrinterCreatorA(&printer, "K1001-A"), PRT_OK);
  ASSERT_EQ(PrtPortOpenA(printer, peer.description().c_str()), PRT_OK);
  // Collects the bytes of all cases so far, because the peer's record also goes back to the start
  // of the connection.
  bytes expected;
  for (const tcp_case &c : cases) {
    auto helper = zolt::test::growable_helper(0x1001);
    // The expectation is built before the send, so the length to wait for is known when the bytes
    // start to arrive.
    ASSERT_EQ(c.build(helper.get()), PRT_OK) << c.name;
    const bytes built = zolt::test::data_of(helper.get());
    expected.insert(expected.end(), built.begin(), built.end());
    ASSERT_EQ(c.send(printer), PRT_OK) << c.name;
    // A successful send doesn't mean that the peer has read the data yet, so the test waits for
    // the total length, for at most five seconds.
    ASSERT_TRUE(peer.wait_for_bytes(expected.size(), std::chrono::seconds(5))) << c.name;
    // Compared as hex text so that a mismatch is readable. It stops the test, as the wrong bytes
    // would stay in the stream and fail the later cases as well.
    ASSERT_EQ(zolt::test::to_hex(peer.received()), zolt::test::to_hex(expected)) << c.name;
  }
  // A failing operation sends nothing, and the next one goes out alone.
  EXPECT_EQ(PrtPrintImageA(printer, files.narrow("none.bmp").c_str(), 0), PRT_ERR_IMAGE_OPEN);
  // This short command acts as a marker: anything the failed call had sent would arrive before it
  // and shift the stream.
  ASSERT_EQ(PrtPrintBufferedImage(printer), PRT_OK);
  // Seven bytes written out by hand instead of taken from a helper; 02 00 counts the two bytes 30
  // 32.
  const bytes print = zolt::test::hex("1D 28 4C 02 00 30 32");
  expected.insert(expected.end(), print.begin(), print.end());
  ASSERT_TRUE(peer.wait_for_bytes(expected.size(), std::chrono::seconds(5)));
  EXPECT_TRUE(zolt::test::same_stream(peer.received(), expected));
  // The peer is still alive here, so the printer closes its connection before the other end goes
  // away.
  PrtPrinterDestroy(printer);
}

}  // namespace
